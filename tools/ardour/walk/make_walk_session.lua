-- The window walk's session (see walk_lib.sh): $WALK/template/s.ardour (WALK defaults to
-- /tmp/tavik-ardour-walk) with one MIDI track "Synth" holding Tavik Synth (VST3) first.
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000); AudioEngine:set_buffer_size (512)
AudioEngine:start (false)
local dir = (os.getenv ("WALK") or "/tmp/tavik-ardour-walk") .. "/template"
os.execute ("rm -rf " .. dir)
local s = create_session (dir, "s", 48000)
if not s then print ("no session"); return end
local tl = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, ARDOUR.PluginInfo (), nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local t = tl:front ()
local p = ARDOUR.LuaAPI.new_plugin (s, "Tavik Synth", ARDOUR.PluginType.VST3, "")
print ("plugin", p:isnil () and "MISSING" or "ok")
if not p:isnil () then t:add_processor_by_index (p, 0, nil, true) end
s:save_state ("", false, false, false, false, false)
close_session ()
