#!/usr/bin/env python3
# Takes the plug-in's state out of an Ardour session (the VST3 chunk Ardour keeps in its
# .ardour file) into a file the host tool restores, so that a state made in Ardour's window
# can be rendered by the host tool, for example in the AddressSanitizer build:
#   tools/ardour/session_state.py session/s.ardour state.bin
#   build/asan/tools/host/tavik_host_artefacts/Debug/tavik_host BUNDLE --restore-state state.bin --out out.wav
# The session must hold one instance of the plug-in (the first VST3 chunk is taken).
import base64
import re
import struct
import sys

# The alphabet and bit order of JUCE's MemoryBlock::toBase64Encoding, which JUCE's VST3 host
# reads the component's state with.
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(data):
    value = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(JUCE_BASE64[(value >> (6 * i)) & 63] for i in range(chars))


def component_state(session_text):
    found = re.search(r"<chunk>([^<]*)</chunk>", session_text)
    if not found:
        sys.exit("no VST3 chunk in the session")
    chunk = base64.b64decode(found.group(1))
    # A VST3 preset stream: header, chunks, then a list of (id, offset, size).
    if chunk[:4] != b"VST3":
        sys.exit("the chunk is not a VST3 preset stream")
    list_at = struct.unpack_from("<q", chunk, 40)[0]
    if chunk[list_at:list_at + 4] != b"List":
        sys.exit("the chunk has no list of its parts")
    for i in range(struct.unpack_from("<i", chunk, list_at + 4)[0]):
        part, offset, size = struct.unpack_from("<4sqq", chunk, list_at + 8 + 20 * i)
        if part == b"Comp":
            return chunk[offset:offset + size]
    sys.exit("the chunk holds no component state")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: session_state.py session.ardour state.bin")
    with open(sys.argv[1], encoding="utf-8") as f:
        component = component_state(f.read())
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<VST3PluginState><IComponent>%s</IComponent></VST3PluginState>'
           % juce_base64(component)).encode() + b"\0"
    # JUCE's binary form of an XML document: a magic number, the text's size, the text.
    with open(sys.argv[2], "wb") as f:
        f.write(struct.pack("<II", 0x21324356, len(xml)) + xml)
    print("%d bytes of component state" % len(component))


main()
