#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Our files read by programs we did not write.

Every sample file, and a few hundred generated dumps, go through every
conversion type of quorvel-convert. Then:
  - every .MID of Sysex to Midi and Text to Midi is read by mido and by
    midicsv without error and holds the sysex messages the input spells;
  - every .TXT is the same bytes as `xxd -p` of the input, and `xxd -r -p`
    of it gives the input back (so does Text to Sysex);
  - Midi to Sysex of a file that mido wrote equals mido's own
    write_syx_file of that file's sysex messages.
Files that no reader can accept (status bytes inside a message, which we
carry unchanged on purpose) are checked by midicsv only, which reads sysex
events by their length.

Usage: outside_readers.py --bin QUORVEL_CONVERT --part PART [--testdata DIR]
PART is samples-syx, samples-mid, samples-txt or generated.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

import mido

TYPES = ["midi-to-sysex", "sysex-to-midi", "sysex-to-text", "text-to-sysex", "text-to-midi"]
OUTPUT_EXT = {"midi-to-sysex": "SYX", "sysex-to-midi": "MID", "sysex-to-text": "TXT",
              "text-to-sysex": "SYX", "text-to-midi": "MID"}
SEED = 20261215
GENERATED_DUMPS = 300
# Lengths a dump's messages are drawn around: every length-field size and its edges.
EDGE_LENGTHS = [2, 3, 127, 128, 129, 130, 16383, 16384, 16385, 16386, 65535, 65536, 70000]

failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")


def output_name(path, conversion):
    base = os.path.basename(path)
    stem = base[:base.index(".") + 1] if "." in base else ""
    return stem + OUTPUT_EXT[conversion]


def convert(binary, conversion, inputs, out_dir):
    """Runs quorvel-convert; a crash or a sanitizer report is a failure."""
    r = subprocess.run([binary, "-t", conversion, "-o", out_dir] + inputs,
                       capture_output=True, text=True, errors="replace")
    where = f"{conversion} {' '.join(os.path.basename(i) for i in inputs[:3])}"
    if r.returncode not in (0, 1):
        fail(where, f"quorvel-convert ended with {r.returncode}: {r.stderr[-2000:]}")
    for line in r.stderr.splitlines():
        if not line.startswith("quorvel-convert: "):
            fail(where, f"unexpected output on stderr: {line[:200]}")
            break
    return r


# ---- What the input spells, by our own reading of the formats.

def sysex_to_midi_bodies(dump):
    """Sysex to Midi: each F0 up to the next F0 is one event's body."""
    starts = [i for i, b in enumerate(dump) if b == 0xF0] + [len(dump)]
    return [dump[starts[i] + 1:starts[i + 1]] for i in range(len(starts) - 1)]


def text_to_midi_groups(data):
    """Text to Midi: (is_sysex, body) per group; a sysex group runs to its first F7."""
    groups, j = [], 0
    while j < len(data):
        if data[j] == 0xF0:
            k = data.find(b"\xF7", j + 1)
            end = len(data) if k < 0 else k + 1
            groups.append((True, data[j + 1:end]))
            j = end
        else:
            k = j + 1
            while k < len(data) and data[k] < 0x80:
                k += 1
            groups.append((False, data[j:k]))
            j = k
    return groups


def clean(body):
    """A body every MIDI reader accepts: data bytes, then the one F7."""
    return len(body) > 0 and body[-1] == 0xF7 and all(b < 0x80 for b in body[:-1])


# ---- The outside readers.

def mido_sysex(path):
    midi = mido.MidiFile(path)
    return [bytes(m.bytes()) for t in midi.tracks for m in t if m.type == "sysex"]


def midicsv_sysex(path, where):
    r = subprocess.run(["midicsv", path], capture_output=True)
    if r.returncode != 0 or r.stderr:
        fail(where, f"midicsv refused the file: {r.stderr.decode(errors='replace')[:300]}")
        return None
    bodies = []
    for line in r.stdout.decode("latin-1").splitlines():
        fields = [f.strip() for f in line.split(",")]
        if len(fields) > 3 and fields[2] == "System_exclusive":
            length = int(fields[3])
            data = bytes(int(f) for f in fields[4:])
            if len(data) != length:
                fail(where, f"midicsv: sysex length {length} but {len(data)} bytes")
            bodies.append(data)
    return bodies


def check_midi(path, bodies, where):
    """The file holds exactly these sysex event bodies (bytes after F0 and length)."""
    got = midicsv_sysex(path, where)
    if got is not None and got != bodies:
        fail(where, f"midicsv: {len(got)} sysex events, expected {len(bodies)}"
             + ("" if len(got) != len(bodies) else "; bodies differ"))
    if all(clean(b) for b in bodies):
        try:
            messages = mido_sysex(path)
        except Exception as e:  # mido raises many kinds on a bad file
            fail(where, f"mido refused the file: {e!r}")
            return
        expected = [b"\xF0" + b for b in bodies]
        if messages != expected:
            fail(where, f"mido: {len(messages)} sysex messages, expected {len(expected)}"
                 + ("" if len(messages) != len(expected) else "; messages differ"))


def xxd_plain(path):
    r = subprocess.run(["xxd", "-p", path], capture_output=True, check=True)
    return r.stdout.decode().replace("\n", "")


def xxd_revert(path):
    r = subprocess.run(["xxd", "-r", "-p", path], capture_output=True, check=True)
    return r.stdout


def check_text(path, dump, where):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    if not re.fullmatch(r"(([0-9A-F]{2} )*\r\n)*", text):
        fail(where, "the text holds more than pairs, blanks and CR LF")
    ours = re.sub(r"\s", "", text).lower()
    if ours != dump.hex():
        fail(where, "the text is not the bytes of the input")
    with tempfile.NamedTemporaryFile() as raw:
        raw.write(dump)
        raw.flush()
        if ours != xxd_plain(raw.name):
            fail(where, "the text differs from xxd -p of the input")
    if xxd_revert(path) != dump:
        fail(where, "xxd -r -p of the text is not the input")


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- One input through the conversions that apply to its bytes.

def check_dump(binary, path, out, where):
    """A raw dump through Sysex to Midi, Sysex to Text, and that text back
    through Text to Sysex and Text to Midi."""
    dump = read(path)
    convert(binary, "sysex-to-midi", [path], out)
    mid = os.path.join(out, output_name(path, "sysex-to-midi"))
    if os.path.exists(mid):
        check_midi(mid, sysex_to_midi_bodies(dump), where + " sysex-to-midi")
    else:
        fail(where, "Sysex to Midi wrote nothing")

    convert(binary, "sysex-to-text", [path], out)
    txt = os.path.join(out, output_name(path, "sysex-to-text"))
    if not os.path.exists(txt):
        fail(where, "Sysex to Text wrote nothing")
        return
    check_text(txt, dump, where + " sysex-to-text")

    back = os.path.join(out, "back")
    os.makedirs(back, exist_ok=True)
    convert(binary, "text-to-sysex", [txt], back)
    syx = os.path.join(back, output_name(txt, "text-to-sysex"))
    if not os.path.exists(syx) or read(syx) != dump:
        fail(where, "Text to Sysex of our text is not the dump")
    convert(binary, "text-to-midi", [txt], back)
    mid = os.path.join(back, output_name(txt, "text-to-midi"))
    groups = text_to_midi_groups(dump)
    if not os.path.exists(mid):
        fail(where, "Text to Midi wrote nothing")
    elif all(is_sysex and clean(body) for is_sysex, body in groups):
        # Other groups are written as they stand and need not be MIDI, so
        # only files of whole sysex messages are given to the readers.
        check_midi(mid, [body for _, body in groups], where + " text-to-midi")


def check_mido_written(binary, source, out, where):
    """Midi to Sysex of a file that mido wrote equals mido's write_syx_file."""
    sysex = [m for t in source.tracks for m in t if m.type == "sysex"]
    written = os.path.join(out, "mido-written.mid")
    source.save(written)
    convert(binary, "midi-to-sysex", [written], out)
    ours = os.path.join(out, output_name(written, "midi-to-sysex"))
    theirs = os.path.join(out, "mido.syx")
    mido.write_syx_file(theirs, sysex)
    if not os.path.exists(ours):
        fail(where, "Midi to Sysex wrote nothing")
    elif read(ours) != read(theirs):
        fail(where, f"Midi to Sysex gives {os.path.getsize(ours)} bytes, mido's write_syx_file "
             f"{os.path.getsize(theirs)}")


def every_type(binary, path, out, where):
    """Every conversion type on any input: no crash, no sanitizer report."""
    for conversion in TYPES:
        folder = os.path.join(out, conversion)
        os.makedirs(folder, exist_ok=True)
        convert(binary, conversion, [path], folder)


# ---- The parts.

# The exit status by which CTest counts a test as skipped.
SKIPPED = 77


def missing_samples(folder):
    """The sample rule of the C++ tests: None when the folder is there, else
    the exit status, after one line naming the folder looked in."""
    if os.path.isdir(folder):
        return None
    required = os.environ.get("QUORVEL_REQUIRE_SAMPLES") == "1"
    print(f"sample data not found in {os.path.normpath(folder)}"
          + (" (required by QUORVEL_REQUIRE_SAMPLES=1)" if required else ""))
    return 1 if required else SKIPPED


def samples(binary, testdata, kind):
    folder = os.path.join(testdata, kind)
    names = sorted(os.listdir(folder))
    if not names:
        fail(kind, f"no sample files in {folder}")
    for name in names:
        path = os.path.join(folder, name)
        with tempfile.TemporaryDirectory() as out:
            every_type(binary, path, out, name)
            # Any file is a dump to Sysex to Midi and Sysex to Text.
            check_dump(binary, path, out, name)
            if kind == "mid":
                try:
                    source = mido.MidiFile(path)
                except Exception as e:
                    print(f"{name}: mido cannot read the original ({e!r}); Midi to Sysex not compared")
                    continue
                check_mido_written(binary, source, out, name)


def generated_dumps(rng):
    """Dumps of random messages: lengths from 2 to 70000 bytes (F0 and F7
    included), mostly short, some at the edges of the length fields; data
    bytes random below 80, so that every reader must accept them."""
    dumps = []
    for n in range(GENERATED_DUMPS):
        messages = []
        for _ in range(rng.choice([1, 1, 2, 3, 5])):
            if rng.random() < 0.15:
                length = rng.choice(EDGE_LENGTHS)
            else:
                length = min(70000, max(2, int(2 ** rng.uniform(1, 16.1))))
            body = bytes(rng.getrandbits(7) for _ in range(length - 2))
            messages.append(b"\xF0" + body + b"\xF7")
        dumps.append(messages)
    # A message of 0 data bytes and a message of 70000 data bytes.
    dumps.append([b"\xF0\xF7", b"\xF0" + bytes(rng.getrandbits(7) for _ in range(70000)) + b"\xF7"])
    return dumps


def generated(binary):
    rng = random.Random(SEED)
    dumps = generated_dumps(rng)
    with tempfile.TemporaryDirectory() as work:
        inputs = []
        for n, messages in enumerate(dumps):
            path = os.path.join(work, f"g{n:03d}.syx")
            with open(path, "wb") as f:
                f.write(b"".join(messages))
            inputs.append(path)

        # All dumps through one run of each type, as a user would batch them.
        outs = {}
        for conversion in ["sysex-to-midi", "sysex-to-text"]:
            outs[conversion] = os.path.join(work, conversion)
            os.makedirs(outs[conversion])
            r = convert(binary, conversion, inputs, outs[conversion])
            if r.returncode != 0:
                fail(conversion, f"the batch reported: {r.stderr[:500]}")
        texts = [os.path.join(outs["sysex-to-text"], output_name(p, "sysex-to-text")) for p in inputs]
        for conversion in ["text-to-sysex", "text-to-midi"]:
            outs[conversion] = os.path.join(work, conversion)
            os.makedirs(outs[conversion])
            r = convert(binary, conversion, texts, outs[conversion])
            if r.returncode != 0:
                fail(conversion, f"the batch reported: {r.stderr[:500]}")

        for path, messages in zip(inputs, dumps):
            where = os.path.basename(path)
            dump = b"".join(messages)
            bodies = [m[1:] for m in messages]
            check_midi(os.path.join(outs["sysex-to-midi"], output_name(path, "sysex-to-midi")), bodies,
                       where + " sysex-to-midi")
            check_text(os.path.join(outs["sysex-to-text"], output_name(path, "sysex-to-text")), dump,
                       where + " sysex-to-text")
            if read(os.path.join(outs["text-to-sysex"], output_name(path, "text-to-sysex"))) != dump:
                fail(where, "Text to Sysex of our text is not the dump")
            check_midi(os.path.join(outs["text-to-midi"], output_name(path, "text-to-midi")), bodies,
                       where + " text-to-midi")

        # mido writes a file of the dump's messages, with notes between them
        # at delta times below 128, so that no delta time holds an F0 byte.
        for path, messages in zip(inputs, dumps):
            where = os.path.basename(path) + " midi-to-sysex"
            track = mido.MidiTrack()
            track.append(mido.MetaMessage("track_name", name="mido", time=0))
            for m in messages:
                track.append(mido.Message("sysex", data=m[1:-1], time=rng.randrange(128)))
                if rng.random() < 0.5:
                    track.append(mido.Message("note_on", note=rng.randrange(128), velocity=64,
                                              time=rng.randrange(128)))
            source = mido.MidiFile(type=0, ticks_per_beat=96)
            source.tracks.append(track)
            with tempfile.TemporaryDirectory() as out:
                check_mido_written(binary, source, out, where)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--part", required=True,
                        choices=["samples-syx", "samples-mid", "samples-txt", "generated"])
    parser.add_argument("--testdata", default="")
    args = parser.parse_args()
    if args.part == "generated":
        generated(args.bin)
    else:
        kind = args.part.split("-")[1]
        status = missing_samples(os.path.join(args.testdata, kind))
        if status is not None:
            return status
        samples(args.bin, args.testdata, kind)
    for f in failures:
        print("FAIL", f)
    print(f"{args.part}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
