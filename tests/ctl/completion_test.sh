#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of kolvane-ctl, word by word: what it offers after each kind of word.
set -u
source "$1"
cd "$(mktemp -d)" || exit 1  # no file of the caller's among what --port offers
fails=0
expect() {  # expect "WORDS..." "OFFERED"
    read -r -a COMP_WORDS <<< "$1"
    [[ "$1" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kolvane_ctl
    local got="${COMPREPLY[*]}"
    if [[ "$got" != "$2" ]]; then
        echo "after '$1': offered '$got', expected '$2'"
        fails=$((fails + 1))
    fi
}
expect "kolvane-ctl st" "status"
expect "kolvane-ctl f" "freq filter find"
expect "kolvane-ctl --j" "--json"
expect "kolvane-ctl wave sq" "square"
expect "kolvane-ctl wave saw" "saw saw-inv"
expect "kolvane-ctl filter " "none 100k 8k 600"
expect "kolvane-ctl recall 8 save " "1 2 3 4 5 6 7 8"
expect "kolvane-ctl --port 2" "2 20"
expect "kolvane-ctl freq " ""
expect "kolvane-ctl sweep 1k 2k --st" "--steps --step"
expect "kolvane-ctl sweep 1k --st" ""
expect "kolvane-ctl amp 1 --st" ""
expect "kolvane-ctl amp 1 s" "status save sweep"
rmdir "$PWD"
exit $((fails > 0))
