#!/usr/bin/env bash
# in one Ardour process, open the plug-in window from the mixer and close it with its
# title-bar button CLOSES times in a row (the window focused, then Ardour's main window focused
# before the close every other time); after each close, is Ardour still running 3 s later?
set -u; source "$(dirname "$0")/walk_lib.sh"
rounds=${ROUNDS:-3}; closes=${CLOSES:-5}; out=$W/open-close; mkdir -p "$out"; ended=0
for r in $(seq 1 "$rounds"); do
    fresh_session c5-$r
    start_ardour "$SESSION" "$out/round-$r.log" || { echo "round $r: no main window"; quit_ardour; continue; }
    ok=0; res=""
    for c in $(seq 1 "$closes"); do
        open_plugin || { res="$res no-window"; break; }
        [ $((c % 2)) = 0 ] && { xdotool windowactivate --sync "$MAIN"; sleep 0.3; }
        eval "$(xdotool getwindowgeometry --shell "$PLUGIN")"
        xdotool mousemove $((X + WIDTH - 12)) $((Y - 30)) click 1
        closed=0; for _ in $(seq 1 25); do xdotool search --onlyvisible --name '^Synth: Tavik Synth' >/dev/null 2>&1 || { closed=1; break; }; sleep 0.2; done
        alive=1; for _ in $(seq 1 15); do kill -0 "$ARDOUR_PID" 2>/dev/null || { alive=0; break; }; sleep 0.2; done
        res="$res close$c:closed=$closed,alive=$alive"
        [ $alive = 0 ] && break
        ok=$((ok+1))
    done
    if kill -0 "$ARDOUR_PID" 2>/dev/null; then quit_ardour; echo "round $r: Ardour still there;$res; Ctrl+Q asked: $ASKED"
    else wait "$ARDOUR_PID"; echo "round $r: Ardour ENDED (exit $?);$res"; ended=$((ended+1)); fi
done
echo "open and close: Ardour ended in $ended of $rounds processes ($closes closes each)"
