#!/usr/bin/env bash
# resize drag by the plug-in's corner.
# MODE=keep (default): fresh session + Ardour, open the plug-in window, drag the resize corner by
#   +DX,+DY (mousedown, 10 mousemove steps, mouseup), watch the title, Ctrl+S, Ctrl+Q, start Ardour
#   on the same session again; Ardour reopens the plug-in window (saved open): measure the view;
#   then close the plug-in window (title-bar button), reopen it from the mixer, measure again.
# MODE=return: fresh session + Ardour, drag +DX,+DY and back to the start in one gesture; is the
#   session marked? (title also read mid-gesture, with the button still down)
set -u; source "$(dirname "$0")/walk_lib.sh"
rounds=${ROUNDS:-5}; mode=${MODE:-keep}; dx=${DX:-100}; dy=${DY:-60}
out=$W/corner-drag-$mode; mkdir -p "$out"; marked=0
drag() { # x y dx dy steps  (relative moves from x,y, button held)
    local i
    for i in $(seq 1 "$5"); do xdotool mousemove $(( $1 + $3 * i / $5 )) $(( $2 + $4 * i / $5 )); sleep 0.05; done
}
for r in $(seq 1 "$rounds"); do
    fresh_session c3-$mode-$r
    start_ardour "$SESSION" "$out/round-$r-a.log" || { echo "round $r: no main window"; quit_ardour; continue; }
    open_plugin || { echo "round $r: no plug-in window"; quit_ardour; continue; }
    before="${VW}x${VH}"; clean_before=$(is_dirty && echo marked || echo clean)
    x=$((VX + VW - 8)); y=$((VY + VH - 8))
    xdotool mousemove $x $y; sleep 0.3; xdotool mousedown 1; sleep 0.1
    drag $x $y $dx $dy 10
    mid=""
    if [ "$mode" = return ]; then
        sleep 0.5; mid=$(is_dirty && echo marked || echo clean); view_geometry; mid="$mid, view ${VW}x${VH}"
        drag $((x + dx)) $((y + dy)) $((-dx)) $((-dy)) 10
    fi
    sleep 0.2; xdotool mouseup 1
    if wait_dirty 5; then m=1; marked=$((marked+1)); else m=0; fi
    view_geometry; after="${VW}x${VH}"
    shot "$out/round-$r-dragged.png"
    if [ "$mode" = return ]; then
        quit_ardour
        echo "round $r: view $before -> $after, before drag: $clean_before, mid-gesture: $mid, marked after the gesture: $m, Ctrl+Q asked: $ASKED"
        continue
    fi
    xdotool windowactivate --sync "$MAIN"; sleep 0.3; xdotool key ctrl+s
    saved=no; for _ in $(seq 1 25); do is_dirty || { saved=yes; break; }; sleep 0.2; done
    quit_ardour; q1=$ASKED
    start_ardour "$SESSION" "$out/round-$r-b.log" || { echo "round $r: no main window on reload"; quit_ardour; continue; }
    PLUGIN=$(find_window '^Synth: Tavik Synth' 75)
    auto="none"
    if [ -n "$PLUGIN" ]; then view_geometry; auto="${VW}x${VH}"; fi
    shot "$out/round-$r-reloaded.png"
    reload_marked=$(is_dirty && echo marked || echo clean)
    # close the plug-in window with its title-bar button, reopen it from the mixer
    reopened="n/a"
    if [ -n "$PLUGIN" ]; then
        eval "$(xdotool getwindowgeometry --shell "$PLUGIN")"
        xdotool mousemove $((X + WIDTH - 12)) $((Y - 30)) click 1
        for _ in $(seq 1 50); do xdotool search --onlyvisible --name '^Synth: Tavik Synth' >/dev/null 2>&1 || break; sleep 0.2; done
    fi
    if open_plugin; then reopened="${VW}x${VH}"; fi
    shot "$out/round-$r-reopened.png"
    wait_dirty 3 && end_marked=marked || end_marked=clean
    quit_ardour
    echo "round $r: view $before -> $after (before drag: $clean_before), marked by the drag: $m, saved: $saved, Ctrl+Q asked: $q1 | reload: auto-reopened view $auto, title $reload_marked; closed+reopened from mixer: $reopened; title at end: $end_marked, Ctrl+Q asked: $ASKED"
done
echo "corner drag ($mode, +$dx,+$dy) marked in $marked of $rounds rounds"
