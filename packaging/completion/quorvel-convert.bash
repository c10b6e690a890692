# SPDX-License-Identifier: MIT
# bash completion for quorvel-convert: options, conversion types, files by
# the type's extension, and MIDI port names from --list-ports.

# The five conversion types, as the program's table names them.
_quorvel_convert_types="midi-to-sysex sysex-to-midi sysex-to-text text-to-sysex text-to-midi"

# The extensions (lower case) of what a type reads; without a type, every
# form the check and the send take.
_quorvel_convert_extensions() {
    case $1 in
        midi-to-sysex | 0) echo "mid midi rmi" ;;
        sysex-to-midi | 1 | sysex-to-text | 2) echo "syx" ;;
        text-to-sysex | 3 | text-to-midi | 4) echo "txt" ;;
        *) echo "syx mid midi rmi txt" ;;
    esac
}

# Adds to COMPREPLY the folders and the files under $1 whose extension is
# one of $2, in any letter case.
_quorvel_convert_files() {
    local cur=$1 extensions=" $2 " path ext
    local IFS=$'\n'
    for path in $(compgen -f -- "$cur"); do
        if [[ -d $path ]]; then
            COMPREPLY+=("$path/")
            continue
        fi
        ext=${path##*.}
        [[ $path == *.* && $extensions == *" ${ext,,} "* ]] && COMPREPLY+=("$path")
    done
}

# Adds the ports of one direction ("input" or "output") that start with $2,
# names and numbers, as `quorvel-convert --list-ports` prints them.
_quorvel_convert_ports() {
    local program=$1 direction=$2 cur=$3 api=$4 line name
    # The name as typed, its quoting taken off: Midi\ Through, "Midi Through.
    local typed=${cur//\\ / }
    typed=${typed#[\"\']}
    local -a list=(--list-ports)
    [[ -n $api ]] && list+=(--midi-api "$api")
    local IFS=$'\n'
    for line in $("$program" "${list[@]}" 2>/dev/null); do
        [[ $line == "$direction "[0-9]*": "* ]] || continue
        name=${line#*: }
        if [[ $name == "$typed"* ]]; then
            COMPREPLY+=("$name")
        fi
    done
    # bash splits words at colons: what goes back replaces only the part of
    # the name after the last one typed.
    if [[ $typed == *:* && $COMP_WORDBREAKS == *:* ]]; then
        local prefix=${typed%"${typed##*:}"} i
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=${COMPREPLY[i]#"$prefix"}; done
    fi
}

_quorvel_convert() {
    COMPREPLY=()
    local program=${COMP_WORDS[0]} cur prev i word type="" api=""
    # bash splits a word at its colons ("DX7:in" comes as DX7, :, in): the
    # pieces are glued back, so that a port name is one word.
    local -a words=()
    for ((i = 1; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((${#words[@]} > 0)) && [[ $COMP_WORDBREAKS == *:* ]] &&
            [[ $word == : || (-n $word && ${words[-1]} == *:) ]]; then
            words[-1]+=$word
        else
            words+=("$word")
        fi
    done
    cur=${words[-1]}
    unset 'words[-1]'
    prev=""
    ((${#words[@]} > 0)) && prev=${words[-1]}
    for ((i = 0; i < ${#words[@]}; i++)); do
        case ${words[i]} in
            -t | --type) type=${words[i + 1]:-} ;;
            --type=*) type=${words[i]#--type=} ;;
            --midi-api) api=${words[i + 1]:-} ;;
        esac
    done

    case $prev in
        -t | --type)
            COMPREPLY=($(compgen -W "$_quorvel_convert_types" -- "$cur"))
            return
            ;;
        --midi-api)
            local systems
            systems=$("$program" --help 2>/dev/null | sed -n 's/.*MIDI system to use: \([^(]*\)(.*/\1/p' | tr -d ',')
            COMPREPLY=($(compgen -W "${systems:-alsa jack}" -- "$cur"))
            return
            ;;
        --send | --request-port)
            _quorvel_convert_ports "$program" output "$cur" "$api"
            return
            ;;
        --receive)
            _quorvel_convert_ports "$program" input "$cur" "$api"
            return
            ;;
        -o | --output-dir | -i | --input-dir | --duplicates)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --request | --join)
            _quorvel_convert_files "$cur" "$(_quorvel_convert_extensions "")"
            return
            ;;
        --pause-ms | --rate | --packet | --idle-ms | --timeout | --file-gap-ms | --pace)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        # The options of the program at hand, so that new ones complete too.
        local options
        options=$("$program" --help 2>/dev/null | sed -nE 's/^ +(-[-a-zA-Z0-9,]+).*/\1/p' | tr ',' '\n')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _quorvel_convert_files "$cur" "$(_quorvel_convert_extensions "$type")"
}

complete -o filenames -F _quorvel_convert quorvel-convert
