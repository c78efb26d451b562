#!/usr/bin/env bash
# Runs idle_cpu.lua in rounds (no plug-in, this plug-in, Ardour's light LV2 synth) and, while
# a synth's session is measured, samples the Ardour process with perf to tell how much of its
# CPU time is spent in the synth's own library.
#   ROUNDS=3 SECS=30 CHORD=1 PERF=1 tools/ardour/idle_rounds.sh
# perf adds its own cost to the process it samples: compare whole-process figures from rounds
# run with PERF=0.
# Needs ardour7-lua and perf, and the bundle indexed by ardour-vst3-scanner (see idle_cpu.lua).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${ROUNDS:-3}
secs=${SECS:-30}
hz=997
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for round in $(seq 1 "$rounds"); do
    for which in none tavik ace; do
        log="$out/$which-$round.log"
        WHICH=$which SECS=$secs CHORD=${CHORD:-0} taskset -c 0,1 ardour7-lua tools/ardour/idle_cpu.lua >"$log" 2>&1 &
        session=$!
        library="Tavik Synth"
        [ "$which" = ace ] && library=reasonablesynth
        if [ "$which" != none ] && [ "${PERF:-1}" = 1 ] && command -v perf >/dev/null; then
            # Wait for the measuring window, then sample the process for as long as it lasts.
            for _ in $(seq 1 600); do
                grep -q '^MEASURING' "$log" && break
                sleep 0.1
            done
            pid=$(sed -n 's/^MEASURING pid \([0-9]*\).*/\1/p' "$log")
            if [ -n "$pid" ]; then
                perf record -q -F "$hz" -p "$pid" -o "$out/perf.data" -- sleep "$secs" >/dev/null 2>&1 || true
                perf report -i "$out/perf.data" --sort dso --stdio -F sample,dso 2>/dev/null \
                    | awk -v hz="$hz" -v secs="$secs" -v lib="$library" '
                        /^ *[0-9]+ / { n = $1; $1 = ""; sub (/^ /, ""); all += n; if (index ($0, lib)) own += n }
                        END { printf "PERF whole process %.2f %% of a core, in the synth'"'"'s library %.3f %%\n",
                                      100 * all / (hz * secs), 100 * own / (hz * secs) }' >>"$log"
                # Whose code the rest is: the libraries with the most samples.
                perf report -i "$out/perf.data" --sort dso --stdio -F overhead,dso 2>/dev/null \
                    | grep -E '^ +[0-9]' | head -6 | sed 's/^ */  DSO /' >>"$log"
            fi
        fi
        wait "$session" || true
        echo "round $round $(grep -h '^RESULT\|^PERF\|^chord' "$log" | tr '\n' ' ')"
        grep -h '^  DSO' "$log" || true
    done
done
