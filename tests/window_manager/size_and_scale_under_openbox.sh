#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window on a screen too small for it at the scale asked for
# (QT_SCALE_FACTOR=2 on 1280 x 800, where its 720 x 300 would need 1440 x
# 600): it opens whole on the screen, frame and both Browse buttons
# included, and at 1x it keeps its stored size; at every scale it can be
# neither maximised nor resized.
# Usage: size_and_scale_under_openbox.sh path/to/quorvel screenshot-folder
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# On a screen of width x height at the scale given, the window with its
# frame lies on the screen; its inside keeps the stored proportion of
# 720 x 300 (so nothing of it is cut off, only drawn smaller), up to a few
# pixels of frame rounding.
scale_case() {
    local name=$1 width=$2 height=$3 scale=$4 work=$tmp/$1
    mkdir -p "$work"
    cp "$program" "$work/quorvel"
    printf '[Directory]\r\nConversionType=0\r\n' >"$work/Quorvel.ini"
    start_program "$work" QT_SCALE_FACTOR="$scale"
    if ! wait_for_window "$StoredCaption"; then
        fail "$name: $(cat "$PROGRAM_LOG")"
        return
    fi
    frame_geometry "$WINDOW"
    shot "$shots/scale-$name.png"
    # Its size is its own: the window manager offers neither to maximise it
    # nor to resize it, and a resize asked for all the same is refused.
    local actions before=$FW,$FH
    actions=$(xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS)
    if grep -qE '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$actions"; then
        fail "$name: the window may be maximised or resized: $actions"
    fi
    xdotool windowsize "$WINDOW" 400 180
    sleep 0.5
    frame_geometry "$WINDOW"
    [[ "$FW,$FH" == "$before" ]] || fail "$name: shrunk to ${FW}x$FH from ${before/,/x}"
    stop_program
    echo "$name: QT_SCALE_FACTOR=$scale on ${width}x$height: window ${FW}x$FH+$FX+$FY"
    if ((FX < 0 || FY < 0 || FX + FW > width || FY + FH > height)); then
        fail "$name: the window ${FW}x$FH+$FX+$FY runs off the ${width}x$height screen"
    fi
    # Its outer size at 1x is the stored 720 x 300: at any scale it keeps
    # that shape, within the frame's rounding.
    if ((FW * 300 < FH * 720 - 40 * 300 || FW * 300 > FH * 720 + 40 * 300)); then
        fail "$name: the window ${FW}x$FH is not the stored 720 x 300 scaled"
    fi
}

if [[ "${1:-}" == --inside ]]; then
    program=$2 shots=$3 tmp=$4 name=$5 width=$6 height=$7 scale=$8
    start_window_manager
    scale_case "$name" "$width" "$height" "$scale"
    kill "$WM" 2>/dev/null || true
    ((failures == 0)) || exit 1
    exit 0
fi

require_tools xvfb-run xauth openbox xprop xwininfo xdotool import
shots=$2
mkdir -p "$shots"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
# name, screen width and height, QT_SCALE_FACTOR
while read -r name width height scale; do
    xvfb-run -a -s "-screen 0 ${width}x${height}x24" "$0" --inside "$(realpath "$1")" "$(realpath "$shots")" "$tmp" \
        "$name" "$width" "$height" "$scale" || status=1
done <<'CASES'
double-on-1280x800 1280 800 2
one-and-a-half-on-1024x600 1024 600 1.5
triple-on-1920x1080 1920 1080 3
single-on-1024x600 1024 600 1
CASES
exit "$status"
