#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program under Wine on what Windows does differently: outputs
# converted a second time over themselves (file identity), "/" in a name,
# a UTF-8 name, bytes through stdin and stdout unchanged (no text mode), a
# read-only output, and the port commands of a build without ports.
#   windows_checks.sh WINDOWS_PROGRAM LINUX_PROGRAM SAMPLES_FOLDER WORK_FOLDER
set -uo pipefail
windows=$1 linux=$2 samples=$3 work=$4
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"
pass() { echo "ok: $*"; }
convert() { "$wine" "$windows" "$@"; }

# A second run over the same outputs converts again: every output is its
# own file, not taken for its input.
mkdir -p "$work/twice/syx" "$work/twice/out" && cp "$samples"/syx/RobsColl.syx "$samples"/syx/ORIGPROG.SYX "$work/twice/syx/"
for run in 1 2; do
  if (cd "$work/twice" && convert -t sysex-to-text -o out syx/RobsColl.syx syx/ORIGPROG.SYX > "run$run.out" 2>&1); then
    pass "run $run over the same outputs"
  else
    fail "run $run over the same outputs: $(cat "$work/twice/run$run.out")"
  fi
done
[[ -s "$work/twice/out/RobsColl.TXT" && -s "$work/twice/out/ORIGPROG.TXT" ]] || fail "the second run's outputs are missing"
# A file converted into its own folder under its own name is refused.
cp "$samples"/mid/M1EX.mid "$work/twice/M1EX.syx"
(cd "$work/twice" && convert -t midi-to-sysex -o . M1EX.syx > self.out 2>&1)
grep -q "would replace its own input" "$work/twice/self.out" && pass "an output over its own input is refused" ||
  fail "an output over its own input was not refused: $(cat "$work/twice/self.out")"

# "/" as a separator in a file name and in the folder.
mkdir -p "$work/slash/syx" "$work/slash/o2" "$work/slash/linux" && cp "$samples/syx/RobsColl.syx" "$work/slash/syx/"
(cd "$work/slash" && convert -t sysex-to-text -o o2 syx/RobsColl.syx > out.txt 2>&1)
(cd "$work/slash" && "$linux" -t sysex-to-text -o linux syx/RobsColl.syx > /dev/null 2>&1)
if [[ -f "$work/slash/o2/RobsColl.TXT" ]] && cmp -s "$work/slash/o2/RobsColl.TXT" "$work/slash/linux/RobsColl.TXT"; then
  pass "syx/RobsColl.syx with / converts"
else
  fail "syx/RobsColl.syx with /: $(cat "$work/slash/out.txt")"
fi

# A UTF-8 name on the command line reaches the file and names the output.
mkdir -p "$work/utf8/out" && cp "$samples/syx/RobsColl.syx" "$work/utf8/Prüfung-ü.syx"
(cd "$work/utf8" && convert -t sysex-to-text -o out "Prüfung-ü.syx" > out.txt 2>&1)
[[ -s "$work/utf8/out/Prüfung-ü.TXT" ]] && pass "a UTF-8 name with ü converts" ||
  fail "a UTF-8 name with ü: $(cat "$work/utf8/out.txt"; ls "$work/utf8/out" 2>&1)"

# Standard streams in binary mode: 0A, 0D and 1A pass as they are, both ways.
printf '\xF0\x0A\x0D\x1A\x0A\xF7' > "$work/streams.syx"
convert -t sysex-to-text -o - - < "$work/streams.syx" > "$work/streams-windows.txt" 2> "$work/streams.err"
"$linux" -t sysex-to-text -o - - < "$work/streams.syx" > "$work/streams-linux.txt" 2> /dev/null
cmp -s "$work/streams-windows.txt" "$work/streams-linux.txt" && pass "stdin with 0A 0D 1A read whole" ||
  fail "stdin: $(od -An -tx1 "$work/streams-windows.txt" | head -3) $(cat "$work/streams.err")"
convert -t text-to-sysex -o - - < "$work/streams-linux.txt" > "$work/streams-back.syx" 2> "$work/streams.err"
cmp -s "$work/streams-back.syx" "$work/streams.syx" && pass "stdout carries 0A 0D 1A unchanged" ||
  fail "stdout: $(od -An -tx1 "$work/streams-back.syx" | head -3) $(cat "$work/streams.err")"

# A read-only output (the read-only attribute, under Wine a file without
# write permission) is refused and kept.
mkdir -p "$work/readonly/out" && cp "$samples/syx/RobsColl.syx" "$work/readonly/"
printf 'kept' > "$work/readonly/out/RobsColl.TXT" && chmod a-w "$work/readonly/out/RobsColl.TXT"
if (cd "$work/readonly" && convert -t sysex-to-text -o out RobsColl.syx > out.txt 2>&1); then
  fail "a read-only output was replaced"
elif [[ "$(cat "$work/readonly/out/RobsColl.TXT")" == kept ]] && grep -q "RobsColl.TXT" "$work/readonly/out.txt"; then
  pass "a read-only output is refused and kept"
else
  fail "read-only output: $(cat "$work/readonly/out.txt")"
fi
[[ $(ls -A "$work/readonly/out" | wc -l) -eq 1 ]] || fail "a refused write left files: $(ls -A "$work/readonly/out")"

# The ports of WinMM: Wine here has none (its MIDI driver is turned off by
# the stage), which the port commands say.
convert --list-ports > "$work/ports.out" 2> "$work/ports.err"
grep -q "The winmm MIDI system has no ports" "$work/ports.err" && pass "--list-ports on a system without ports" ||
  fail "--list-ports: $(cat "$work/ports.err")"
convert --send 1 -q "$samples/syx/RobsColl.syx" > "$work/send.out" 2> "$work/send.err"
status=$?
[[ $status -ne 0 ]] && grep -q "There is no output port 1" "$work/send.err" && pass "--send to a port that is not there" ||
  fail "--send: status $status, $(cat "$work/send.err")"

# A path that starts with "/" is a path, not a Windows-style option.
mkdir -p "$work/rooted"
convert -t sysex-to-text -o "$work/rooted" "$samples/syx/RobsColl.syx" > "$work/rooted.out" 2>&1
[[ -s "$work/rooted/RobsColl.TXT" ]] && pass "paths that start with / are paths" ||
  fail "a path that starts with /: $(cat "$work/rooted.out")"

exit $((failures > 0))
