#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every conversion type on every sample folder, and the check report, by the
# Linux program and by the Windows one under Wine: the files written, what
# went to stdout and the exit status must be the same, byte for byte.
#   compare_outputs.sh LINUX_PROGRAM WINDOWS_PROGRAM SAMPLES_FOLDER WORK_FOLDER
# Wine and skipping: see wine_session.sh.
set -uo pipefail
linux=$1 windows=$2 samples=$3 work=$4
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

# One run on each side, from the samples' folder so that every name given is
# the same text to both; stdout and the status are kept beside the outputs.
run_both() {
  local name=$1; shift
  mkdir -p "$work/linux/$name" "$work/windows/$name"
  (cd "$samples" && "$linux" "$@" -o "$work/linux/$name" > "$work/linux/$name.stdout" 2> /dev/null
   echo $? > "$work/linux/$name.status")
  (cd "$samples" && "$wine" "$windows" "$@" -o "$work/windows/$name" > "$work/windows/$name.stdout" 2> /dev/null
   echo $? > "$work/windows/$name.status")
}

types=(midi-to-sysex sysex-to-midi sysex-to-text text-to-sysex text-to-midi)
for folder in mid syx txt; do
  files=()
  while IFS= read -r f; do files+=("$folder/$f"); done < <(ls "$samples/$folder")
  for type in "${types[@]}"; do run_both "$type-$folder" -t "$type" "${files[@]}"; done
done

# The check report names files as they were given, so both sides agree.
all=()
for folder in mid syx txt; do
  while IFS= read -r f; do all+=("$folder/$f"); done < <(ls "$samples/$folder")
done
(cd "$samples" && "$linux" --check --json "${all[@]}" > "$work/linux-check.json" 2> /dev/null)
(cd "$samples" && "$wine" "$windows" --check --json "${all[@]}" > "$work/windows-check.json" 2> /dev/null)
cmp -s "$work/linux-check.json" "$work/windows-check.json" || fail "--check --json reports differ"
[[ -s "$work/linux-check.json" ]] || fail "--check --json wrote nothing"

if ! diff -r "$work/linux" "$work/windows" > "$work/differences.txt"; then
  fail "outputs differ:"
  head -40 "$work/differences.txt"
fi
outputs=$(find "$work/linux" -type f ! -name '*.stdout' ! -name '*.status' | wc -l)
echo "compared $outputs output files and the check report"
[[ $outputs -gt 0 ]] || fail "no outputs were written"
exit $((failures > 0))
