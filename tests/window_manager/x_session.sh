# SPDX-License-Identifier: MIT
# Shared steps of the scripts that try the window under openbox on a virtual
# display, as a user meets it: sourced, not run.
#   require_tools TOOL...      skip (77) unless every tool is there; under CI a
#                              missing tool fails instead, so a set-up that
#                              lost one is noticed
#   start_window_manager       openbox, waited for until it is ready
#   start_program WORK [VAR=VALUE...] [-- ARG...]
#                              the copy WORK/quorvel, its log in WORK
#   window_by_caption CAPTION  the id of a window so captioned, or nothing
#   wait_for_window CAPTION    sets WINDOW to the window's id
#   client_geometry ID         sets GX GY GW GH, the inside of the window
#   frame_geometry ID          sets FX FY FW FH, the window with its frame
#   stop_program               ends the program and waits until it is gone
#   shot PATH                  the whole screen as a PNG

readonly StoredCaption="Midi (SMF) to Syex"  # the caption of the stored type 0

require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            if [[ -n "${CI:-}" ]]; then
                echo "FAIL: $tool is missing, and CI is set (scripts/install-deps installs it)" >&2
                exit 1
            fi
            echo "SKIP: $tool is missing (scripts/install-deps installs it)"
            exit 77
        fi
    done
}

start_window_manager() {
    openbox >/dev/null 2>&1 &
    WM=$!
    # openbox is ready once it names itself on the root window.
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
}

start_program() {
    local work=$1 vars=()
    shift
    while (($#)) && [[ "$1" != -- ]]; do
        vars+=("$1")
        shift
    done
    (($#)) && shift
    # libxkbcommon-x11, which Qt's X11 platform calls, hands strndup a bound
    # shorter than the string, which the sanitizer build's strict string
    # checks report; the fault is not ours, so those checks are off here.
    env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work" "${vars[@]}" "$work/quorvel" "$@" >>"$work/program.log" 2>&1 &
    APP=$!
    PROGRAM_LOG=$work/program.log
}

program_running() { kill -0 "$APP" 2>/dev/null; }

window_by_caption() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n1
}

# Waits until the window is mapped, framed and placed for good: its frame
# is known and its place has not changed for half a second.
wait_for_window() {
    local caption=$1 id extents last="" now stable=0
    WINDOW=""
    # A machine busy with other tests may take a while to map the window.
    local deadline=$((SECONDS + 45))
    while ((SECONDS < deadline)); do
        sleep 0.1
        program_running || { echo "the program ended before its window showed" >&2; return 1; }
        id=$(window_by_caption "$caption") || true
        [[ -n "$id" ]] || continue
        extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
        [[ -n "$extents" ]] || continue
        now=$(xwininfo -id "$id" | awk '/Absolute|Width:|Height:/ {print $NF}' | tr '\n' ' ')
        if [[ "$now" == "$last" ]]; then
            stable=$((stable + 1))
        else
            stable=0
            last=$now
        fi
        if ((stable >= 5)); then
            WINDOW=$id
            return 0
        fi
    done
    echo "no window \"$caption\" within 45 s" >&2
    return 1
}

client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    GX=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    GY=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    GW=$(awk '/Width:/ {print $2}' <<<"$info")
    GH=$(awk '/Height:/ {print $2}' <<<"$info")
}

frame_geometry() {
    local extents left right top bottom
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    client_geometry "$1"
    FX=$((GX - left)) FY=$((GY - top)) FW=$((GW + left + right)) FH=$((GH + top + bottom))
}

stop_program() {
    kill "$APP" 2>/dev/null || true
    # A closed window writes its settings beside the program: the folder
    # goes only once that is done (or the program is stopped for good).
    for _ in $(seq 50); do
        program_running || break
        sleep 0.1
    done
    kill -KILL "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true
}

shot() { import -window root "$1"; }
