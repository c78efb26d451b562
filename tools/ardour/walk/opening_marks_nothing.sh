#!/usr/bin/env bash
# saved session, open the plug-in window, touch nothing: is the session marked unsaved?
# Each round: fresh copy of the template, fresh Ardour, open the plug-in window from the mixer,
# watch the main window's title for 8 s, then Ctrl+Q (which must quit without asking).
set -u; source "$(dirname "$0")/walk_lib.sh"
rounds=${ROUNDS:-6}; out=$W/opening; mkdir -p "$out"; marked=0; asked_n=0
for r in $(seq 1 "$rounds"); do
    fresh_session c1-$r
    start_ardour "$SESSION" "$out/round-$r.log" || { echo "round $r: no main window"; quit_ardour; continue; }
    at_load=$(main_title)
    open_plugin || { echo "round $r: no plug-in window"; quit_ardour; continue; }
    if wait_dirty 8; then m=1; marked=$((marked+1)); else m=0; fi
    shot "$out/round-$r.png"
    quit_ardour; asked_n=$((asked_n+ASKED))
    echo "round $r: title at load '$at_load', view ${VW}x${VH}, marked after opening the window: $m, Ctrl+Q asked: $ASKED"
done
echo "opening the window: marked in $marked of $rounds rounds; Ctrl+Q asked in $asked_n"
