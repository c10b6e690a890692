#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window under a real window manager (openbox on a virtual display), as a
# user meets it: `quorvel FILE FILE FILE` converts the three files and opens
# the run report with three rows; a right click on the window's background
# opens its menu, each shortcut opens its window, and so do --check, --send
# and --receive. Screenshots go to the folder given, for a person to look at.
# Usage: run_report_under_openbox.sh path/to/quorvel screenshot-folder
set -euo pipefail

readonly ScreenWidth=1024 ScreenHeight=600
readonly Caption="Sysex to Text"  # the caption of the stored type 2

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"

fail() {
    echo "$*" >&2
    [[ -n "${work:-}" && -f "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

# The id of the visible window whose title matches, within 20 s; empty when none.
window_named() {
    local deadline=$((SECONDS + 20)) id
    while ((SECONDS < deadline)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# Waits until no visible window's title matches.
window_gone() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}

if [[ "${1:-}" == --inside ]]; then
    work=$2 shots=$3
    start_window_manager
    cd "$work/in"
    start_program "$work" -- a.syx b.syx c.syx
    trap 'kill "$APP" "$WM" 2>/dev/null || true' EXIT

    report=$(window_named "^Quorvel run report: 3 of 3 converted$") ||
        fail "no run report saying \"3 of 3 converted\" after quorvel a.syx b.syx c.syx"
    sleep 0.5
    import -window root "$shots/run_report.png"
    for name in a b c; do
        [[ -s "$work/out/$name.TXT" ]] || fail "out/$name.TXT was not written"
    done
    grep -q "^F0 43 10 4C 00 00 7E 00 F7" "$work/out/a.TXT" || fail "out/a.TXT is not the dump as text"
    xdotool windowactivate --sync "$report" key Escape
    window_gone "^Quorvel run report" || fail "Esc did not close the run report"

    main=$(window_named "^$Caption$") || fail "no main window captioned \"$Caption\""
    # A place of the background below the buttons: the menu, then its first entry.
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 420 262 click 3
    sleep 1
    import -window root "$shots/context_menu.png"
    xdotool key Down Return
    check=$(window_named "^Check sysex files$") || fail "the menu's first entry did not open the check window"
    xdotool windowactivate --sync "$check" key Escape
    window_gone "^Check sysex files$" || fail "Esc did not close the check window"

    for pair in "ctrl+k:Check sysex files" "ctrl+m:Send sysex to a synthesizer" \
                "ctrl+r:Receive sysex from a synthesizer" "ctrl+l:Quorvel run report.*" "F1:Quorvel help"; do
        keys=${pair%%:*} title=${pair#*:}
        xdotool windowactivate --sync "$main"
        xdotool key "$keys"
        opened=$(window_named "^$title$") || fail "$keys did not open \"$title\""
        echo "$keys opened \"$title\""
        xdotool windowactivate --sync "$opened" key Escape
        window_gone "^$title$" || fail "Esc did not close \"$title\""
    done
    import -window root "$shots/after_shortcuts.png"
    echo "the run report, the menu and every shortcut opened their windows"
    kill "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true

    # Closing the main window ends the program, the report open or not.
    start_program "$work" -- a.syx
    window_named "^Quorvel run report: 1 of 1 converted$" >/dev/null || fail "no run report for quorvel a.syx"
    main=$(window_named "^$Caption$") || fail "no main window captioned \"$Caption\""
    xdotool windowactivate --sync "$main" key alt+F4
    for _ in $(seq 100); do
        program_running || break
        sleep 0.1
    done
    program_running && fail "the program goes on after its main window was closed"
    wait "$APP" 2>/dev/null || true

    # The options the desktop entry's actions call, each opening its window.
    for pair in "--check a.syx:Check sysex files" "--send a.syx:Send sysex to a synthesizer" \
                "--receive:Receive sysex from a synthesizer"; do
        args=${pair%%:*} title=${pair#*:}
        # shellcheck disable=SC2086 # the option and its file are two words
        start_program "$work" -- $args
        window_named "^$title$" >/dev/null || fail "quorvel $args did not open \"$title\""
        echo "quorvel $args opened \"$title\""
        kill "$APP" 2>/dev/null || true
        wait "$APP" 2>/dev/null || true
    done
    exit 0
fi

require_tools xvfb-run xauth openbox xprop xdotool import
shots=${2:-.}
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/quorvel"
mkdir "$work/in" "$work/out"
# F0 43 10 4C 00 00 7E 00 F7: an XG parameter change, one in each file.
for name in a b c; do printf '\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7' >"$work/in/$name.syx"; done
printf '[Directory]\r\nConversionType=2\r\nSave=%s\r\nOpen=%s\r\n' "$work/out" "$work/in" >"$work/Quorvel.ini"
xvfb-run -a -s "-screen 0 ${ScreenWidth}x${ScreenHeight}x24" "$0" --inside "$work" "$(cd "$shots" && pwd)"
