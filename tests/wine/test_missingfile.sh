#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A launch file that is gone by the launch moment: RUNBELL tells so in
# Japanese in its message box, naming the file as stored, launches nothing,
# and ends once the message is answered.
. "$(dirname "$0")/lib.sh"

probe_dir="$E2E_ROOT/消えた ファイル"
probe=$(wine_make_probe "$probe_dir")
rm "$probe_dir/probe.exe"

wine_due_minute 20
wine_begin "$(wine_schedule_lines "$DUE_DATE" "$DUE_TIME" "-x" "$probe")"

wine_start_runbell
main=$(wine_main_window) || fail "no main window"
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
wine_window_of "$RUNBELL_PID" "^$DUE_CAPTION\$" 5 any >/dev/null || fail "no countdown caption '$DUE_CAPTION'"
[ "$(date +%s)" -lt "$DUE" ] || fail "too slow: the launch moment passed before the countdown began"

message=$(wine_window_of "$RUNBELL_PID" '^RUNBELL$' $((DUE - $(date +%s) + 10))) ||
    fail "no message about the missing file"
text=$(wine_message_text "$message") || fail "the message box's text could not be read"
expected="「$probe」を開けません。
ファイルが見つかりません。"
[ "$text" = "$expected" ] || fail "the message differs: got
$text
expected
$expected"
note "told: $(paste -sd ' ' <<<"$text")"
kill -0 "$RUNBELL_PID" 2>/dev/null || fail "RUNBELL ended with its message"
xdotool windowactivate --sync "$message" key --clearmodifiers Return >/dev/null 2>&1
wine_wait_exit "$RUNBELL_PID" 5
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"
[ "$(wine_run_count "$probe_dir")" -eq 0 ] || fail "something was launched"
echo "PASS"
