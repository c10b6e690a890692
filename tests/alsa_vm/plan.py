#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the files the VM's checks use into DATA: the sample dumps of
SAMPLES (when given and present), the made messages, and `jobs`: which send
goes in which lane. At 3125 bytes a second with 100 ms between messages the
samples take about 18 minutes one after another, to each of the two kinds of
port; in lanes of their own (a Midi Through port or a VirMIDI device each,
filled longest first) the stage takes about as long as its longest dump.

    plan.py DATA [SAMPLES [FLAGGED]]

FLAGGED names, one a line, the samples that --check faults: the program
sends those only with --force, as they are.
"""
import os
import sys

RATE = 3125            # the program's default --rate
PAUSE = 0.1            # its default --pause-ms
THROUGH_LANES = 8      # snd-seq-dummy ports=8
VIRMIDI_LANES = 8      # snd-virmidi: two cards of four devices

data = sys.argv[1]
samples = sys.argv[2] if len(sys.argv) > 2 else ''
flagged = set(open(sys.argv[3]).read().splitlines()) if len(sys.argv) > 3 else set()


def made(n, tag):
    """One sysex message of n bytes with a manufacturer ID for tests."""
    return bytes([0xF0, 0x7D, tag]) + bytes(i % 128 for i in range(n - 4)) + b'\xF7'


def pieces(blob, packet):
    """The pieces the pace sends: the messages (each begins at an F0, with
    or without its F7), or their packets."""
    starts = [i for i, b in enumerate(blob) if b == 0xF0] or [0]
    ends = starts[1:] + [len(blob)]
    return sum(-(-(e - s) // packet) if packet else 1 for s, e in zip(starts, ends))


def write(name, blob):
    with open(os.path.join(data, name), 'wb') as f:
        f.write(blob)


s11 = bytes.fromhex('F0 41 10 42 12 40 00 7F 00 41 F7')
write('s20k.syx', made(20480, 1))
write('s100k.syx', made(102400, 2))
write('request.syx', bytes.fromhex('F0 7E 7F 06 01 F7'))
write('answer.syx', b''.join(made(480, 0x10 + k) for k in range(24)))
write('no-f7.syx', s11 + made(300, 3)[:-1])
write('slow.syx', s11 + made(4096, 4))
write('flood.syx', made(102400, 5))

# (kind, file, options, label); kind T: Midi Through to a recorder of ours,
# V: a VirMIDI port to amidi -r on its raw device.
jobs = []
for kind in 'TV':
    jobs.append((kind, 's20k.syx', '', '20 KB message'))
    jobs.append((kind, 's100k.syx', '', '100 KB message'))
    jobs.append((kind, 's20k.syx', '--packet 256', '20 KB message, --packet 256'))
    jobs.append((kind, 's100k.syx', '--packet 256', '100 KB message, --packet 256'))

names = sorted(os.listdir(samples)) if samples and os.path.isdir(samples) else []
names = [n for n in names if n.lower().endswith('.syx')]
with open(os.path.join(data, 'samples.list'), 'w') as listing:
    for k, name in enumerate(names):
        with open(os.path.join(samples, name), 'rb') as f:
            blob = f.read()
        # A file of another form (a synth's own bank format) is no dump to send.
        if not blob.startswith(b'\xF0'):
            listing.write('-|%s\n' % name)
            continue
        write(os.path.join('samples', '%02d.syx' % k), blob)
        listing.write('samples/%02d.syx|%s\n' % (k, name))
        force = name in flagged
        for kind in 'TV':
            jobs.append((kind, 'samples/%02d.syx' % k, '--force' if force else '',
                         name + (' (--force: --check reports a problem)' if force else '')))


def planned(job):
    """Seconds from the first byte to the last: the cable time and the pauses."""
    blob = open(os.path.join(data, job[1]), 'rb').read()
    packet = int(job[2].split()[1]) if job[2].startswith('--packet') else 0
    n = pieces(blob, packet)
    return len(blob), n, len(blob) / RATE + (n - 1) * PAUSE


lanes = {'T': [[] for _ in range(THROUGH_LANES)], 'V': [[] for _ in range(VIRMIDI_LANES)]}
load = {'T': [0.0] * THROUGH_LANES, 'V': [0.0] * VIRMIDI_LANES}
for job in sorted(jobs, key=lambda j: -planned(j)[2]):
    size, n, seconds = planned(job)
    kind = job[0]
    lane = min(range(len(load[kind])), key=lambda k: load[kind][k])
    # a lane's own cost per send: starting the recorder and the program, and
    # the recorder's end
    load[kind][lane] += seconds + PAUSE + 1.5
    lanes[kind][lane].append((size, n, job))

with open(os.path.join(data, 'jobs'), 'w') as out:
    for kind in 'TV':
        for lane, queue in enumerate(lanes[kind]):
            for size, n, (_, name, options, label) in queue:
                out.write('|'.join([kind, str(lane), name, str(size), str(n), options, label]) + '\n')
longest = max(max(load['T']), max(load['V']))
print('alsa-vm: %d sends in %d lanes, the longest lane about %.0f s' % (len(jobs), THROUGH_LANES + VIRMIDI_LANES, longest))
