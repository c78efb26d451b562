#!/usr/bin/env bash
# Exports Ardour sessions that hold this plug-in headless (ardour7-export), round after round,
# each from a fresh copy of the session, and counts the exports that did not end cleanly.
#
#   CHECK=asan   SESSIONS="dir1 dir2" ROUNDS=40 tools/ardour/export_rounds.sh
#   CHECK=malloc SESSIONS="dir1 dir2" ROUNDS=40 tools/ardour/export_rounds.sh
#   CHECK=none   ...
#
# Each session folder holds s.ardour (sessions made with ardour7-lua, see idle_cpu.lua, and
# edited and saved in Ardour's window). The bundle Ardour loads is the one indexed in
# $HOME/.vst3 (see idle_cpu.lua); run with HOME pointing at a home that holds the right build:
#   asan    the AddressSanitizer build of the bundle (tools/build.sh asan --target TavikSynth_VST3);
#           the sanitizer's runtime is preloaded into the export tool. Ardour's own leaks are
#           not reported (detect_leaks=0). (Ardour 7.3's export tool from Debian hangs in its
#           start-up with the runtime preloaded, before it loads a plug-in: such rounds end
#           at the timeout.)
#   malloc  a build without a sanitizer; glibc's heap checks are on (libc_malloc_debug with
#           glibc.malloc.check=3), which abort on a double free or a damaged heap.
# The two checks cannot run in one process. An export that has not ended after TIMEOUT seconds
# (default 120) is stopped and counted. Logs of failed rounds are kept in $OUT.
set -uo pipefail
check=${CHECK:-none}
rounds=${ROUNDS:-20}
out=${OUT:-$(mktemp -d /tmp/tavik-export-rounds.XXXXXX)}
work=$(mktemp -d /tmp/tavik-export-work.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# As the ardour7-export wrapper sets them, so that a preload reaches only the tool itself.
export LD_LIBRARY_PATH=/usr/lib/ardour7 ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7
export ARDOUR_DLL_PATH=/usr/lib/ardour7 VAMP_PATH=/usr/lib/ardour7/vamp
tool=/usr/lib/ardour7/utils/ardour7-export

case "$check" in
    asan)   preload=$(gcc -print-file-name=libasan.so)
            checks="ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1" ;;
    malloc) preload=/lib/x86_64-linux-gnu/libc_malloc_debug.so.0
            checks="GLIBC_TUNABLES=glibc.malloc.check=3" ;;
    none)   preload= ; checks= ;;
    *)      echo "CHECK must be asan, malloc or none" >&2; exit 2 ;;
esac

total=0
failed=0
for round in $(seq 1 "$rounds"); do
    for session in ${SESSIONS:?SESSIONS must name session folders}; do
        name=$(basename "$session")
        copy="$work/$name"
        rm -rf "$copy"
        cp -a "$session" "$copy"
        log="$work/log"
        env $checks LD_PRELOAD="$preload" timeout "${TIMEOUT:-120}" "$tool" "$copy" s >"$log" 2>&1
        status=$?
        total=$((total + 1))
        wav="$copy/export/session.wav"
        size=$(stat -c %s "$wav" 2>/dev/null || echo 0)
        if [ $status -ne 0 ] || grep -q -E "AddressSanitizer|runtime error|double free|corrupt|free\(\)|malloc\(\)" "$log"; then
            failed=$((failed + 1))
            cp "$log" "$out/$name-$round.log"
            echo "round $round $name: exit $status, wav $size bytes: $(grep -m1 -E 'ERROR|runtime error|double free|corrupt|free\(\)|malloc\(\)' "$log")"
        else
            echo "round $round $name: clean, wav $size bytes"
        fi
    done
done
echo "TOTAL $check: $failed of $total exports did not end cleanly (logs in $out)"
