#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the pace of quorvel-convert --send on a JACK dummy server of its
# own, with the test peer as the synthesizer: for a 100 KB single message,
# a 4 KB bank and a 2,500-message dump, the rate set against the rate the
# peer's cycles saw, and the last byte's time and the run's end against the
# plan. Prints one table; exit status 1 when a run failed or the bytes that
# arrived are not those sent.
#
#   bench/pace_jack.sh [BUILD_DIR]          (default: build)
#   RATE=3125 PERIOD=1024 DUMP_PAUSE_MS=0 CASES="single bank dump" bench/pace_jack.sh
#
# RATE: --rate (3125); PERIOD: the server's frames a cycle at 48 kHz (1024,
# about 21 ms: the times are those of the cycles, and a server without
# real-time priority on a busy machine misses shorter cycles now and then,
# with their events); DUMP_PAUSE_MS: --pause-ms of the dump (0; the single
# message and the bank have one message, whose pause comes after it);
# CASES: which of the three to run. Needs jackd and jack_wait (Debian
# package jackd2), python3, and the test peer, built with the tests.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
convert=$build/bin/quorvel-convert
peer=$(find "$build" -name quorvel-jack-peer -type f -perm -u+x | head -n 1)
rate=${RATE:-3125}
period=${PERIOD:-1024}
dump_pause=${DUMP_PAUSE_MS:-0}
for tool in jackd jack_wait python3; do
    command -v "$tool" >/dev/null || { echo "pace_jack.sh: $tool is not installed" >&2; exit 2; }
done
[[ -x $convert && -n $peer ]] || { echo "pace_jack.sh: build quorvel-convert and the tests first" >&2; exit 2; }

work=$(mktemp -d)
export JACK_DEFAULT_SERVER=quorvel-bench-$$ JACK_NO_AUDIO_RESERVATION=1
unset JACK_START_SERVER
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p "$period" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
cleanup() {
    kill "$jackd_pid" 2>/dev/null || true
    wait "$jackd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; exit 2; }

python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
def message(size, seed):
    m = bytearray((seed + i) & 0x7F for i in range(size))
    m[0], m[-1] = 0xF0, 0xF7
    return bytes(m)
open(f"{work}/single.syx", "wb").write(message(100_000, 1))
open(f"{work}/bank.syx", "wb").write(message(4104, 2))
open(f"{work}/dump.syx", "wb").write(b"".join(message(20, i) for i in range(2500)))
EOF

failed=0
printf '%-7s %7s %5s %7s %9s %7s %9s %9s %8s %9s %9s\n' case bytes msgs pause_ms set_B/s got_B/s got/set \
    last_s plan_s last-plan run-plan
for case in ${CASES:-single bank dump}; do
    pause=100
    [[ $case == dump ]] && pause=$dump_pause
    coproc PEER { exec "$peer" "bench$case" "$work/$case.log"; }
    peer_pid=$PEER_PID
    read -r ready <&"${PEER[0]}"
    [[ $ready == ready ]] || { echo "pace_jack.sh: the peer did not start" >&2; exit 2; }
    start=$(date +%s%N)
    if ! "$convert" --send "bench$case:in" --midi-api jack --rate "$rate" --pause-ms "$pause" --quiet \
        "$work/$case.syx" 2>"$work/$case.err"; then
        echo "pace_jack.sh: the $case send failed: $(cat "$work/$case.err")" >&2
        failed=1
    fi
    end=$(date +%s%N)
    kill -TERM "$peer_pid"
    wait "$peer_pid" || true
    python3 - "$work" "$case" "$rate" "$pause" "$start" "$end" <<'EOF' || failed=1
import sys
work, case, rate, pause, start, end = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
sent = open(f"{work}/{case}.syx", "rb").read()
messages = sent.count(b"\xf0")
events = []
with open(f"{work}/{case}.log") as log:
    log.readline()
    for line in log:
        fields = line.split()
        if fields[0] == "played":
            continue
        events.append((int(fields[1]), bytes(int(x, 16) for x in fields[2:])))
got = b"".join(e[1] for e in events)
# The last byte is due once every byte has had its cable time and every
# pause between messages has passed; a byte arrives at the end of its own.
plan = len(sent) / rate + (messages - 1) * pause / 1000
first_end = len(events[0][1]) / rate
last = (events[-1][0] - events[0][0]) / 1e6 + first_end
run_plan = plan + pause / 1000
run = (end - start) / 1e9
achieved = len(sent) / last if last > 0 else float("inf")
planned_rate = len(sent) / plan
print(f"{case:<7} {len(sent):>7} {messages:>5} {pause:>7} {rate:>9} {achieved:>7.0f} {achieved / planned_rate:>9.4f}"
      f" {last:>9.3f} {plan:>8.3f} {(last - plan) * 1000:>+7.1f}ms {(run - run_plan) * 1000:>+7.0f}ms")
if got != sent:
    at = next((i for i, (a, b) in enumerate(zip(got, sent)) if a != b), min(len(got), len(sent)))
    print(f"{case}: {len(got)} bytes arrived, not the {len(sent)} sent; the first difference is at {at}",
          file=sys.stderr)
    sys.exit(1)
EOF
done
exit "$failed"
