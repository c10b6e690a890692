#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of quorvel-convert, sourced into this shell and asked
# as bash asks it: COMP_WORDS split at blanks and colons, the answer in
# COMPREPLY. A stand-in for the program on PATH answers --list-ports with
# known ports and hands everything else to the real one.
# Usage: completion_test.sh COMPLETION PROGRAM TYPES_TABLE
set -u
completion=$1 program=$2 table=$3
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/files/sub"
cat >"$work/bin/quorvel-convert" <<FAKE
#!/usr/bin/env bash
if [[ \$1 == --list-ports ]]; then
    printf '%s\n' 'input 0: DX7:out' 'input 1: Midi Through:Port 0' 'output 0: DX7:in' 'output 1: Midi Through:Port 0'
    exit 0
fi
exec "$program" "\$@"
FAKE
chmod +x "$work/bin/quorvel-convert"
PATH=$work/bin:$PATH
touch "$work/files/"{a.syx,B.SYX,c.mid,D.Mid,e.txt,f.bin}

# shellcheck source=/dev/null
source "$completion"

# ask EXPECTED WORD... : the last word is the one being completed.
ask() {
    local expected=$1
    shift
    COMP_WORDS=(quorvel-convert "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quorvel_convert quorvel-convert
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd'|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: completing '$*': got '$got', expected '$expected'"
        failed=1
    fi
}

# The types are those of the program's table.
table_types=$(sed -n 's/.*\.cliName = "\([^"]*\)".*/\1/p' "$table" | sort | paste -sd'|')
[[ -n $table_types ]] || { echo "FAIL: no types read from $table"; failed=1; }
ask "$table_types" --type ''
ask "$table_types" -t ''
ask 'text-to-midi|text-to-sysex' --check -t text

cd "$work/files" || exit 1
ask 'B.SYX|a.syx|sub/' -t sysex-to-midi ''
ask 'B.SYX|a.syx|sub/' --type sysex-to-text ''
ask 'D.Mid|c.mid|sub/' -t midi-to-sysex ''
ask 'e.txt|sub/' -t 4 ''
ask 'B.SYX|D.Mid|a.syx|c.mid|e.txt|sub/' --check ''
ask 'c.mid' -t 0 c

ask 'DX7:in|Midi Through:Port 0' --send ''
ask 'DX7:out|Midi Through:Port 0' --receive ''
# "DX7:" arrives as DX7 and a colon, Midi\ Through:P as three words; the
# answer replaces only what follows the last colon.
ask 'in' --send DX7 :
ask 'in' --send DX7 : i
ask 'Port 0' --receive 'Midi\ Through' : P
ask 'Port 0' --receive '"Midi Through' : P
ask 'DX7:in|Midi Through:Port 0' --receive DX7:out --request-port ''

ask '--request|--request-port' --req
ask '--list-ports' --list-p
ask '' --rate ''

exit $failed
