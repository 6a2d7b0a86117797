#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The completion of kolvane-ctl in bash, zsh and fish, word by word, with the built program as
# the one that says what comes next: what each offers after each kind of word.
# completion_test.sh PROGRAM BASH_FILE ZSH_FILE FISH_FILE
set -u
program=$1 bash_file=$2 zsh_file=$3 fish_file=$4
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Every port number names a file of the test's, one of them there: no device of the machine
# is named by a number, and only that file is a present device under $home.
mkdir -p "$home/Brevkon" "$home/bin"
touch "$home/gen"
{
    echo "[Ports]"
    for n in $(seq 1 20); do
        if ((n == 3)); then echo "COM3=$home/gen"; else echo "COM$n=$home/absent$n"; fi
    done
} > "$home/Brevkon/kolvane.conf"
export XDG_CONFIG_HOME=$home
ln -s "$program" "$home/bin/kolvane-ctl"
export PATH="$home/bin:$PATH"
cd "$home" || exit 1  # no file of the caller's among what is offered

fails=0
check() {  # check SHELL "WORDS..." "OFFERED" "GOT"
    if [[ "$4" != "$3" ]]; then
        echo "$1, after '$2': offered '$4', expected '$3'"
        fails=$((fails + 1))
    fi
}

source "$bash_file"
in_bash() {
    read -r -a COMP_WORDS <<< "$1"
    [[ "$1" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kolvane_ctl
    echo "${COMPREPLY[*]}"
}
# zsh's compadd is a builtin of the completion system; a function of the name shows what is added.
in_zsh() {
    zsh -f -c 'compadd() { shift 2; print -rn -- "$*" }
               words=(${=1}); [[ $1 == *" " ]] && words+=("")
               CURRENT=${#words}; source $2' zsh "$1" "$zsh_file"
}
in_fish() {
    fish --no-config -c "source $fish_file; complete -C '$1'" | cut -f1 | tr '\n' ' ' | sed 's/ $//'
}

expect() {  # expect "WORDS..." "OFFERED"
    check bash "$1" "$2" "$(in_bash "$1")"
    if command -v zsh >/dev/null; then check zsh "$1" "$2" "$(in_zsh "$1")"; fi
    if command -v fish >/dev/null; then check fish "$1" "$2" "$(in_fish "$1")"; fi
}

expect "kolvane-ctl st" "status"
expect "kolvane-ctl f" "find freq filter"
expect "kolvane-ctl --j" "--json"
expect "kolvane-ctl wave sq" "square"
expect "kolvane-ctl wave saw" "saw saw-inv"
expect "kolvane-ctl filter " "none 100k 8k 600"
expect "kolvane-ctl recall 8 save " "1 2 3 4 5 6 7 8"
expect "kolvane-ctl --port 2" "2 20"
expect "kolvane-ctl -p $home/" "$home/gen"
expect "kolvane-ctl freq " ""
expect "kolvane-ctl sweep 100 " ""
expect "kolvane-ctl sweep 1 kHz " ""
expect "kolvane-ctl sweep 1k 2k --st" "--steps --step"
expect "kolvane-ctl sweep 1 kHz 2 kHz --steps 3 --d" "--dwell"
expect "kolvane-ctl sweep 1k --st" ""
expect "kolvane-ctl amp 1 --st" ""
expect "kolvane-ctl amp 1 V s" "status save sweep"
expect "kolvane-ctl --timeout " ""
expect "kolvane-ctl ports --" "--port --timeout --json --verify --trace --help --version"
expect "kolvane-ctl status f" "freq filter"
expect "kolvane-ctl s" "serve status save sweep setup"
expect "kolvane-ctl w" "watch wave"
expect "kolvane-ctl watch --i" "--interval"
expect "kolvane-ctl watch --interval " ""
expect "kolvane-ctl status w" "wave"
expect "kolvane-ctl setup " "list save load rm"
expect "kolvane-ctl setup save " ""
expect "kolvane-ctl setup save bench --j" "--json"
expect "kolvane-ctl setup list -" "--port --timeout --json --verify --trace --help --version"
expect "kolvane-ctl save 3 --n" "--name"
expect "kolvane-ctl save 3 --name " ""
expect "kolvane-ctl save 3 --name bench s" "status save sweep"
expect "kolvane-ctl serve --l" "--listen"
expect "kolvane-ctl serve --listen " ""
expect "kolvane-ctl serve --listen 5025 --l" ""
exit $((fails > 0))
