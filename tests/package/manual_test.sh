#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A program's manual page against the program: well-formed troff, every long option that its
# --help names described there, and the project's version in its header.
#   manual_test.sh GROFF PROGRAM PAGE VERSION
set -euo pipefail
groff=$1 program=$2 page=$3 version=$4

warnings=$("$groff" -man -Tutf8 -ww -z "$page" 2>&1)
[[ -z "$warnings" ]] || { echo "$warnings"; exit 1; }

# The page's text without troff's escapes for hyphens and fonts.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")

status=0
header=$(grep -m1 '^\.TH ' "$page")
if [[ "$header" != *"\"kolvane $version\""* ]]; then
    echo "$page: the header names another version than $version: $header"
    status=1
fi

help=$(QT_QPA_PLATFORM=offscreen "$program" --help 2>&1)
options=$(grep -o -- '--[a-z][a-z-]*[a-z]' <<<"$help" | sort -u)
[[ -n "$options" ]] || { echo "$program --help names no option"; exit 1; }
for option in $options; do
    if ! grep -q -- "$option\\b" <<<"$text"; then
        echo "$page does not describe $option, which $program --help names"
        status=1
    fi
done
exit $status
