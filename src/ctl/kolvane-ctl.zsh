#compdef kolvane-ctl
# SPDX-License-Identifier: MIT
# zsh completion for kolvane-ctl: the program itself says what may come next (kolvane-ctl
# --complete), so the commands, their arguments and --port's numbers and devices are its own.
local -a offered
offered=("${(@f)$("${words[1]}" --complete -- "${(@)words[2,CURRENT]}" 2>/dev/null)}")
offered=("${(@)offered:#}")
(( ${#offered} )) && compadd -Q -- "${(@)offered}"
