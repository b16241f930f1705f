#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The splash takes no input: Alt+F4 on it is refused, and the main window
# still opens, once. (The splash's course, tick by tick, is tst_rnbltitle's.)
runbell=${1:?usage: test_splash.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

e2e_start_runbell "$runbell"
started=$(date +%s%N)
splash=$(e2e_find_window '^RNBLTITLE$' 10) || fail "no splash"
xdotool windowactivate --sync "$splash" >/dev/null 2>&1
xdotool key --clearmodifiers alt+F4
sleep 0.3
kill -0 "$RUNBELL_PID" 2>/dev/null || fail "Alt+F4 on the splash ended RUNBELL"
xwininfo -id "$splash" | grep -q IsViewable || fail "Alt+F4 closed the splash"

main=$(e2e_find_window '^現在 ' 10) || fail "no main window after the refused close"
opened_ms=$((($(date +%s%N) - started) / 1000000))
note "main window after $opened_ms ms"
e2e_window_gone "$splash" 3 || fail "the splash stayed after the main window opened"
sleep 0.5
count=$(xdotool search --onlyvisible --name '^現在 ' | wc -l)
[ "$count" -eq 1 ] || fail "$count main windows"
echo "PASS"
