#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (run as root).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config ccache juce-modules-source libgtest-dev libbenchmark-dev libssl-dev openssl xvfb patch
    libxtst-dev # the host tool's pointer input in its window checks
    fonts-wqy-microhei # a face covering Latin and Simplified Chinese for the interface
    exfat-fuse exfatprogs) # a user folder on exFAT through FUSE (no hard links) in the file tests
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi
