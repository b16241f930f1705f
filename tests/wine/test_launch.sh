#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# runbell.exe under Wine, as a user on a Japanese Windows runs it: the
# schedule in the registry names a program in a folder whose name holds
# Japanese, spaces and characters outside the Japanese code page, with an
# option text of spaces, quotes and Japanese. Two copies count down to it;
# the first is started, given up with "ｷｬﾝｾﾙ" and started again. At the launch
# moment the program starts once, on the due second, with the option text
# exactly as typed, and both copies end.
. "$(dirname "$0")/lib.sh"

probe_dir="$E2E_ROOT/起動 テスト é 한글 😀"
probe=$(wine_make_probe "$probe_dir")
option='--name "two words" '\''x;y'\'' 日本語 "q\"uote" é😀'
# How the C runtime splits it (the probe's own business, recorded beside).
expected_args='arg --name
arg two words
arg '\''x;y'\''
arg 日本語
arg q"uote
arg é😀'

wine_due_minute 35
wine_begin "$(wine_schedule_lines "$DUE_DATE" "$DUE_TIME" "$option" "$probe")"

wine_start_runbell
first=$RUNBELL_PID
wine_window_of "$first" '^RNBLTITLE$' 30 >/dev/null || fail "no splash"
first_main=$(wine_window_of "$first" '^現在 ' 15) || fail "no main window after the splash"
wine_window_of "$first" '^RNBLTITLE$' 1 >/dev/null && fail "the splash stayed beside the main window"
wine_start_runbell
second=$RUNBELL_PID
second_main=$(wine_window_of "$second" '^現在 ' 30) || fail "the second copy shows no main window"
note "two copies, two main windows"

# The first copy: start, see the countdown minimise itself with its
# caption, cancel back to the main window, start again.
e2e_press_start_timer "$first_main"
e2e_window_gone "$first_main" 5 || fail "the main window stayed after タイマー起動"
box=$(wine_window_of "$first" "^$DUE_CAPTION\$" 5 any) || fail "no countdown caption '$DUE_CAPTION'"
e2e_wait_minimised "$box" 5 || fail "the countdown did not minimise"
note "countdown minimised: $(e2e_window_title "$box")"
e2e_press_cancel "$box"
e2e_window_gone "$box" 5 || fail "the countdown stayed after ｷｬﾝｾﾙ"
first_main=$(wine_window_of "$first" '^現在 ' 5) || fail "no main window after ｷｬﾝｾﾙ"
[ "$(wine_run_count "$probe_dir")" -eq 0 ] || fail "ｷｬﾝｾﾙ launched the program"
note "cancel: the main window is back, nothing launched"
e2e_press_start_timer "$first_main"
e2e_window_gone "$first_main" 5 || fail "the main window stayed after the second タイマー起動"
wine_window_of "$first" "^$DUE_CAPTION\$" 5 any >/dev/null || fail "no countdown the second time"

e2e_press_start_timer "$second_main"
e2e_window_gone "$second_main" 5 || fail "the second copy's main window stayed after タイマー起動"
wine_window_of "$second" "^$DUE_CAPTION\$" 5 any >/dev/null || fail "no countdown in the second copy"
[ "$(date +%s)" -lt "$DUE" ] || fail "too slow: the launch moment passed before both countdowns began"
note "two countdowns, $((DUE - $(date +%s))) s before the launch moment"

for pid in "$first" "$second"; do
    wine_wait_exit "$pid" $((DUE - $(date +%s) + 15))
    status=$?
    [ "$status" -eq 0 ] || fail "a copy exited with status $status"
done
runs=$(wine_wait_runs "$probe_dir" 5)
if [ "$runs" -ne 1 ]; then
    # Each start's record (its moment and command line), and what the copies
    # said, so that a second start can be told from the first.
    for f in "$probe_dir"/runs/*.txt; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    tail -n 40 "$E2E_ROOT/runbell.log" 2>/dev/null
    fail "the program started $runs times"
fi
record=$(wine_record "$probe_dir")

# What the user typed arrives whole after the program's own name.
command=$(sed -n 's/^command //p' <<<"$record")
[ "$command" = "\"$probe\" $option" ] || fail "the command line differs: got
$command
expected
\"$probe\" $option"
args=$(grep '^arg ' <<<"$record")
[ "$args" = "$expected_args" ] || fail "the arguments differ: got
$args
expected
$expected_args"
started=$(sed -n 's/^started //p' <<<"$record")
late_ms=$(awk -v s="$started" -v d="$DUE" 'BEGIN { printf "%d", (s - d) * 1000 }')
note "started once, $late_ms ms after the launch moment"
[ "$late_ms" -ge 0 ] || fail "started $((-late_ms)) ms early"
[ "$late_ms" -lt 1000 ] || fail "started $late_ms ms late, after the due second"
echo "PASS"
