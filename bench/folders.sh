#!/bin/sh
# SPDX-License-Identifier: MIT
# The folder commands on a library of 100,000 files (COUNT) in nested
# folders: --duplicates, --check -r and -t sysex-to-midi -r, each timed once
# with the page cache warm, with files and bytes a second. The library is
# made by bench/make_library.py in a temporary folder (WORK_DIR), from the
# samples' messages where ../shared/testdata is there, and removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
convert=$build/bin/quorvel-convert
count=${COUNT:-100000}
samples=${SAMPLES:-$here/../../shared/testdata}
work=$(mktemp -d "${WORK_DIR:-/tmp}/quorvel-folders.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ -x "$convert" ] || { echo "folders.sh: build first: $convert is missing" >&2; exit 2; }
echo "making $count files in $work ..."
/usr/bin/python3 "$here/make_library.py" "$work/lib" "$count" "$samples"
bytes=$(du -sb "$work/lib" | cut -f1)
find "$work/lib" -type f -exec cat {} + >/dev/null  # the page cache warm

# name, then the command line
run() {
    name=$1
    shift
    start=$(date +%s.%N)
    "$@" >"$work/$name.out" 2>"$work/$name.err" || true
    end=$(date +%s.%N)
    awk -v n="$name" -v s="$start" -v e="$end" -v c="$count" -v b="$bytes" 'BEGIN {
        t = e - s; printf "%-14s %8.2f s  %9.0f files/s  %7.1f MB/s\n", n, t, c / t, b / t / 1e6 }'
}

run duplicates "$convert" --duplicates "$work/lib"
tail -n 1 "$work/duplicates.out"
run check-r "$convert" --check -r "$work/lib"
mkdir "$work/out"
run convert-r "$convert" -t sysex-to-midi -r -o "$work/out" "$work/lib"
echo "converted: $(find "$work/out" -type f | wc -l) files"
