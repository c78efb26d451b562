#!/usr/bin/env bash
# Builds the plug-in and renders a demo phrase through the built VST3 bundle with the host
# tool, the way a DAW would load it. The WAV lands in out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
TAVIK_JOBS=${TAVIK_JOBS:-$(nproc)} bash tools/build.sh release --target TavikSynth_VST3 tavik_host

bundle="$PWD/build/release/TavikSynth_artefacts/Release/VST3/Tavik Synth.vst3"
host="$PWD/build/release/tools/host/tavik_host_artefacts/Release/tavik_host"
mkdir -p out
"$host" "$bundle" --out "$PWD/out/demo.wav" --save-state "$PWD/out/demo.state"
echo
echo "Demo render: $PWD/out/demo.wav"
