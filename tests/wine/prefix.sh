#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows tests' own Wine prefix, made once for a test run and removed
# after it (ctest's set-up and clean-up of the fixture "wine_prefix"):
#
#   prefix.sh setup FOLDER     a fresh prefix in FOLDER/prefix, the Japanese
#                              locale Wine reads in FOLDER/locale
#   prefix.sh cleanup FOLDER
#
# Never the user's own ~/.wine: every test names the prefix by WINEPREFIX.
set -euo pipefail
action=${1:?usage: prefix.sh setup|cleanup FOLDER}
root=${2:?usage: prefix.sh setup|cleanup FOLDER}

stop_server() {
    [ -d "$root/prefix" ] || return 0
    WINEPREFIX=$root/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$root/prefix wineserver -w 2>/dev/null || true
}

case $action in
setup)
    stop_server
    rm -rf "$root"
    mkdir -p "$root/locale"
    started=$SECONDS
    # Wine takes the system code page and the locale from the Unix locale;
    # compiled here, so that the machine needs none installed.
    localedef -i ja_JP -f UTF-8 "$root/locale/ja_JP.UTF-8" ||
        { echo "prefix.sh: localedef could not compile ja_JP.UTF-8" >&2; exit 1; }
    # Without a display Wine makes the prefix all the same; no Mono or Gecko
    # installer is offered. The server and its background programs get
    # output of their own, so that nothing holds ctest's pipe.
    # A home of its own: Wine links the prefix's Desktop, Documents and the
    # like to the home it is made in, and the tests write there.
    mkdir -p "$root/home"
    (
        export HOME=$root/home
        export WINEPREFIX=$root/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
        export LOCPATH=$root/locale LC_ALL=ja_JP.UTF-8
        unset DISPLAY WAYLAND_DISPLAY
        wineboot -i && wineserver -w
    ) </dev/null >"$root/wineboot.log" 2>&1 ||
        { cat "$root/wineboot.log" >&2; echo "prefix.sh: wineboot failed" >&2; exit 1; }
    [ -f "$root/prefix/system.reg" ] || { echo "prefix.sh: wineboot made no prefix" >&2; exit 1; }
    touch "$root/ready"
    echo "Wine prefix ready in $((SECONDS - started)) s: $root/prefix"
    ;;
cleanup)
    stop_server
    rm -rf "$root"
    ;;
*)
    echo "usage: prefix.sh setup|cleanup FOLDER" >&2
    exit 2
    ;;
esac
