#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window under a real window manager (openbox on a virtual display): its
# outer size, frame included, is 720 x 300 and it stands in the screen's centre.
# Usage: frame_under_openbox.sh path/to/quorvel
set -euo pipefail

readonly ScreenWidth=1024 ScreenHeight=600 OuterWidth=720 OuterHeight=300
readonly Caption="Midi (SMF) to Syex"  # the caption of the stored type 0

if [[ "${1:-}" == --inside ]]; then
    work=$2
    openbox >/dev/null 2>&1 &
    wm=$!
    # openbox is ready once it names itself on the root window.
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    # libxkbcommon-x11, which Qt's X11 platform calls, hands strndup a bound
    # shorter than the string, which the sanitizer build's strict string
    # checks report; the fault is not ours, so those checks are off here.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0 \
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work" "$work/quorvel" >"$work/program.log" 2>&1 &
    app=$!
    want="${OuterWidth}x${OuterHeight}+$(((ScreenWidth - OuterWidth) / 2))+$(((ScreenHeight - OuterHeight) / 2))"
    seen="no window"
    # A machine busy with other tests may take a while to map the window.
    deadline=$((SECONDS + 45))
    while ((SECONDS < deadline)); do
        sleep 0.1
        if ! kill -0 "$app" 2>/dev/null; then
            seen="no window: the program ended first"
            break
        fi
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$Caption\"" | awk '{print $1}' | head -n1) || true
        [[ -n "$id" ]] || continue
        extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
        [[ -n "$extents" ]] || continue
        IFS=, read -r left right top bottom <<<"$extents"
        info=$(xwininfo -id "$id")
        x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
        y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
        w=$(awk '/Width:/ {print $2}' <<<"$info")
        h=$(awk '/Height:/ {print $2}' <<<"$info")
        seen="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
        # The window is placed again once the frame is known: wait for that.
        [[ "$seen" == "$want" ]] && break
    done
    kill "$app" "$wm" 2>/dev/null || true
    # A closed window writes its settings beside the program: the folder
    # goes only once that is done (or the program is stopped for good).
    for _ in $(seq 50); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    if [[ "$seen" == "$want" ]]; then
        echo "outer geometry $seen, as stored and centred"
        exit 0
    fi
    echo "outer geometry $seen, expected $want" >&2
    sed 's/^/program: /' "$work/program.log" >&2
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
