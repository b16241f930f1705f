#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Wayland session that also offers an X server (XWayland): RUNBELL runs on
# the X server, where it can place its windows, learn that the countdown is
# minimised and show its icon; a platform the user names still wins.
runbell=${1:?usage: test_xwayland.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_weston xwayland
note "WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY"

WAYLAND_DEBUG=client "$runbell" >"$E2E_ROOT/default.log" 2>&1 &
default=$!
E2E_PIDS+=($default)
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$runbell" >"$E2E_ROOT/chosen.log" 2>&1 &
chosen=$!
E2E_PIDS+=($chosen)

x_main_window() {  # pid
    xdotool search --all --pid "$1" --name '^現在 ' 2>/dev/null | head -n1
}
for i in $(seq 80); do
    [ -n "$(x_main_window "$default")" ] && grep -q 'set_title("現在 ' "$E2E_ROOT/chosen.log" && break
    sleep 0.1
done
kill -0 "$default" 2>/dev/null || fail "RUNBELL ended: $(tail -n5 "$E2E_ROOT/default.log")"
[ -n "$(x_main_window "$default")" ] || fail "no main window on the X server"
grep -q 'xdg_toplevel' "$E2E_ROOT/default.log" && fail "RUNBELL opened Wayland windows although X is there"
note "by default: the main window is on the X server"

kill -0 "$chosen" 2>/dev/null || fail "RUNBELL with QT_QPA_PLATFORM=wayland ended"
grep -q 'set_title("現在 ' "$E2E_ROOT/chosen.log" || fail "QT_QPA_PLATFORM=wayland: no main window on Wayland"
[ -z "$(x_main_window "$chosen")" ] || fail "QT_QPA_PLATFORM=wayland: a window on the X server"
note "QT_QPA_PLATFORM=wayland: the main window is on Wayland"
echo "PASS"
