#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The keyboard under a real window manager (openbox on a virtual display):
# Enter, Return and Space press the focused button, and the control that
# has the focus wears a frame that stands out from the window's blue
# (contrast 3:1 at least), measured on screenshots against the same window
# with no focus (another window active).
# Usage: keys_and_focus_under_openbox.sh path/to/quorvel screenshot-folder
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
readonly ScreenWidth=1024 ScreenHeight=600 LeastContrast=3.0

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Activates the window and waits until it has the keyboard, and a second
# more for the program to take that in: keys sent earlier may go nowhere.
take_focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    local focus
    for _ in $(seq 50); do
        focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
        # xwininfo names windows in hexadecimal, xdotool in decimal.
        ((focus == $1)) && break
        sleep 0.1
    done
    sleep 1
}

fresh_copy() {
    local work=$1
    rm -rf "$work"
    mkdir -p "$work"
    cp "$program" "$work/quorvel"
    printf '[Directory]\r\nConversionType=0\r\n' >"$work/Quorvel.ini"
}

# Presses KEY after TABS presses of Tab from the first control (the output
# folder) and checks what came of it: "ends" (the window closed) or
# "chooser" (the folder chooser opened).
press_case() {
    local name=$1 tabs=$2 key=$3 outcome=$4 work=$tmp/$1
    fresh_copy "$work"
    start_program "$work"
    wait_for_window "$StoredCaption" || { fail "$name: ${PROGRAM_LOG}: $(cat "$PROGRAM_LOG")"; return; }
    take_focus "$WINDOW"
    ((tabs == 0)) || xdotool key --delay 150 $(printf 'Tab %.0s' $(seq "$tabs"))
    sleep 0.5
    xdotool key "$key"
    # The chooser may take many seconds to open on a busy machine; that
    # nothing happens is seen after three.
    local seen=nothing tries=200
    [[ "$outcome" == nothing ]] && tries=30
    for _ in $(seq "$tries"); do
        sleep 0.1
        if ! program_running; then
            seen=ends
            break
        fi
        # grep -q would end the pipe early, and under pipefail xwininfo's broken
        # pipe would read as no chooser.
        if xwininfo -root -tree | grep -F '"Select Directory"' >/dev/null; then
            seen=chooser
            break
        fi
    done
    if [[ "$seen" == chooser ]]; then
        shot "$shots/keys-$name.png"
    elif [[ "$seen" != "$outcome" ]] && program_running; then
        shot "$shots/keys-$name-failed.png"
    fi
    stop_program
    if [[ "$seen" == "$outcome" ]]; then
        echo "$name: $key after $tabs Tab: $seen"
    else
        fail "$name: $key after $tabs Tab: $seen, expected $outcome"
    fi
}

# The controls in their tab order from the first, with their stored places
# in the window (x y width height); the radio item's place is the group's,
# as only the group's is stored.
readonly -a FocusStops=(
    "output-folder 17 77 625 24"
    "output-browse 643 77 57 25"
    "input-browse 643 30 57 25"
    "input-folder 17 30 625 24"
    "open-files 346 201 233 49"
    "close 598 201 75 49"
    "conversion-type 67 109 140 138"
)

focus_frames() {
    local work=$tmp/focus
    fresh_copy "$work"
    start_program "$work"
    wait_for_window "$StoredCaption" || { fail "focus: $(cat "$PROGRAM_LOG")"; return; }
    local main=$WINDOW
    client_geometry "$main"
    # The pointer off the window, so that no control shows it hovering.
    xdotool mousemove 0 0
    xmessage -geometry +0+0 "another window" 2>/dev/null &
    local other=$!
    wait_for_window "xmessage" || { fail "focus: no second window to take the focus"; return; }
    take_focus "$WINDOW"
    shot "$shots/focus-none.png"
    take_focus "$main"
    local stop name x y w h figure share pos dims left top width height
    for stop in "${FocusStops[@]}"; do
        read -r name x y w h <<<"$stop"
        # A busy machine may draw the focus late: a few looks, half a second apart.
        for _ in 1 2 3 4; do
            sleep 0.5
            shot "$shots/focus-$name.png"
            read -r figure share _ pos dims < <(/usr/bin/python3 "$here/measure.py" frame "$shots/focus-none.png" \
                "$shots/focus-$name.png" "$GX" "$GY" "$GW" "$GH" $((GX + 5)) $((GY + 5)))
            awk -v f="$figure" -v least="$LeastContrast" 'BEGIN { exit !(f >= least) }' && break
        done
        echo "focus frame of $name: contrast $figure:1 against the blue, on $share of its edge, at $pos $dims"
        if ! awk -v f="$figure" -v s="$share" -v least="$LeastContrast" 'BEGIN { exit !(f >= least && s >= 0.9) }'; then
            fail "$name: focus frame at contrast $figure:1 on $share of its edge, expected $LeastContrast:1 on all of it"
        fi
        # The mark stands around this control: it keeps within a few pixels
        # of the control's place and is more than a dot.
        IFS=, read -r left top <<<"${pos:-0,0}"
        IFS=x read -r width height <<<"${dims:-0x0}"
        if ((left < x - 3 || top < y - 3 || left + width > x + w + 3 || top + height > y + h + 3 ||
            width < 10 || height < 10)); then
            fail "$name: focus mark at $left,$top ${width}x$height, not around the control at $x,$y ${w}x$h"
        fi
        xdotool key Tab
    done
    kill "$other" 2>/dev/null || true
    stop_program
}

if [[ "${1:-}" == --inside ]]; then
    program=$2 shots=$3 tmp=$4
    start_window_manager
    # name, Tab presses from the first control, key, what comes of it
    press_case return-on-close 5 Return ends
    press_case keypad-enter-on-close 5 KP_Enter ends
    press_case space-on-close 5 space ends
    press_case return-on-output-browse 1 Return chooser
    press_case return-on-input-browse 2 Return chooser
    press_case space-on-input-browse 2 space chooser
    # Enter in a folder box presses nothing.
    press_case return-in-output-folder 0 Return nothing
    focus_frames
    kill "$WM" 2>/dev/null || true
    ((failures == 0)) || exit 1
    exit 0
fi

require_tools xvfb-run xauth openbox xprop xwininfo xdotool xmessage import /usr/bin/python3
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    [[ -n "${CI:-}" ]] && { echo "FAIL: python3-pil is missing, and CI is set" >&2; exit 1; }
    echo "SKIP: python3-pil is missing (scripts/install-deps installs it)"
    exit 77
fi
shots=$2
mkdir -p "$shots"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xvfb-run -a -s "-screen 0 ${ScreenWidth}x${ScreenHeight}x24" "$0" --inside "$(realpath "$1")" "$(realpath "$shots")" "$tmp"
