# SPDX-License-Identifier: MIT
# bash completion for kolvane-ctl: the program itself says what may come next (kolvane-ctl
# --complete), so the commands, their arguments and --port's numbers and devices are its own.
_kolvane_ctl() {
    local cur words cword
    # Device paths hold ':' and '=' (by-path links, --port=...): not word breaks here.
    if declare -F _init_completion >/dev/null; then
        _init_completion -n =: || return
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
    fi
    local IFS=$'\n'
    COMPREPLY=($("${words[0]}" --complete -- "${words[@]:1:cword}" 2>/dev/null))
    if declare -F __ltrim_colon_completions >/dev/null; then
        __ltrim_colon_completions "$cur"
    fi
}
complete -F _kolvane_ctl kolvane-ctl
