#!/usr/bin/env bash
# Builds and runs every test: the release build, the AddressSanitizer/UBSan build, and the
# ThreadSanitizer build for the concurrency stress tests. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=${TAVIK_JOBS:-$(nproc)}

echo "== release build and tests"
bash tools/build.sh release
(cd build/release && ctest --output-on-failure --parallel "$jobs" --timeout 900)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
bash tools/build.sh asan --target tavik_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure --parallel "$jobs" --timeout 1800 -LE no_asan)
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== ThreadSanitizer build and stress tests"
bash tools/build.sh tsan --target tavik_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
(cd build/tsan && ctest --output-on-failure --parallel "$jobs" --timeout 1800 -R 'Stress')
