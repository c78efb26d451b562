#!/usr/bin/env bash
# a session saved with the plug-in window open, loaded again, no action: marked?
# Makes $W/template-open once (template + plug-in window opened + Ctrl+S with it open), then each
# round loads a fresh copy of it in a fresh Ardour and watches the title for 10 s after the
# plug-in window is back (Ardour reopens it by itself if the session says it was open).
set -u; source "$(dirname "$0")/walk_lib.sh"
rounds=${ROUNDS:-6}; out=$W/reloading; mkdir -p "$out"; marked=0; asked_n=0
if [ ! -d "$W/template-open" ]; then
    fresh_session make-open
    start_ardour "$SESSION" "$out/make.log"; open_plugin
    sleep 1; xdotool windowactivate --sync "$MAIN"; sleep 0.3; xdotool key ctrl+s
    for _ in $(seq 1 25); do is_dirty || break; sleep 0.2; done
    echo "made: title after save '$(main_title)'"
    quit_ardour; echo "made: Ctrl+Q asked: $ASKED"
    cp -a "$SESSION" "$W/template-open"
fi
for r in $(seq 1 "$rounds"); do
    TEMPLATE=$W/template-open fresh_session c2-$r
    start_ardour "$SESSION" "$out/round-$r.log" || { echo "round $r: no main window"; quit_ardour; continue; }
    PLUGIN=$(find_window '^Synth: Tavik Synth' 75)
    reopened=$([ -n "$PLUGIN" ] && echo yes || echo no)
    [ -n "$PLUGIN" ] && view_geometry
    if wait_dirty 10; then m=1; marked=$((marked+1)); else m=0; fi
    shot "$out/round-$r.png"
    quit_ardour; asked_n=$((asked_n+ASKED))
    echo "round $r: plug-in window reopened by Ardour: $reopened (view ${VW:-?}x${VH:-?}), marked: $m, Ctrl+Q asked: $ASKED"
done
echo "reloading with the window open: marked in $marked of $rounds rounds; Ctrl+Q asked in $asked_n"
