#!/usr/bin/env bash
# Builds the release flavour and runs the benchmarks (extra arguments go to tavik_bench,
# for example --benchmark_filter=Shell).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
TAVIK_JOBS=${TAVIK_JOBS:-$(nproc)} bash tools/build.sh release --target tavik_bench
build/release/tavik_bench "$@"
