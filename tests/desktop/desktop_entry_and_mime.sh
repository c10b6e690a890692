#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry and the MIME package as a desktop reads them, installed
# into a data folder of their own: the entry is valid, hands its files to
# the program and offers its two actions; .syx dumps are audio/x-sysex by
# name and by their first byte, and the desktop offers Quorvel to open them
# and MIDI files.
# Usage: desktop_entry_and_mime.sh path/to/packaging
set -euo pipefail

packaging=$1
for tool in desktop-file-validate update-mime-database update-desktop-database gio; do
    if ! command -v "$tool" >/dev/null; then
        [[ -n "${CI:-}" ]] && { echo "FAIL: $tool is missing, and CI is set" >&2; exit 1; }
        echo "SKIP: $tool is missing (scripts/install-deps installs it)"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

entry=$packaging/quorvel.desktop
if ! report=$(desktop-file-validate "$entry" 2>&1) || [[ -n "$report" ]]; then
    fail "desktop-file-validate: $report"
fi

# The value of KEY in GROUP of the entry.
value() {
    awk -v group="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == group) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$entry"
}
# group, key, value expected
while IFS='|' read -r group key expected; do
    seen=$(value "$group" "$key")
    [[ "$seen" == "$expected" ]] || fail "[$group] $key=$seen, expected $expected"
done <<'KEYS'
Desktop Entry|Exec|quorvel %F
Desktop Entry|MimeType|audio/midi;audio/x-midi;audio/x-sysex;
Desktop Entry|Actions|send;check;
Desktop Action send|Name|Send sysex to a synthesizer
Desktop Action send|Exec|quorvel --send
Desktop Action check|Name|Check sysex files
Desktop Action check|Exec|quorvel --check
KEYS

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/mime/packages" "$data/applications" "$data/files" "$data/bin"
export XDG_DATA_HOME=$data XDG_DATA_DIRS=$data:/usr/share
# The desktop offers an entry only when its program is on the PATH.
printf '#!/bin/sh\n' >"$data/bin/quorvel"
chmod +x "$data/bin/quorvel"
export PATH=$data/bin:$PATH
# As packaging/CMakeLists.txt installs it.
cp "$packaging/quorvel-mime.xml" "$data/mime/packages/quorvel.xml"
cp "$entry" "$data/applications/"
update-mime-database "$data/mime"
update-desktop-database "$data/applications"
printf '\xf0\x41\x10\x42\x12\x40\x00\x7f\x00\x41\xf7' >"$data/files/tone.syx"
cp "$data/files/tone.syx" "$data/files/BANK.SYX"
cp "$data/files/tone.syx" "$data/files/dump-without-extension"
printf 'F0 41 10 42 12 40 00 7F 00 41 F7\n' >"$data/files/hex.txt"
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x04\x00\xff\x2f\x00' >"$data/files/song.mid"

# file, type expected
while read -r file expected; do
    seen=$(gio info -a standard::content-type "$data/files/$file" | sed -n 's/.*standard::content-type: //p')
    if [[ "$seen" == "$expected" ]]; then
        echo "$file: $seen"
    else
        fail "$file is $seen, expected $expected"
    fi
done <<'FILES'
tone.syx audio/x-sysex
BANK.SYX audio/x-sysex
dump-without-extension audio/x-sysex
hex.txt text/plain
song.mid audio/midi
FILES

for type in audio/x-sysex audio/midi; do
    handlers=$(gio mime "$type" 2>&1 || true)
    if grep -q 'quorvel.desktop' <<<"$handlers"; then
        echo "$type opens with quorvel.desktop"
    else
        fail "the desktop does not offer Quorvel for $type: $handlers"
    fi
done
((failures == 0))
