#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A second RUNBELL started while one runs says so and ends, so the file can
# never be launched twice; a copy killed outright keeps no later one from
# starting.
runbell=${1:?usage: test_twocopies.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

e2e_write_store "$(date -d tomorrow +%Y/%m/%d)" "6:45:00" "" "/bin/true"

e2e_start_runbell "$runbell"
first=$RUNBELL_PID
main=$(e2e_find_window '^現在 ' 20) || fail "no main window"

# The second copy: its message, titled RUNBELL, and nothing else.
e2e_start_runbell "$runbell"
second=$RUNBELL_PID
box=$(e2e_find_window '^RUNBELL$' 10) || fail "the second copy showed no message"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key --clearmodifiers Return
e2e_wait_exit 5
status=$?
[ "$status" -eq 1 ] || fail "the second copy exited with status $status"
sleep 3  # longer than a splash: no second main window may follow
[ "$(xdotool search --onlyvisible --name '^現在 ' | wc -l)" -eq 1 ] || fail "two main windows"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
note "second copy refused with a message"

# Killed without a chance to tidy up: the next copy starts all the same.
kill -9 "$first"
wait "$first" 2>/dev/null
e2e_window_gone "$main" 5 || fail "the killed copy's window stayed"
e2e_start_runbell "$runbell"
e2e_find_window '^現在 ' 20 >/dev/null || fail "no main window after a copy was killed"
xdotool search --onlyvisible --name '^RUNBELL$' >/dev/null 2>&1 && fail "a message instead of a start"
note "a copy killed with SIGKILL leaves nothing that blocks"
echo "PASS"
