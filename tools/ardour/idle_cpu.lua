-- What an idle instance costs a DAW: Ardour (Debian's ardour7-lua, Dummy backend, 48 kHz / 512)
-- builds a session with one MIDI track, optionally with this plug-in or another synth on it, lets
-- the engine run with the transport stopped and no notes, and prints the process's CPU time.
--
--   /usr/lib/ardour7/ardour-vst3-scanner -f ~/.vst3/"Tavik Synth.vst3"   # (LD_LIBRARY_PATH=/usr/lib/ardour7)
--   WHICH=none|tavik|ace SECS=30 CHORD=1 taskset -c 0,1 ardour7-lua tools/ardour/idle_cpu.lua
--
-- "ace" is the LV2 synth that ships with Ardour, a light synth to compare with. Compare a run
-- with the plug-in against a run without it, several rounds in turn on a quiet machine.
-- CHORD=1 first plays a chord into the synth (a second, then released) and waits 20 s for its
-- tails, so the measurement is of an instance that has sounded. The script prints its process
-- id and the measuring window, for `perf record -p` from another shell.
local which = os.getenv ("WHICH") or "none"
if which ~= "none" and which ~= "tavik" and which ~= "ace" then print ("WHICH must be none, tavik or ace"); return end
local secs = math.floor (tonumber (os.getenv ("SECS") or "20") or 20)
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000); AudioEngine:set_buffer_size (512)
AudioEngine:start (false)
local dir = "/tmp/tavik-ardour-idle/" .. which
os.execute ("rm -rf " .. dir)
local s = create_session (dir, "idle", 48000)
if not s then print ("no session"); return end
local tl = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, ARDOUR.PluginInfo (), nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local t = tl:front ()
if which ~= "none" then
  local kind = which == "tavik" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
  local name = which == "tavik" and "Tavik Synth" or "ACE Reasonable Synth"
  local p = ARDOUR.LuaAPI.new_plugin (s, name, kind, "")
  print ("plugin", name, p:isnil () and "MISSING" or "ok")
  if not p:isnil () then t:add_processor_by_index (p, 0, nil, true) end
end
local function cpu ()
  local f = io.open ("/proc/self/stat"); local l = f:read ("*l"); f:close ()
  local fields = {}
  for x in l:gsub ("^.-%) ", ""):gmatch ("%S+") do fields[#fields + 1] = x end
  return (tonumber (fields[12]) + tonumber (fields[13])) / 100.0
end
os.execute ("sleep 5")
if os.getenv ("CHORD") == "1" and which ~= "none" then
  -- Straight into the plug-in, as a track's MIDI would arrive. (The track meter's reading
  -- from Lua does not follow the sound, so the script does not print it: a profile of the
  -- measured window shows the reverb running when the chord sounded.)
  local insert = t:nth_plugin (0):to_insert ()
  local parser = ARDOUR.RawMidiParser ()
  local function send (status, note, velocity)
    for _, b in ipairs ({ status, note, velocity }) do
      if parser:process_byte (b) then
        insert:write_immediate_event (Evoral.EventType.MIDI_EVENT, parser:buffer_size (), parser:midi_buffer ())
      end
    end
  end
  for _, n in ipairs ({ 60, 64, 67 }) do send (0x90, n, 110) end
  ARDOUR.LuaAPI.usleep (1000000)
  for _, n in ipairs ({ 60, 64, 67 }) do send (0x80, n, 0) end
  print ("chord sent and released; waiting 20 s for its tails")
  os.execute ("sleep 20")
end
local f = io.open ("/proc/self/stat"); local pid = f:read ("*l"):match ("^(%d+)"); f:close ()
print (string.format ("MEASURING pid %s for %d s", pid, secs))
io.stdout:flush ()
local c0 = cpu (); local w0 = os.time ()
os.execute ("sleep " .. secs)
local c1 = cpu ()
print (string.format ("RESULT %s cpu %.2f s over %d s = %.2f %%", which, c1 - c0, secs, 100 * (c1 - c0) / secs))
s:save_state ("", false, false, false, false, false)
close_session ()
