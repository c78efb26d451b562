#!/usr/bin/env bash
# Puts a built bundle in $HOME/.vst3 (HOME as in walk_lib.sh) and has Ardour's scanner index it.
#   install_bundle.sh "<absolute path>/Tavik Synth.vst3"
set -eu
export HOME=${HOME_ARDOUR:-/tmp/home-ardour}
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tavik Synth.vst3"
cp -a "$1" "$HOME/.vst3/"
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/Tavik Synth.vst3"
# The scanner's cache does not see a new build at the same path: this shows which one is there.
md5sum "$HOME/.vst3/Tavik Synth.vst3/Contents/x86_64-linux/"*.so
