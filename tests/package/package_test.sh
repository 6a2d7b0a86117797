#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of a build directory, made and checked as a distribution would check it.
#   package_test.sh make CPACK BUILD_DIR OUT_DIR
#                                             cpack into OUT_DIR, unpacked into OUT_DIR/root
#   package_test.sh lintian OUT_DIR           no error and no warning that is not overridden
#   package_test.sh serve OUT_DIR            the installed kolvane-ctl serve finds the program
#                                             that serves, and a copy without it says so
#   package_test.sh appstream OUT_DIR SOURCE_DIR
#                                             the metadata valid beside the files it names,
#                                             and with its screenshots when they are published
set -euo pipefail
mode=$1

# An id of reverse-domain form needs a domain the project owns; it has none, and an id once
# published stays. The id is the desktop entry's, kolvane, and that notice is lowered to a hint.
appstream_overrides=(--override=cid-desktopapp-is-not-rdns=info)

only_deb() {
    local debs=("$1"/*.deb)
    [[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "not one package in $1: ${debs[*]}"; exit 1; }
    echo "${debs[0]}"
}

case "$mode" in
make)
    cpack=$2 build=$3 out=$4
    rm -rf "$out"
    mkdir -p "$out"
    # Without a maintainer there is no package: no address is made up.
    if env -u DEBEMAIL -u DEBFULLNAME "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" \
        -D CPACK_DEBIAN_PACKAGE_MAINTAINER= >"$out/refused.log" 2>&1; then
        echo "cpack made a package without a maintainer"
        exit 1
    fi
    grep -q "DEBEMAIL" "$out/refused.log" || { cat "$out/refused.log"; exit 1; }
    rm -rf "$out"/*
    DEBFULLNAME="Package Test" DEBEMAIL=package-test@example.org \
        "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out"
    deb=$(only_deb "$out")
    dpkg-deb -x "$deb" "$out/root"
    dpkg-deb -I "$deb"
    ;;
lintian)
    deb=$(only_deb "$2")
    lintian --fail-on error,warning --pedantic --display-info "$deb"
    # The changelog is the package's own: its version and its maintainer.
    version=$(dpkg-deb -f "$deb" Version)
    maintainer=$(dpkg-deb -f "$deb" Maintainer)
    changelog=$(zcat "$2/root/usr/share/doc/kolvane/changelog.Debian.gz")
    first=$(sed -n 1p <<<"$changelog")
    last=$(grep '^ -- ' <<<"$changelog")
    [[ "$first" == "kolvane ($version) "* ]] || { echo "changelog names another version: $first"; exit 1; }
    [[ "$last" == " -- $maintainer  "* ]] || { echo "changelog names another maintainer: $last"; exit 1; }
    ;;
serve)
    root=$2/root
    [[ -x "$root/usr/libexec/kolvane/kolvane-ctl-serve" ]] || { echo "no kolvane-ctl-serve"; exit 1; }
    # It is reached: the port that does not exist is its answer, with the port's exit status.
    status=0
    err=$("$root/usr/bin/kolvane-ctl" --port "$2/no-such-port" serve 2>&1 >/dev/null) || status=$?
    [[ $status -eq 3 && "$err" == *"No such device"* ]] || { echo "serve: $status: $err"; exit 1; }
    lone=$(mktemp -d)
    trap 'rm -rf "$lone"' EXIT
    cp "$root/usr/bin/kolvane-ctl" "$lone/"
    status=0
    err=$("$lone/kolvane-ctl" --port "$2/no-such-port" serve 2>&1 >/dev/null) || status=$?
    [[ $status -eq 3 && "$err" == *"kolvane-ctl-serve, which is not installed"* ]] ||
        { echo "serve without its program: $status: $err"; exit 1; }
    ;;
appstream)
    out=$2 source=$3
    appstreamcli validate-tree --no-net --pedantic "${appstream_overrides[@]}" "$out/root"
    # Its newest release is this version.
    version=$(dpkg-deb -f "$(only_deb "$out")" Version)
    newest=$(grep -m1 -o '<release version="[^"]*"' "$out/root/usr/share/metainfo/kolvane.metainfo.xml")
    [[ "$newest" == "<release version=\"${version%-*}\"" ]] || {
        echo "the newest release of the metadata is not ${version%-*}: $newest"
        exit 1
    }
    "${CMAKE:-cmake}" -DTEMPLATE="$source/packaging/kolvane.metainfo.xml.in" -DOUTPUT="$out/published.metainfo.xml" \
        -DHOMEPAGE="https://kolvane.test/?page=1&lang=en" -DDOCS_URL="https://kolvane.test/docs/" \
        -P "$source/packaging/metainfo.cmake"
    grep -q '<image>https://kolvane.test/docs/main-window.png</image>' "$out/published.metainfo.xml"
    appstreamcli validate --no-net --pedantic "${appstream_overrides[@]}" "$out/published.metainfo.xml"
    ;;
*)
    echo "package_test.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
