#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A user starts the timer, gives it up once with "ｷｬﾝｾﾙ", starts it again, and
# at the launch moment the file runs once, not before it, with its option
# text taken literally; then RUNBELL ends by itself.
runbell=${1:?usage: test_launch.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

probe_dir="$E2E_ROOT/launch dir"
e2e_make_probe "$probe_dir"
option='--name "two words" '\''x;y'\'' a;b "q\"uote"'
expected_args='[--name]
[two words]
[x;y]
[a;b]
[q"uote]'

# The launch moment is a real whole minute of local time, some seconds ahead
# with room for the cancel round: a time zone whose offset has a seconds part
# (east of UTC, so that local time is ahead) puts a whole minute wherever it is
# wanted. glibc and Qt's local time both keep the seconds of such an offset.
lead=${E2E_LAUNCH_LEAD:-15}
due=$(($(date +%s) + lead))
TZ=$(printf 'RNB-0:00:%02d' $(((60 - due % 60) % 60)))
export TZ
[ "$(date -d "@$due" +%S)" = 00 ] || fail "TZ=$TZ does not put a whole minute at $due"

# The store for the launch moment; the countdown caption that shows it.
schedule_launch() {  # epoch seconds
    e2e_write_store "$(date -d "@$1" +%Y/%m/%d)" "$(date -d "@$1" +%-H:%M:%S)" \
        "$option" "$probe_dir/probe.sh"
    local day_word=今日
    [ "$(date -d "@$1" +%F)" = "$(date +%F)" ] || day_word=明日
    countdown_caption="起動 $day_word $(date -d "@$1" +%H:%M)"
    note "launch moment $(date -d "@$1" '+%F %T') (TZ=$TZ)"
}
# The first round only needs a moment ahead: a minute later than the one
# meant for the launch, so that a slow start of the program cannot overtake it.
schedule_launch $((due + 60))

e2e_start_runbell "$runbell"
main=$(e2e_find_window '^現在 ' 20) || fail "no main window"

# Start, see the countdown minimise itself, cancel.
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
box=$(e2e_find_window "^$countdown_caption\$" 5 any) || fail "no countdown caption '$countdown_caption'"
e2e_wait_minimised "$box" 3 || fail "the countdown window did not minimise"
# The launch moment itself, which the main window reads back as it reopens;
# a slow machine (a sanitizer build) that needed longer than the lead for the
# round so far gets the next whole minute.
[ $((due - $(date +%s))) -ge 8 ] || due=$((due + 60))
schedule_launch "$due"
e2e_press_cancel "$box"
e2e_window_gone "$box" 5 || fail "the countdown window stayed after ｷｬﾝｾﾙ"
main=$(e2e_find_window '^現在 ' 5) || fail "no main window after ｷｬﾝｾﾙ"
[ "$(e2e_run_count "$probe_dir")" -eq 0 ] || fail "ｷｬﾝｾﾙ launched the file"
note "cancel: the main window is back, nothing launched"

# Start again and let it run out.
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after the second タイマー起動"
box=$(e2e_find_window "^$countdown_caption\$" 5 any) || fail "no countdown window the second time"
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the launch moment passed before the countdown began"
e2e_wait_exit $((due - $(date +%s) + 15))
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"

# The file runs on its own once handed over: give it a moment to write.
for i in $(seq 30); do
    [ "$(e2e_run_count "$probe_dir")" -ge 1 ] && [ -s "$(find "$probe_dir/runs" -name args | head -n1)" ] && break
    sleep 0.1
done
sleep 1
runs=$(e2e_run_count "$probe_dir")
[ "$runs" -eq 1 ] || fail "the file ran $runs times"
run=$(find "$probe_dir/runs" -mindepth 1 -maxdepth 1 -type d)
args=$(cat "$run/args")
[ "$args" = "$expected_args" ] || fail "arguments differ: got
$args
expected
$expected_args"
started=$(cat "$run/started")
lateness_ms=$(awk -v s="$started" -v d="$due" 'BEGIN { printf "%d", (s - d) * 1000 }')
note "launched $lateness_ms ms after the launch moment"
# How late it may be is the unit tests' matter, on a test clock: here the
# wait for RUNBELL's end above bounds it.
[ "$lateness_ms" -ge 0 ] || fail "launched $((-lateness_ms)) ms early"
echo "PASS"
