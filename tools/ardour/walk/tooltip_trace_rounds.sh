#!/usr/bin/env bash
# tooltip trace. Each round: fresh session + Ardour, open the plug-in window, click an empty
# part of it (focus), screenshot (reference), rest the pointer on filter 1's low-pass button until the
# "tooltip" X window shows, move the pointer back to the empty part (LEAVE=click clicks there),
# wait until the tooltip window is gone, wait 3 s, screenshot; compare the tooltip's rectangle with
# the reference (pixels differing by more than 10 %). LABEL names the bundle in use (for the files).
set -u; source "$(dirname "$0")/walk_lib.sh"
rounds=${ROUNDS:-10}; label=${LABEL:-after}; leave=${LEAVE:-move}
out=$W/tooltip-trace-$label; mkdir -p "$out"; stale=0; done_n=0
for r in $(seq 1 "$rounds"); do
    fresh_session c4-$label-$r
    start_ardour "$SESSION" "$out/round-$r.log" || { echo "round $r: no main window"; quit_ardour; continue; }
    open_plugin || { echo "round $r: no plug-in window"; quit_ardour; continue; }
    ex=$((VX + 621)); ey=$((VY + 377))     # empty strip between the filter and modulation panels
    bx=$((VX + 249)); by=$((VY + 257))     # filter 1's low-pass button (top of the three)
    xdotool mousemove $ex $ey click 1; sleep 0.5
    shot "$out/round-$r-ref.png"
    xdotool mousemove $bx $by
    tip=""; for _ in $(seq 1 30); do tip=$(xdotool search --onlyvisible --name '^tooltip$' 2>/dev/null | head -1); [ -n "$tip" ] && break; sleep 0.1; done
    if [ -z "$tip" ]; then echo "round $r: no tooltip showed"; quit_ardour; continue; fi
    eval "$(xwininfo -id "$tip" | awk '/Absolute upper-left X/ {print "TX=" $4} /Absolute upper-left Y/ {print "TY=" $4} /Width:/ {print "TW=" $2} /Height:/ {print "TH=" $2}')"
    sleep 0.3; shot "$out/round-$r-tip.png"
    if [ "$leave" = click ]; then xdotool mousemove $ex $ey click 1; else xdotool mousemove $ex $ey; fi
    gone=0; for _ in $(seq 1 50); do
        if ! xdotool search --onlyvisible --name '^tooltip$' >/dev/null 2>&1 && ! xwininfo -root -children | grep -q '"tooltip"'; then gone=1; break; fi
        sleep 0.1; done
    sleep 3
    shot "$out/round-$r-after.png"
    crop="${TW}x${TH}+${TX}+${TY}"
    /usr/bin/convert "$out/round-$r-ref.png" -crop "$crop" +repage "$out/round-$r-ref-tip.png"
    /usr/bin/convert "$out/round-$r-after.png" -crop "$crop" +repage "$out/round-$r-after-tip.png"
    /usr/bin/convert "$out/round-$r-tip.png" -crop "$crop" +repage "$out/round-$r-tip-tip.png"
    shown=$(/usr/bin/compare -metric AE -fuzz 10% "$out/round-$r-ref-tip.png" "$out/round-$r-tip-tip.png" null: 2>&1)
    diff=$(/usr/bin/compare -metric AE -fuzz 10% "$out/round-$r-ref-tip.png" "$out/round-$r-after-tip.png" null: 2>&1)
    # the region, three times enlarged: reference | after
    /usr/bin/convert \( "$out/round-$r-ref.png" -crop "$((TW+60))x$((TH+40))+$((TX-30))+$((TY-20))" +repage \) \( "$out/round-$r-after.png" -crop "$((TW+60))x$((TH+40))+$((TX-30))+$((TY-20))" +repage \) +append -scale 300% "$out/round-$r-pair.png"
    done_n=$((done_n+1)); s=0; [ "${diff%%.*}" -gt 50 ] 2>/dev/null && { s=1; stale=$((stale+1)); }
    quit_ardour
    echo "round $r: tooltip ${TW}x${TH}+${TX}+${TY}, window gone: $gone, pixels differing while it showed: $shown, pixels differing from the reference after 3 s: $diff, stale: $s"
done
echo "tooltip trace ($label, leave=$leave) stale image in $stale of $done_n rounds"
