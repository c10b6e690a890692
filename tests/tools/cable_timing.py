#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads a MIDI file with mido and checks that no event starts before the one
before it has had its time on a cable: its bytes at RATE bytes a second, then
GAP_MS. Usage: cable_timing.py FILE RATE GAP_MS. Prints the number of events
checked; exits 1 naming the first event that starts early."""
import sys
from fractions import Fraction

import mido


def main() -> int:
    path, rate, gap_ms = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    midi = mido.MidiFile(path)
    tempo = 500000
    checked = 0
    for track in midi.tracks:
        now = Fraction(0)
        free_at = None  # when the cable is free again after the last event
        for message in track:
            now += Fraction(message.time * tempo, midi.ticks_per_beat * 1_000_000)
            if message.is_meta:
                if message.type == "set_tempo":
                    tempo = message.tempo
                # The frame's set-up comes before any event; the closing
                # marker has to wait for the last one too.
                if message.type != "marker" or free_at is None:
                    continue
                size = 0
            else:
                size = len(message.bytes())
            if free_at is not None and now < free_at:
                print(f"event {checked} ({message.type}) starts at {float(now):.6f} s, "
                      f"before the cable is free at {float(free_at):.6f} s")
                return 1
            free_at = now + Fraction(size, rate) + Fraction(gap_ms, 1000)
            checked += 1
    print(checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
