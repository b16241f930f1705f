#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Closing the minimised countdown window from its window menu ends RUNBELL:
# nothing is launched, and the store keeps what the start saved.
runbell=${1:?usage: test_close.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

probe_dir="$E2E_ROOT/launch dir"
e2e_make_probe "$probe_dir"
tomorrow=$(date -d tomorrow +%s)
e2e_write_store "$(date -d "@$tomorrow" +%Y/%m/%d)" "6:45:00" "--x 'a;b'" "$probe_dir/probe.sh"

e2e_start_runbell "$runbell"
main=$(e2e_find_window '^現在 ' 20) || fail "no main window"
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
box=$(e2e_find_window '^起動 明日 06:45$' 5 any) || fail "no countdown caption '起動 明日 06:45'"
e2e_wait_minimised "$box" 3 || fail "the countdown window did not minimise"
cp "$(e2e_store_file)" "$E2E_ROOT/saved.conf"
grep -q '^kiddate=' "$E2E_ROOT/saved.conf" || fail "the start saved no schedule"

# Restore it and close it as the title bar would (the window manager's
# close asks the window to close; it is not killed).
xdotool windowactivate --sync "$box" >/dev/null 2>&1
# Brought back by the user, it shows the clock again.
e2e_find_window '^現在 ' 3 >/dev/null || fail "the restored countdown kept '$(e2e_window_title "$box")'"
xdotool key --clearmodifiers alt+F4
e2e_wait_exit 10
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"
[ "$(e2e_run_count "$probe_dir")" -eq 0 ] || fail "closing the countdown launched the file"
cmp -s "$(e2e_store_file)" "$E2E_ROOT/saved.conf" || fail "the store changed: $(diff "$E2E_ROOT/saved.conf" "$(e2e_store_file)")"
echo "PASS"
