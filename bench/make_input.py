#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes one generated input of about SIZE bytes for bench/compare.sh.

Kinds:
  dump    sysex dump of complete messages of 100 to 4000 bytes, random data
  f0      nothing but F0 bytes: one message per input byte
  text48  hex text of a dump, 16 pairs (48 characters) per line, CR LF after each
  text1   the same text as one single line
  f0f7line  one line of "F0 01 F7 " over and over (blanks where a whole one no longer fits)
  f0line  one line of "F0 01 " over and over: every message lacks its F7
  small   SIZE files of a few messages each (d00000.syx, ...) in the folder PATH

The output is the same for the same arguments, so runs compare.
"""

import os
import random
import sys

CHUNK = 1 << 20
TO_DATA = bytes(range(128)) * 2  # maps any byte to a data byte (bit 7 clear)
LINES = {"f0f7line": b"F0 01 F7 ", "f0line": b"F0 01 "}


def dump_bytes(size, rng):
    """Yields pieces of a typical dump, size bytes in total."""
    done = 0
    pool = b""
    while done < size:
        n = rng.randint(100, 4000)
        if len(pool) < n:
            pool += rng.randbytes(CHUNK).translate(TO_DATA)
        body, pool = pool[: n - 2], pool[n - 2 :]
        msg = b"\xf0" + body + b"\xf7"
        msg = msg[: size - done]
        done += len(msg)
        yield msg


def hex_pieces(size, rng, line_bytes):
    """Yields hex text of a dump, size characters in total; lines of
    line_bytes pairs each, or one line when line_bytes is 0."""
    width = line_bytes * 3
    done = 0
    carry = ""
    for piece in dump_bytes(size // 3 + width + 1, rng):
        text = carry + piece.hex(" ").upper() + " "
        if width:
            whole = len(text) - len(text) % width
            carry = text[whole:]
            text = "".join(text[i : i + width] + "\r\n" for i in range(0, whole, width))
        data = text.encode("ascii")[: size - done]
        done += len(data)
        yield data
        if done >= size:
            return


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_input.py dump|f0|text48|text1|f0f7line|f0line|small SIZE PATH")
    kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rng = random.Random(1)
    if kind == "small":
        small_dumps(size, path, rng)
        return
    with open(path + ".part", "wb") as out:
        if kind == "dump":
            for piece in dump_bytes(size, rng):
                out.write(piece)
        elif kind == "f0":
            for done in range(0, size, CHUNK):
                out.write(b"\xf0" * min(CHUNK, size - done))
        elif kind in LINES:
            piece = LINES[kind]
            line = piece * (CHUNK // len(piece))
            whole = size - size % len(piece)
            for done in range(0, whole, len(line)):
                out.write(line[: min(len(line), whole - done)])
            out.write(b" " * (size - whole))
        elif kind in ("text48", "text1"):
            for piece in hex_pieces(size, rng, 16 if kind == "text48" else 0):
                out.write(piece)
        else:
            sys.exit("unknown kind " + kind)
    os.replace(path + ".part", path)


def small_dumps(count, folder, rng):
    """Writes count dumps of 1 to 8 messages of 100 to 4000 bytes each."""
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, "d%05d.syx" % i), "wb") as out:
            for piece in dump_bytes(rng.randint(1, 8) * 2000, rng):
                out.write(piece)


if __name__ == "__main__":
    main()
