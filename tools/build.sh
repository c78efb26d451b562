#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh release   -> build/release  (Release)
#   tools/build.sh asan      -> build/asan     (Debug, AddressSanitizer + UndefinedBehaviorSanitizer)
#   tools/build.sh tsan      -> build/tsan     (RelWithDebInfo, ThreadSanitizer)
# Extra arguments are passed to `cmake --build` (for example a target list: --target tavik_tests).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
# pch_defines: the precompiled headers are made from the same definitions as the files using them.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
release_args=(-DCMAKE_BUILD_TYPE=Release -DTAVIK_SANITIZER=)
case "$flavour" in
    release) args=("${release_args[@]}") ;;
    asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DTAVIK_SANITIZER=address) ;;
    tsan)    # Light optimisation is enough for the race checks and compiles faster.
             args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" -DTAVIK_SANITIZER=thread) ;;
    *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
jobs=${TAVIK_JOBS:-$(nproc)}
if [ "$flavour" != release ]; then
    # The resource table (wave tables, presets, artwork) is the same data in every flavour:
    # the sanitizer flavours link the release build's rather than generate and compile their own.
    cmake -S . -B build/release -G Ninja "${release_args[@]}" >/dev/null
    cmake --build build/release --parallel "$jobs" --target TavikResources
    args+=(-DTAVIK_RESOURCES_FROM="$PWD/build/release")
fi
cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" --parallel "$jobs" "$@"
