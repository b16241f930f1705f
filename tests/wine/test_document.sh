#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A document as the launch file: at the launch moment the shell opens it
# with the application its type is associated with (a made-up type the test
# registers, opened by the probe), once, with the document's path as the
# association's command gives it; the option text is a program's alone and
# does not reach the application. RUNBELL ends after the launch.
. "$(dirname "$0")/lib.sh"

viewer=$(wine_make_probe "$E2E_ROOT/ビューア")
document_dir="$E2E_ROOT/文書 フォルダ é"
mkdir -p "$document_dir"
echo "予定" >"$document_dir/予定 表.rnbltest"
document=$(wine_path "$document_dir/予定 表.rnbltest")

wine_due_minute 20
wine_begin \
    "[$WINE_CLASSES\\.rnbltest]" \
    '@="RUNBELL.TestDocument"' \
    "[$WINE_CLASSES\\RUNBELL.TestDocument\\shell\\open\\command]" \
    "@=$(wine_reg_string "\"$viewer\" \"%1\"")" \
    "$(wine_schedule_lines "$DUE_DATE" "$DUE_TIME" "--not-for-documents" "$document")"

wine_start_runbell
main=$(wine_main_window) || fail "no main window"
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
box=$(wine_window_of "$RUNBELL_PID" "^$DUE_CAPTION\$" 5 any) || fail "no countdown caption '$DUE_CAPTION'"
[ "$(date +%s)" -lt "$DUE" ] || fail "too slow: the launch moment passed before the countdown began"

wine_wait_exit "$RUNBELL_PID" $((DUE - $(date +%s) + 15))
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"
runs=$(wine_wait_runs "$E2E_ROOT/ビューア" 5)
[ "$runs" -eq 1 ] || fail "the application started $runs times"
command=$(wine_record "$E2E_ROOT/ビューア" | sed -n 's/^command //p')
[ "$command" = "\"$viewer\" \"$document\"" ] || fail "the application's command line differs: got
$command
expected
\"$viewer\" \"$document\""
note "opened with its application: $command"
echo "PASS"
