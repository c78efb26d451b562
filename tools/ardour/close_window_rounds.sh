#!/usr/bin/env bash
# Closes the plug-in's window in Ardour's GUI, round after round, each in a fresh Ardour
# process, and counts the rounds after which Ardour ended. A round: open the session, open the
# plug-in's window (from the mixer), play 2 s and stop with the space bar in Ardour's main
# window (which takes the focus from the plug-in's window), drag the plug-in's window by its
# title bar, close it with its title-bar button, and see whether Ardour is still there 3 s later.
#
#   DISPLAY=:96 HOME=/tmp/home-ardour TEMPLATE=/tmp/session ROUNDS=40 tools/ardour/close_window_rounds.sh
#
# Setup, once per HOME and display:
# - an X server with a window manager: Xvfb :96 -screen 0 1600x1000x24 & DISPLAY=:96 openbox &
# - the bundle in $HOME/.vst3, indexed by ardour-vst3-scanner (see idle_cpu.lua)
# - Ardour's first-run dialogs answered once in its window; in $HOME/.config/ardour7/config,
#   hide-dummy-backend set to 0, then the "None (Dummy)" engine chosen with Autostart on
# - TEMPLATE: a folder holding s.ardour with one MIDI track "Synth" and the plug-in first on
#   it (built with ardour7-lua, as idle_cpu.lua builds its session), opened in Ardour's window
#   once and saved there, so that it opens without a question
# The clicks assume that screen size and Ardour's default layout (the first processor of the
# first strip in the mixer). NAME is the plug-in's name in its window's title (another plug-in
# serves as a control); PRELOAD is passed to Ardour as LD_PRELOAD. Logs are kept in $OUT.
set -u
rounds=${ROUNDS:-20}
template=${TEMPLATE:?TEMPLATE must name a session folder}
name=${NAME:-Tavik Synth}
out=${OUT:-$(mktemp -d /tmp/tavik-close-rounds.XXXXXX)}
work=$(mktemp -d /tmp/tavik-close-work.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

source "$(dirname "$0")/find_window.sh"

ended=0
for round in $(seq 1 "$rounds"); do
    session="$work/session"
    rm -rf "$session"
    cp -a "$template" "$session"
    LD_PRELOAD=${PRELOAD:-} ardour "$session/s.ardour" >"$out/round-$round.log" 2>&1 &
    ardour=$!
    main=$(find_window "^s - Ardour$" 100)
    if [ -z "$main" ]; then
        echo "round $round: no main window"; kill "$ardour"; wait "$ardour"; continue
    fi
    sleep 4
    xdotool windowactivate --sync "$main"; sleep 0.3
    xdotool key alt+m; sleep 1.5
    xdotool mousemove 457 338 click --repeat 2 --delay 80 1
    plugin=$(find_window "^Synth: $name" 50)
    if [ -z "$plugin" ]; then
        echo "round $round: no plug-in window"; kill "$ardour"; wait "$ardour"; continue
    fi
    sleep 1.5
    xdotool windowactivate --sync "$main"; sleep 0.2
    xdotool key space; sleep 2; xdotool key space; sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$plugin")"
    x=$((X + 200)); y=$((Y - 30))
    xdotool mousemove $x $y mousedown 1 mousemove $((x + 30)) $((y + 30)) sleep 0.1 \
            mousemove $((x + 100)) $((y + 100)) sleep 0.1 mouseup 1
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$plugin")"
    xdotool mousemove $((X + WIDTH - 12)) $((Y - 30)) click 1
    alive=1
    for _ in $(seq 1 15); do
        kill -0 "$ardour" 2>/dev/null || { alive=0; break; }
        sleep 0.2
    done
    if [ $alive = 1 ]; then
        open=$(xdotool search --onlyvisible --name "^Synth: $name" 2>/dev/null | head -1)
        kill "$ardour"; wait "$ardour"
        echo "round $round: Ardour still there${open:+ (but the plug-in window did not close)}"
    else
        wait "$ardour"; status=$?
        ended=$((ended + 1))
        echo "round $round: Ardour ENDED, exit $status: $(grep -h -A3 'X Window System error' "$out/round-$round.log" | tr '\n' ' ' | cut -c1-300)"
    fi
    sleep 0.5
done
echo "TOTAL Ardour ended after $ended of $rounds rounds (logs in $out)"
