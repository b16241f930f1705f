#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On Wayland the compositor's close (Alt+F4 under GNOME's compositor) reaches
# the splash as a call of its own close(): it is refused there too, and the
# main window still opens, once.
runbell=${1:?usage: test_wayland_splash.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
e2e_start_mutter nested
log="$E2E_ROOT/runbell.log"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client e2e_start_runbell "$runbell"
e2e_wait_for_line "$log" 'set_title("RNBLTITLE")' 10 "no splash"
# The first window to get the keyboard is the splash.
e2e_wait_for_line "$log" 'wl_keyboard@[0-9]*\.enter(' 10 "the splash never got the keyboard"
xdotool key --clearmodifiers alt+F4
e2e_wait_for_line "$log" 'xdg_toplevel@[0-9]*\.close()' 5 "Alt+F4 never reached the splash"
grep -q 'set_title("現在 ' "$log" && fail "the main window opened before the close request: too late to tell"
sleep 0.3
kill -0 "$RUNBELL_PID" 2>/dev/null || fail "Alt+F4 on the splash ended RUNBELL"
e2e_wait_for_line "$log" 'set_title("現在 ' 10 "no main window after the refused close"
sleep 0.5
kill -0 "$RUNBELL_PID" 2>/dev/null || fail "RUNBELL ended after its main window opened"
[ "$(grep -o 'xdg_toplevel@[0-9]*\.set_title("現在 ' "$log" | sort -u | wc -l)" -eq 1 ] || fail "more than one main window"
note "Alt+F4 on the splash under mutter refused; one main window"
echo "PASS"
