#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times quorvel-convert against cp, xxd -p and xxd -r -p on the same
# generated files, in one run so that the machine's noise hits both sides
# alike, measures peak memory with /usr/bin/time -v (of --check too, with
# its cost per byte at SIZE_MIB against 16 MiB and its report's length on
# inputs where every message is a problem), takes the linear-cost
# figures from quorvel_bench at 1 to 256 MiB, and prints one table of
# ratios against the goals. Exit status 1 when a goal is missed.
#
#   bench/compare.sh [BUILD_DIR]        (default: build)
#   RUNS=5 SIZE_MIB=256 BENCH=1 WORK_DIR=/tmp bench/compare.sh
#   ONLY='replace|batch' RUNS=3 SIZE_MIB=64 BENCH=0 bench/compare.sh
#
# RUNS: timed runs of each command (median taken); SIZE_MIB: input size;
# SMALL_FILES: the number of small dumps of the batch rows (5000); ONLY: a
# pattern (grep -E) of the rows' labels to measure, the others are left out;
# BENCH=0 leaves out the quorvel_bench part (BENCH_ROUNDS, default 5, runs
# of it, the median ratio counts; KEEP_BENCH=DIR keeps their JSON there);
# WORK_DIR: where the inputs go (a temporary folder in it is removed at the
# end). Needs python3, xxd and
# /usr/bin/time (Debian package time).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
convert=$build/bin/quorvel-convert
bench=$build/bin/quorvel_bench
runs=${RUNS:-5}
size=$(( ${SIZE_MIB:-256} << 20 ))
for tool in "$convert" /usr/bin/time xxd python3; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${WORK_DIR:-/tmp}/quorvel-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
in=$work/in
out=$work/out
mkdir -p "$in" "$out"

echo "compare.sh: making $(( size >> 20 )) MiB inputs in $work" >&2
make_input() { python3 "$root/bench/make_input.py" "$1" "$size" "$in/$2"; }
make_input dump dump.syx
make_input f0 f0.syx
make_input text48 lines48.txt
make_input text1 oneline.txt
small_files=${SMALL_FILES:-5000}
python3 "$root/bench/make_input.py" small "$small_files" "$in/small"
small=()
for ((i = 0; i < small_files; i++)); do small+=("$(printf 'd%05d.syx' "$i")"); done
# The file Sysex to Midi makes of the dump is the Midi to Sysex input.
"$convert" -t sysex-to-midi -o "$in" "$in/dump.syx"
mv "$in/dump.MID" "$in/dump.mid"

# wanted LABEL: whether ONLY leaves the row of that label in.
wanted() { [[ -z ${ONLY:-} ]] || grep -qE "$ONLY" <<<"$1"; }

# The check's inputs: F0 bytes only, their MIDI file, and one line of
# "F0 01 F7 " and of "F0 01 ", at SIZE_MIB and, for the cost per byte, as
# copies of a 16 MiB file that together make as many bytes (in
# $in/chk16/NAME.N; only where SIZE_MIB is at least twice 16 MiB).
chk_small=$(( 16 << 20 ))
chk_copies=$(( size / chk_small ))
chk_names=(f0.syx f0.mid f0f7line.txt f0line.txt)
declare -A chk_label=([f0.syx]=f0 [f0.mid]=f0mid [f0f7line.txt]=f0f7line [f0line.txt]=f0line)
chk16=$in/chk16
mkdir -p "$chk16"
for name in "${chk_names[@]}"; do
  label=${chk_label[$name]}
  want_small=0
  ((chk_copies >= 2)) && wanted "chk16_$label" && want_small=1
  wanted "chk_$label" || ((want_small)) || continue
  case $name in
    f0.mid)
      "$convert" -t sysex-to-midi -o "$in" "$in/f0.syx"
      mv "$in/f0.MID" "$in/f0.mid"
      if ((want_small)); then
        python3 "$root/bench/make_input.py" f0 "$chk_small" "$chk16/f0small.syx"
        "$convert" -t sysex-to-midi -o "$chk16" "$chk16/f0small.syx"
        mv "$chk16/f0small.MID" "$chk16/$name.1"
        rm "$chk16/f0small.syx"
      fi ;;
    f0.syx)
      ((want_small)) && python3 "$root/bench/make_input.py" f0 "$chk_small" "$chk16/$name.1" ;;
    *)
      make_input "${name%.txt}" "$name"
      ((want_small)) && python3 "$root/bench/make_input.py" "${name%.txt}" "$chk_small" "$chk16/$name.1" ;;
  esac
  if ((want_small)); then
    for ((k = 2; k <= chk_copies; k++)); do cp "$chk16/$name.1" "$chk16/$name.$k"; done
  fi
done
reports=$work/reports
mkdir -p "$reports"

results=$work/results
: >"$results"

# measure [--keep] LABEL COMMAND...: one timed run, output folder emptied
# first unless --keep, and the disk in step, so that no writeback of an
# earlier run's files (thousands of them in the batch rows) runs during the
# timing. A command with "> FILE" as its last two words has its stdout sent
# there. A label that ONLY leaves out is not run.
measure() {
  local keep=0
  if [[ $1 == --keep ]]; then
    keep=1
    shift
  fi
  local label=$1
  shift
  if [[ -n ${ONLY:-} ]] && ! grep -qE "$ONLY" <<<"$label"; then return 0; fi
  ((keep)) || find "$out" -mindepth 1 -delete
  sync
  local redirect=/dev/null
  if [[ $# -ge 2 && ${*: -2:1} == ">" ]]; then
    redirect=${*: -1}
    set -- "${@:1:$(($# - 2))}"
  fi
  # /usr/bin/time tells the peak memory, but the time only to 10 ms, as
  # long as a whole cp of 256 MiB here: the clock is read around it instead.
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$redirect"; then
    echo "compare.sh: $label failed" >&2
    exit 2
  fi
  end=$(date +%s%N)
  awk -v label="$label" -v ns=$((end - start)) '
    /Maximum resident set size/ { rss = $NF }
    /User time \(seconds\)/ { user = $NF }
    /System time \(seconds\)/ { kernel = $NF }
    END { printf "%s %.4f %s %.2f %.2f\n", label, ns / 1e9, rss, user + kernel, user }' "$work/time.txt" >>"$results"
}

# Page cache warm: every input read once before the first timed run, and
# the inputs on the disk, so that no writeback of them runs during a timing.
find "$in" -type f -exec cat {} + >/dev/null
# The files the replacing rows write over: an earlier output and a copy.
kept=$work/kept
mkdir -p "$kept"
"$convert" -t sysex-to-midi -o "$kept" "$in/dump.syx"
cp "$in/dump.syx" "$kept/dump.copy"
sync

echo "compare.sh: $runs runs of each command" >&2
for ((r = 1; r <= runs; r++)); do
  measure cp_dump cp "$in/dump.syx" "$out/dump.copy"
  measure s2m "$convert" -t sysex-to-midi -o "$out" "$in/dump.syx"
  measure cp_mid cp "$in/dump.mid" "$out/dump.copy"
  measure m2s "$convert" -t midi-to-sysex -o "$out" "$in/dump.mid"
  measure s2t "$convert" -t sysex-to-text -o "$out" "$in/dump.syx"
  measure xxd_p xxd -p "$in/dump.syx" ">" "$out/dump.hex"
  measure t2s_48 "$convert" -t text-to-sysex -o "$out" "$in/lines48.txt"
  measure xxd_r_48 xxd -r -p "$in/lines48.txt" ">" "$out/lines48.bin"
  measure t2s_1 "$convert" -t text-to-sysex -o "$out" "$in/oneline.txt"
  measure xxd_r_1 xxd -r -p "$in/oneline.txt" ">" "$out/oneline.bin"
  measure t2m_48 "$convert" -t text-to-midi -o "$out" "$in/lines48.txt"
  measure s2m_f0 "$convert" -t sysex-to-midi -o "$out" "$in/f0.syx"
  measure s2t_f0 "$convert" -t sysex-to-text -o "$out" "$in/f0.syx"
  # Replacing a file that is there: ours flushes the new file before it
  # takes the old one's place; cp writes the old file over, and sync FILE
  # flushes it, so both end with the new bytes on the disk.
  measure --keep s2m_replace "$convert" -t sysex-to-midi -o "$kept" "$in/dump.syx"
  measure --keep cp_replace sh -c 'cp "$1" "$2" && sync "$2"' sh "$in/dump.syx" "$kept/dump.copy"
  # Many small files, new outputs in an empty folder.
  measure s2m_batch "$convert" -t sysex-to-midi -i "$in/small" -o "$out" "${small[@]}"
  measure cp_batch cp -t "$out" "${small[@]/#/$in/small/}"
  # The check, whose exit status 1 says it found problems: one file of
  # SIZE_MIB, its report kept, and the 16 MiB copies in one run, so that both
  # read as many bytes and start one process. The order changes from round
  # to round, so that a slow stretch of the machine is not always on the
  # same side of the ratio.
  for name in "${chk_names[@]}"; do
    label=${chk_label[$name]}
    [[ -e $in/$name ]] || continue
    copies=()
    [[ -e $chk16/$name.1 ]] && for ((k = 1; k <= chk_copies; k++)); do copies+=("$chk16/$name.$k"); done
    for turn in $(( r % 2 )) $(( 1 - r % 2 )); do
      if ((turn == 0)); then
        measure "chk_$label" sh -c '"$@"; [ $? -le 1 ]' sh "$convert" --check "$in/$name" ">" "$reports/$label.txt"
      elif ((${#copies[@]})); then
        measure "chk16_$label" sh -c '"$@"; [ $? -le 1 ]' sh "$convert" --check "${copies[@]}"
      fi
    done
  done
done

benchjson=$work/bench
if [[ ${BENCH:-1} != 0 && -x $bench ]]; then
  sync
  rounds=${BENCH_ROUNDS:-5}
  echo "compare.sh: $rounds rounds of quorvel_bench at 1, 2, 4, ... 256 MiB (several minutes each)" >&2
  # On one processor: the sizes are compared with each other, and the two
  # processors of a virtual machine need not run at the same speed.
  pin=()
  command -v taskset >/dev/null && pin=(taskset -c 0)
  # Each round measures every size of a case one after the other, so that
  # the sizes compared with each other run seconds apart, not minutes.
  for ((r = 1; r <= rounds; r++)); do
    "${pin[@]}" "$bench" --benchmark_min_time=0.3 --benchmark_format=json >"$benchjson.$r.json" 2>/dev/null
  done
  [[ -n ${KEEP_BENCH:-} ]] && mkdir -p "$KEEP_BENCH" && cp "$benchjson".*.json "$KEEP_BENCH"/
fi

python3 - "$results" "$size" "$benchjson" "$in" <<'EOF'
import glob, json, math, os, statistics, sys

results, size, benchjson, indir = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
times, rss, cpu, user = {}, {}, {}, {}
for line in open(results):
    label, seconds, kb, cpu_seconds, user_seconds = line.split()
    user.setdefault(label, []).append(float(user_seconds))
    times.setdefault(label, []).append(float(seconds))
    rss.setdefault(label, []).append(int(kb) * 1024)
    cpu.setdefault(label, []).append(float(cpu_seconds))
t = {k: statistics.median(v) for k, v in times.items()}
m = {k: max(v) for k, v in rss.items()}
mib = 1 << 20
rows, missed = [], 0

def row(goal, measured, limit, ok):
    global missed
    missed += 0 if ok else 1
    rows.append((goal, measured, limit, "yes" if ok else "NO"))

# Rows whose commands ONLY left out are not shown.
def slower(ours, peer, limit, what, peername):
    if ours not in t or peer not in t:
        return
    r = t[ours] / t[peer]
    row(f"{what}: our time / {peername} time", f"{r:.2f} ({t[ours]:.2f} s / {t[peer]:.2f} s)", f"<= {limit}", r <= limit)

def faster(ours, peer, limit, what, peername):
    if ours not in t or peer not in t:
        return
    r = t[peer] / t[ours]
    row(f"{what}: {peername} time / our time", f"{r:.2f} ({t[peer]:.2f} s / {t[ours]:.2f} s)", f">= {limit}", r >= limit)

def memory(label, what, factor, extra_mib, source):
    if label not in m:
        return
    insize = os.path.getsize(os.path.join(indir, source))
    limit = factor * insize + extra_mib * mib
    r = m[label] / insize
    extra = f" + {extra_mib} MiB" if extra_mib else ""
    row(f"{what}: peak memory / input", f"{r:.2f} ({m[label] / mib:.0f} MiB)", f"<= {factor}x{extra} ({limit / mib:.0f} MiB)",
        m[label] <= limit)

size_mib = size // mib
slower("s2m", "cp_dump", 2, "Sysex to Midi", "cp")
slower("m2s", "cp_mid", 2, "Midi to Sysex", "cp")
faster("s2t", "xxd_p", 5, "Sysex to Text", "xxd -p")
faster("t2s_48", "xxd_r_48", 5, "Text to Sysex, 48-char lines", "xxd -r -p")
faster("t2s_1", "xxd_r_1", 5, "Text to Sysex, one line", "xxd -r -p")
slower("s2m_replace", "cp_replace", 1.5, "Sysex to Midi, replacing an existing output", "cp + sync FILE")
slower("s2m_batch", "cp_batch", 2, f"Sysex to Midi, {len(os.listdir(os.path.join(indir, 'small')))} small dumps", "cp")
memory("s2m", "Sysex to Midi", 3.5, 16, "dump.syx")
memory("m2s", "Midi to Sysex", 3.5, 16, "dump.mid")
memory("s2m_f0", "Sysex to Midi, F0 bytes only", 3.5, 16, "f0.syx")
memory("s2t", "Sysex to Text", 8, 0, "dump.syx")
memory("s2t_f0", "Sysex to Text, F0 bytes only", 8, 0, "f0.syx")
memory("t2s_48", "Text to Sysex, 48-char lines", 8, 0, "lines48.txt")
memory("t2s_1", "Text to Sysex, one line", 8, 0, "oneline.txt")
memory("t2m_48", "Text to Midi, 48-char lines", 8, 0, "lines48.txt")

checked = [("f0", "f0.syx", "Check, F0 bytes only"), ("f0mid", "f0.mid", "Check, MIDI file of F0 bytes only"),
           ("f0f7line", "f0f7line.txt", 'Check, one line of "F0 01 F7 "'),
           ("f0line", "f0line.txt", 'Check, one line of "F0 01 "')]
for label, source, what in checked:
    memory("chk_" + label, what, 2, 16, source)
for label, source, what in checked:
    # Cost per byte of one file of SIZE_MIB against that of 16 MiB files
    # checked in one run, as many bytes in all: the ratio of each round,
    # whose two runs were seconds apart, and the median over the rounds.
    # Processor time (user and system, to 10 ms; the runs take seconds),
    # not the clock: other work on the two processors stretches the clock
    # of a run by a factor that changes from one run to the next.
    big, small = "chk_" + label, "chk16_" + label
    if big not in cpu or small not in cpu:
        continue
    copies = glob.glob(os.path.join(indir, "chk16", source + ".*"))
    big_bytes = os.path.getsize(os.path.join(indir, source))
    small_bytes = sum(os.path.getsize(c) for c in copies)
    ratios = [(b / big_bytes) / (s / small_bytes) for b, s in zip(cpu[big], cpu[small]) if b > 0 and s > 0]
    if not ratios:
        continue
    r = statistics.median(ratios)
    cb, cs = statistics.median(cpu[big]), statistics.median(cpu[small])
    # The user time alone, shown: what the system adds is mostly the first
    # touch of the file-sized buffers, whose cost changes with the host.
    ru = statistics.median((b / big_bytes) / (s / small_bytes) for b, s in zip(user[big], user[small]) if b > 0 and s > 0)
    row(f"{what}: cost per byte, {big_bytes / mib:.0f} MiB / {len(copies)} x {small_bytes / len(copies) / mib:.0f} MiB",
        f"{r:.2f} ({cb:.2f} s / {cs:.2f} s processor; rounds {min(ratios):.2f} to {max(ratios):.2f}; user time {ru:.2f})",
        "0.85 to 1.15", 0.85 <= r <= 1.15)
for label, source, what in checked:
    # The report stays short however many problems there are: ten of a kind
    # and a line that counts the rest.
    path = os.path.join(os.path.dirname(indir), "reports", label + ".txt")
    if "chk_" + label not in t or not os.path.exists(path):
        continue
    with open(path, "rb") as report:
        lines = sum(1 for _ in report)
    row(f"{what}: lines of the report", f"{lines}", "< 100", lines < 100)

rounds = sorted(glob.glob(benchjson + ".*.json"))
if rounds:
    # cases[name][round][size]: CPU time per input byte.
    cases = {}
    for r, path in enumerate(rounds):
        for b in json.load(open(path))["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            name, arg = b["run_name"].rsplit("/", 1)
            cases.setdefault(name, {}).setdefault(r, {})[int(arg)] = b["cpu_time"] / int(arg)
    # Linear cost: each doubling of the input doubles the time within 15%,
    # so the cost per byte changes by at most that much from one size to the
    # next (per doubling, where sizes are further apart). Each round gives
    # its own ratio of neighbouring sizes, measured seconds apart; the median
    # over the rounds leaves out a round that a busy moment of the machine
    # hit at one of the two sizes.
    for name, by_round in sorted(cases.items()):
        sizes = sorted(set.intersection(*(set(p) for p in by_round.values())))
        if len(sizes) < 2:
            continue
        # Cases measured at sizes far apart by design (the check's 1, 16 and
        # 256 MiB) hold each whole step to the 15%, not each doubling in it.
        sparse = name.startswith("BM_Check/")
        steps = []
        for a, b in zip(sizes, sizes[1:]):
            doublings = 1 if sparse else math.log2(b / a)
            ratio = statistics.median((p[b] / p[a]) ** (1 / doublings) for p in by_round.values())
            steps.append((ratio, b))
        low, high = min(r for r, _ in steps), max(r for r, _ in steps)
        worst = max(steps, key=lambda s: abs(s[0] - 1))
        ok = 0.85 <= low and high <= 1.15
        shown = f"{low:.2f} to {high:.2f} (furthest from 1 on the way to {worst[1] >> 20} MiB)"
        over = " to ".join(str(n >> 20) for n in sizes) + " MiB, each step" if sparse else \
            f"each doubling from {sizes[0] >> 20} to {sizes[-1] >> 20} MiB"
        row(f"{name.replace('BM_', '')}: cost per byte, {over}", shown, "0.85 to 1.15", ok)

runs = max(len(v) for v in times.values()) if times else 0
print(f"\nquorvel-convert against its peers, {size_mib} MiB inputs, median of {runs} runs, page cache warm\n")
widths = [max(len(r[i]) for r in rows + [("goal", "measured", "limit", "met")]) for i in range(4)]
fmt = "| " + " | ".join("{:<%d}" % w for w in widths) + " |"
print(fmt.format("goal", "measured", "limit", "met"))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(fmt.format(*r))
sys.exit(1 if missed else 0)
EOF
