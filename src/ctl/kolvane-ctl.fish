# SPDX-License-Identifier: MIT
# fish completion for kolvane-ctl: the program itself says what may come next (kolvane-ctl
# --complete), so the commands, their arguments and --port's numbers and devices are its own.
function __kolvane_ctl_complete
    set -l before (commandline -opc)
    $before[1] --complete -- $before[2..-1] (commandline -ct) 2>/dev/null
end
complete -c kolvane-ctl -f -k -a '(__kolvane_ctl_complete)'
