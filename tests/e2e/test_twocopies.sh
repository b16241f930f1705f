#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two copies of RUNBELL run side by side, each with its own main window and
# countdown on the same stored schedule; at the launch moment the file runs
# once, and both copies end as after a launch.
runbell=${1:?usage: test_twocopies.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

probe_dir="$E2E_ROOT/probe"
e2e_make_probe "$probe_dir"
now=$(date +%s)
due=$(((now / 60 + 1) * 60))
[ $((due - now)) -lt 20 ] && due=$((due + 60))
e2e_write_store "$(date -d "@$due" +%Y/%m/%d)" "$(date -d "@$due" +%-H:%M:%S)" "-x" "$probe_dir/probe.sh"
note "launch moment $(date -d "@$due" '+%F %T')"

main_of() {  # pid
    local i id
    for i in $(seq 200); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name '^現在 ' 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

e2e_start_runbell "$runbell"
first=$RUNBELL_PID
e2e_start_runbell "$runbell"
second=$RUNBELL_PID
first_main=$(main_of "$first") || fail "the first copy shows no main window"
second_main=$(main_of "$second") || fail "the second copy shows no main window"
xdotool search --onlyvisible --name '^RUNBELL$' >/dev/null 2>&1 && fail "a message at start"
note "two copies, two main windows"

e2e_press_start_timer "$first_main"
e2e_window_gone "$first_main" 5 || fail "the first main window stayed after タイマー起動"
e2e_press_start_timer "$second_main"
e2e_window_gone "$second_main" 5 || fail "the second main window stayed after タイマー起動"
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the launch moment passed before both countdowns began"
note "two countdowns"

for pid in "$first" "$second"; do
    RUNBELL_PID=$pid
    e2e_wait_exit $((due - $(date +%s) + 15))
    status=$?
    [ "$status" -eq 0 ] || fail "a copy exited with status $status"
done
sleep 1  # the file runs on its own once handed over
runs=$(e2e_run_count "$probe_dir")
[ "$runs" -eq 1 ] || fail "the file ran $runs times"
note "one launch; both copies ended"
echo "PASS"
