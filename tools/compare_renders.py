#!/usr/bin/env python3
"""Renders every factory preset with two builds of tavik_synthrender and compares the results.

    python3 tools/compare_renders.py OLD_TOOL NEW_TOOL [--jobs N] [--tolerance T]

Each preset renders at 48 kHz / 512, 44.1 kHz / 100 and 96 kHz / 37 with seeded voices and float
samples. Prints how many renders are equal sample for sample, the largest sample difference and the
renders that differ most; exits with 1 when a render fails or differs by more than the tolerance
(default 1e-5, far above float rounding and far below anything audible).
"""
import argparse
import array
import os
import re
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SETTINGS = [("48000", "512"), ("44100", "100"), ("96000", "37")]


def read_float_wav(path):
    data = open(path, "rb").read()
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"data":
            samples = array.array("f")
            samples.frombytes(data[pos + 8:pos + 8 + size - size % 4])
            return samples
        pos += 8 + size + (size & 1)
    raise ValueError(f"{path}: no data chunk")


def preset_count(tool):
    # Asking for a preset past the end names the count.
    result = subprocess.run([tool, "--preset", "1000000", "--out", os.devnull], capture_output=True, text=True)
    match = re.search(r"there are (\d+)", result.stdout + result.stderr)
    if not match:
        sys.exit(f"{tool}: could not learn the number of presets")
    return int(match.group(1))


def render(tool, preset, rate, block, out):
    args = [tool, "--preset", str(preset), "--seed", "3", "--bits", "32", "--rate", rate, "--block", block, "--out", out]
    return subprocess.run(args, capture_output=True).returncode == 0


def compare(job):
    old, new, preset, rate, block, folder = job
    name = f"preset {preset} at {rate} Hz / {block}"
    a, b = os.path.join(folder, f"a{preset}_{rate}.wav"), os.path.join(folder, f"b{preset}_{rate}.wav")
    try:
        if not (render(old, preset, rate, block, a) and render(new, preset, rate, block, b)):
            return name, None
        x, y = read_float_wav(a), read_float_wav(b)
        if len(x) != len(y):
            return name, float("inf")
        return name, max((abs(p - q) for p, q in zip(x, y)), default=0.0)
    finally:
        for path in (a, b):
            if os.path.exists(path):
                os.remove(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--tolerance", type=float, default=1e-5)
    options = parser.parse_args()

    count = preset_count(options.new)
    with tempfile.TemporaryDirectory() as folder:
        jobs = [(options.old, options.new, p, r, b, folder) for p in range(count) for r, b in SETTINGS]
        with ThreadPoolExecutor(max_workers=options.jobs) as pool:
            results = list(pool.map(compare, jobs))

    failed = [name for name, difference in results if difference is None]
    differences = sorted(((d, name) for name, d in results if d is not None), reverse=True)
    identical = sum(1 for d, _ in differences if d == 0.0)
    print(f"{len(results)} renders: {identical} equal sample for sample, {len(failed)} failed")
    if differences:
        print(f"largest difference: {differences[0][0]:.3g} ({differences[0][1]})")
        for d, name in differences[1:5]:
            if d > 0.0:
                print(f"                    {d:.3g} ({name})")
    for name in failed:
        print(f"failed: {name}")
    return 1 if failed or (differences and differences[0][0] > options.tolerance) else 0


if __name__ == "__main__":
    sys.exit(main())
