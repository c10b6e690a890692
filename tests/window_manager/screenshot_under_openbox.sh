#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's picture for software centres: the program under openbox on a
# virtual display, taken without its frame once it is mapped, with the
# folders of a musician's dumps and Sysex To Midi chosen. The picture goes to OUT_PNG (the build
# folder); packaging/screenshots/quorvel-window.png, which the AppStream
# data names, is a copy of one made here. The test fails when the picture
# cannot be taken, is not the window's size or is of one colour only.
# Usage: screenshot_under_openbox.sh path/to/quorvel OUT_PNG
set -euo pipefail

readonly ScreenWidth=1024 ScreenHeight=600

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"

if [[ "${1:-}" == --inside ]]; then
    work=$2 out=$3
    start_window_manager
    start_program "$work"
    id=
    deadline=$((SECONDS + 45))
    while ((SECONDS < deadline)) && program_running; do
        sleep 0.2
        id=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -n1) || true
        [[ -n "$id" ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
        id=
    done
    status=1
    if [[ -n "$id" ]]; then
        # The window draws its contents after it is mapped and placed.
        sleep 1.5
        import -window "$id" "$out" && status=0
    else
        echo "no window of the program was mapped" >&2
        sed 's/^/program: /' "$PROGRAM_LOG" >&2
    fi
    kill "$WM" 2>/dev/null || true
    stop_program
    exit $status
fi

for tool in xvfb-run xauth openbox xprop xdotool import identify; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps installs it)"
        exit 77
    fi
done
program=$1 out=$2
mkdir -p "$(dirname "$out")"
rm -f "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/quorvel"
printf '[Directory]\r\nOpen=/home/musician/Sysex/Dumps\r\nSave=/home/musician/Sysex/MIDI\r\nConversionType=1\r\n' \
    >"$work/Quorvel.ini"
xvfb-run -a -s "-screen 0 ${ScreenWidth}x${ScreenHeight}x24" "$0" --inside "$work" "$out"
read -r width height spread < <(identify -format '%w %h %[fx:standard_deviation]\n' "$out")
echo "$out: ${width}x${height}, spread of grey $spread"
# The window is 720 x 300 with its frame; without it, a little less.
((width >= 600 && width <= 720 && height >= 240 && height <= 300)) ||
    { echo "the picture is ${width}x${height}, not the window's size" >&2; exit 1; }
awk -v s="$spread" 'BEGIN {exit !(s > 0.02)}' || { echo "the picture is of one colour only" >&2; exit 1; }
