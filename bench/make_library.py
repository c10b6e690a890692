#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes a library of sysex files for the folder benchmarks: COUNT files in
nested folders (100 to a folder, folders 10 to a parent), each one to eight
consecutive messages of a dump of the shape of the samples. With a samples
folder, the messages are taken from its .syx files (read in place); without
one, from made-up dumps of the samples' sizes. One file in five is a copy of
an earlier one, a third of those with another device ID, so that the search
for duplicates has groups to find.

Usage: make_library.py FOLDER COUNT [SAMPLES_FOLDER]"""
import os
import random
import sys


def messages_of(data):
    out, start = [], data.find(b"\xf0")
    while start >= 0:
        end = data.find(b"\xf7", start + 1)
        nxt = data.find(b"\xf0", start + 1)
        if end < 0 or (0 <= nxt < end):
            start = nxt
            continue
        out.append(data[start:end + 1])
        start = data.find(b"\xf0", end + 1)
    return out


def made_up_dumps(rng):
    dumps = []
    # A DX7 bank, Roland DT1 patches, a program set of 1000 small messages.
    for size, count, head in ((4104, 1, b"\xf0\x43\x00\x09\x20\x00"), (266, 64, b"\xf0\x41\x10\x6a\x12"),
                              (220, 1000, b"\xf0\x01\x2e\x02")):
        dumps.append([head + bytes(rng.randrange(128) for _ in range(size - len(head) - 1)) + b"\xf7"
                      for _ in range(count)])
    return dumps


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(30)
    dumps = []
    if len(sys.argv) > 3 and os.path.isdir(os.path.join(sys.argv[3], "syx")):
        syx = os.path.join(sys.argv[3], "syx")
        for name in sorted(os.listdir(syx)):
            with open(os.path.join(syx, name), "rb") as f:
                found = messages_of(f.read())
            if found:
                dumps.append(found)
    if not dumps:
        dumps = made_up_dumps(rng)
    written, total = [], 0
    for i in range(count):
        sub = os.path.join(folder, f"f{i // 1000:03d}", f"g{i // 100 % 10}")
        os.makedirs(sub, exist_ok=True)
        if written and i % 5 == 4:
            data = bytearray(rng.choice(written))
            if i % 15 == 14 and len(data) > 3:
                data[2] = (data[2] + 1) & 0x0F
        else:
            dump = rng.choice(dumps)
            first = rng.randrange(len(dump))
            data = b"".join(dump[first:first + rng.randint(1, 8)])
            if len(written) < 2000:
                written.append(bytes(data))
        with open(os.path.join(sub, f"patch{i:06d}.syx"), "wb") as f:
            f.write(data)
        total += len(data)
    print(f"{count} files, {total} bytes")


if __name__ == "__main__":
    main()
