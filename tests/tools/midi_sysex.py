#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints the sysex messages that mido reads from a MIDI file, one per line,
as hex pairs with F0 and F7, so tests can compare them with their dump."""
import sys

import mido


def main() -> int:
    midi = mido.MidiFile(sys.argv[1])
    for track in midi.tracks:
        for message in track:
            if message.type == "sysex":
                print(" ".join(f"{b:02X}" for b in message.bytes()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
