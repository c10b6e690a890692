#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window under a real window manager (openbox on a virtual display): its
# outer size, frame included, is 720 x 300 and it stands in the screen's centre.
# Usage: frame_under_openbox.sh path/to/quorvel
set -euo pipefail

readonly ScreenWidth=1024 ScreenHeight=600 OuterWidth=720 OuterHeight=300

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"

if [[ "${1:-}" == --inside ]]; then
    work=$2
    start_window_manager
    start_program "$work"
    want="${OuterWidth}x${OuterHeight}+$(((ScreenWidth - OuterWidth) / 2))+$(((ScreenHeight - OuterHeight) / 2))"
    seen="no window"
    # A machine busy with other tests may take a while to map the window.
    deadline=$((SECONDS + 45))
    while ((SECONDS < deadline)); do
        sleep 0.1
        if ! program_running; then
            seen="no window: the program ended first"
            break
        fi
        id=$(window_by_caption "$StoredCaption") || true
        [[ -n "$id" ]] || continue
        xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' >/dev/null || continue
        frame_geometry "$id"
        seen="${FW}x${FH}+$FX+$FY"
        # The window is placed again once the frame is known: wait for that.
        [[ "$seen" == "$want" ]] && break
    done
    kill "$WM" 2>/dev/null || true
    stop_program
    if [[ "$seen" == "$want" ]]; then
        echo "outer geometry $seen, as stored and centred"
        exit 0
    fi
    echo "outer geometry $seen, expected $want" >&2
    sed 's/^/program: /' "$PROGRAM_LOG" >&2
    exit 1
fi

for tool in xvfb-run xauth openbox xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of its own, so that its settings file is written beside it, here.
cp "$1" "$work/quorvel"
printf '[Directory]\r\nConversionType=0\r\n' >"$work/Quorvel.ini"
xvfb-run -a -s "-screen 0 ${ScreenWidth}x${ScreenHeight}x24" "$0" --inside "$work"
