#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window under a dark and a light desktop theme (GTK's Adwaita through
# Qt's GTK platform theme, openbox on a virtual display): every text keeps a
# contrast of 4.5:1 against its face and the radio items' circles and dot
# stay visible (3:1), measured on screenshots.
# Usage: theme_contrast_under_openbox.sh path/to/quorvel screenshot-folder
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
readonly ScreenWidth=1024 ScreenHeight=600 TextContrast=4.5 MarkContrast=3.0
# Type 4 shows every hint of the window.
readonly Caption="Text to Midi (SMF)"

# The texts of the window, each by a rectangle of its face inside its
# control (x y width height in the window), clear of the control's rim.
readonly -a Texts=(
    "input-label 16 6 104 20"
    "output-label 17 56 116 20"
    "input-folder 20 33 200 18"
    "output-folder 20 80 200 18"
    "input-browse 646 33 51 19"
    "output-browse 646 80 51 19"
    "group-title 70 109 95 14"
    "radio-items 95 127 105 115"
    "warning 222 112 378 16"
    "warning-second-line 223 129 432 16"
    "mix-hint 222 149 250 16"
    "midi-examples 222 167 118 50"
    "open-files 350 205 225 41"
    "close 628 212 42 25"
    "donate 615 164 75 18"
)
# The radio items stand 23 pixels apart from 126 down; the fifth is checked.
readonly ItemLeft=75 FirstItemTop=126 ItemPitch=23 Checked=4

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

at_least() { awk -v f="$1" -v least="$2" 'BEGIN { exit !(f >= least) }'; }

# Measures one screenshot; what falls short is listed in WEAK.
measure_picture() {
    local name=$1 picture=$2 text label x y w h figure item top
    WEAK=()
    for text in "${Texts[@]}"; do
        read -r label x y w h <<<"$text"
        figure=$(/usr/bin/python3 "$here/measure.py" text "$picture" $((GX + x)) $((GY + y)) "$w" "$h")
        echo "$name: $label: contrast ${figure/ /:1 on }"
        at_least "${figure%% *}" "$TextContrast" || WEAK+=("$name: $label at ${figure%% *}:1, expected $TextContrast:1")
    done
    for item in 0 $Checked; do
        top=$((FirstItemTop + item * ItemPitch))
        figure=$(/usr/bin/python3 "$here/measure.py" text "$picture" $((GX + ItemLeft - 1)) $((GY + top + 2)) 18 19)
        echo "$name: radio circle $item against the blue: ${figure/ /:1 on }"
        at_least "${figure%% *}" "$MarkContrast" || WEAK+=("$name: radio circle $item at ${figure%% *}:1")
    done
    figure=$(/usr/bin/python3 "$here/measure.py" dot "$picture" $((GX + ItemLeft)) \
        $((GY + FirstItemTop + Checked * ItemPitch + 3)) $((GX + ItemLeft)) $((GY + FirstItemTop + 3)) 16)
    echo "$name: radio dot against its circle: $figure:1"
    at_least "$figure" "$MarkContrast" || WEAK+=("$name: radio dot at $figure:1, expected $MarkContrast:1")
}

theme_case() {
    local name=$1 theme=$2 work=$tmp/$1
    mkdir -p "$work"
    cp "$program" "$work/quorvel"
    printf '[Directory]\r\nConversionType=4\r\n' >"$work/Quorvel.ini"
    start_program "$work" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME="$theme"
    wait_for_window "$Caption" || { fail "$name: $(cat "$PROGRAM_LOG")"; return; }
    client_geometry "$WINDOW"
    xdotool mousemove 0 0
    local picture=$shots/theme-$name.png attempt weak
    # A busy machine may draw the window late: up to three looks, two
    # seconds apart; the last one counts.
    for attempt in 1 2 3; do
        sleep $((attempt == 1 ? 1 : 2))
        shot "$picture"
        measure_picture "$name" "$picture"
        ((${#WEAK[@]} == 0)) && break
    done
    stop_program
    for weak in "${WEAK[@]}"; do fail "$weak"; done
}

if [[ "${1:-}" == --inside ]]; then
    program=$2 shots=$3 tmp=$4
    start_window_manager
    theme_case dark Adwaita:dark
    theme_case light Adwaita
    kill "$WM" 2>/dev/null || true
    ((failures == 0)) || exit 1
    exit 0
fi

require_tools xvfb-run xauth openbox xprop xwininfo xdotool import /usr/bin/python3
missing=""
/usr/bin/python3 -c 'import PIL' 2>/dev/null || missing="python3-pil"
compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null || missing="qt6-gtk-platformtheme"
if [[ -n "$missing" ]]; then
    [[ -n "${CI:-}" ]] && { echo "FAIL: $missing is missing, and CI is set" >&2; exit 1; }
    echo "SKIP: $missing is missing (scripts/install-deps installs it)"
    exit 77
fi
shots=$2
mkdir -p "$shots"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xvfb-run -a -s "-screen 0 ${ScreenWidth}x${ScreenHeight}x24" "$0" --inside "$(realpath "$1")" "$(realpath "$shots")" "$tmp"
