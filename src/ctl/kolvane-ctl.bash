# bash completion for kolvane-ctl: commands, their names and options, and --port's devices.
_kolvane_ctl() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="status wave freq amp offset filter recall save sweep ports find serve"
    local options="--port --timeout --json --verify --trace --help --version"
    case "$prev" in
        wave)
            COMPREPLY=($(compgen -W "sinus sine triangle saw saw-inv square video serial serial-inv" -- "$cur"))
            return ;;
        filter)
            COMPREPLY=($(compgen -W "none 100k 8k 600" -- "$cur"))
            return ;;
        recall|save)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8" -- "$cur"))
            return ;;
        --port)
            COMPREPLY=($(compgen -W "$(seq 1 20)" -- "$cur") $(compgen -f -- "${cur:-/dev/tty}"))
            return ;;
        --timeout|--steps|--step|--dwell|--listen|freq|amp|offset)
            return ;;
    esac
    # Inside a sweep its own options come first.
    local i
    for ((i = COMP_CWORD - 1; i > 0; i--)); do
        case "${COMP_WORDS[i]}" in
            sweep)
                commands=${commands% serve}  # serve stands alone
                if ((COMP_CWORD - i > 2)); then
                    options="--steps --step --log --dwell $options"
                fi
                break ;;
            serve)
                options="--listen $options"
                break ;;
            status|wave|freq|amp|offset|filter|recall|save|ports|find)
                commands=${commands% serve}
                break ;;
        esac
    done
    COMPREPLY=($(compgen -W "$commands $options" -- "$cur"))
}
complete -F _kolvane_ctl kolvane-ctl
