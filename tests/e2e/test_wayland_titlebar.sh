#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A user minimises the countdown with the title bar Qt draws on Wayland:
# under GNOME's compositor nested in a private X server, where xdotool's
# pointer reaches the Wayland windows, at scale 1 and 2, the minimise button
# turns the countdown's caption at once and for good, and its launch comes
# once.
runbell=${1:?usage: test_wayland_titlebar.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_wayland_titlebar.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
# New windows in the middle of the compositor's screen, where the helper
# looks for them.
mkdir -p "$E2E_ROOT/config/glib-2.0/settings"
printf '[org/gnome/mutter]\ncenter-new-windows=true\n' >"$E2E_ROOT/config/glib-2.0/settings/keyfile"
export GSETTINGS_BACKEND=keyfile
e2e_start_mutter nested
command -v xdotool >/dev/null || fail "xdotool is missing"
stage=$(xwininfo -root -children | awk '/"mutter"/ { print $1; exit }')
[ -n "$stage" ] || fail "no window of the nested compositor: $(tail -n3 "$E2E_ROOT/mutter.log")"

RUNBELL_NESTED_WINDOW=$stage E2E_WAYLAND_TESTS=titleBarMinimiseThenOneLaunch \
    e2e_wayland_countdown "$helpers" "mutter (nested)"
note "the title bar's minimise button under mutter at scale 1 and 2"
echo "PASS"
