#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The send dialog under a real window manager (openbox on a virtual
# display), sending to a peer on a JACK dummy server: Return on the dialog
# presses Send, a screenshot is taken while the bytes go, and the peer gets
# every byte of the dump.
# Usage: send_dialog_under_openbox.sh path/to/send_dialog_window path/to/quorvel-jack-peer SHOT_FOLDER
set -euo pipefail

readonly Title="Send sysex to a synthesizer"
readonly DumpBytes=15000  # 30 messages of 500 bytes: about 5 s at a cable's rate

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"

# Waits up to $2 tenths of a second for the file $1 to hold the line $3.
wait_for_line() {
    for _ in $(seq "$2"); do
        grep -qxF "$3" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The bytes that have reached the peer so far.
peer_count() {
    local n
    n=$(cat "$work/peer.log.count" 2>/dev/null) || true
    echo "${n:-0}"
}

if [[ "${1:-}" == --inside ]]; then
    work=$2 program=$3 peer=$4 shots=$5
    start_window_manager
    # JACK frees a killed server's slot only when a server of the same name
    # starts: the name is the same on every run from this build folder.
    export JACK_DEFAULT_SERVER="quorvel-shot-$(printf %s "$program" | cksum | cut -d' ' -f1)" JACK_NO_AUDIO_RESERVATION=1
    unset JACK_START_SERVER
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 2048 >"$work/jackd.log" 2>&1 &
    jack=$!
    pids=("$WM" "$jack")
    cleanup() {
        for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
        wait 2>/dev/null || true
    }
    trap cleanup EXIT
    if ! jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >/dev/null 2>&1; then
        echo "SKIP: the JACK server (jackd -d dummy) did not start: $(cat "$work/jackd.log")"
        exit 77
    fi
    "$peer" synth "$work/peer.log" >"$work/peer.out" 2>"$work/peer.err" &
    peerPid=$!
    pids=("$peerPid" "${pids[@]}")
    wait_for_line "$work/peer.out" 100 ready || { echo "the peer did not start: $(cat "$work/peer.err")" >&2; exit 1; }

    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0 QT_QPA_PLATFORM=xcb \
        "$program" jack synth:in "$work/dump.syx" >"$work/program.out" 2>"$work/program.log" &
    app=$!
    pids=("$app" "${pids[@]}")
    wait_for_line "$work/program.out" 450 ready || { echo "no port chosen: $(cat "$work/program.log")" >&2; exit 1; }
    id=$(xdotool search --sync --name "^${Title}\$" | head -n1)
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    # Send is the dialog's default button.
    xdotool key --clearmodifiers Return
    for _ in $(seq 100); do
        (($(peer_count) > 1000)) && break
        sleep 0.1
    done
    if (($(peer_count) == 0)); then
        echo "Return on the dialog started no send" >&2
        sed 's/^/program: /' "$work/program.log" >&2
        exit 1
    fi
    sleep 1
    shot="$shots/send_dialog_sending.png"
    import -window root "$shot"
    echo "screenshot of the dialog while sending: $shot"
    for _ in $(seq 300); do
        (($(peer_count) >= DumpBytes)) && break
        sleep 0.1
    done
    kill -TERM "$peerPid"
    wait "$peerPid" || true
    # The peer's log: a line per event, "FRAME USECS HEX HEX ...".
    if ! tail -n +2 "$work/peer.log" | cut -d' ' -f3- | tr -s ' \n' '\n\n' | grep -v '^$' | tr -d '\n' |
        cmp -s - <(xxd -p -u "$work/dump.syx" | tr -d '\n'); then
        echo "the peer got $(peer_count) bytes, not the dump's $DumpBytes as they were" >&2
        exit 1
    fi
    echo "the peer got the dump's $DumpBytes bytes as they were"
    exit 0
fi

for tool in xvfb-run xauth openbox xprop xdotool import jackd jack_wait xxd; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/install-deps installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -c '
import sys
dump = b"".join(bytes([0xF0] + [(i + k) & 0x7F for k in range(498)] + [0xF7]) for i in range(30))
open(sys.argv[1], "wb").write(dump)' "$work/dump.syx"
mkdir -p "$3"
xvfb-run -a -s "-screen 0 1024x700x24" "$0" --inside "$work" "$1" "$2" "$3"
