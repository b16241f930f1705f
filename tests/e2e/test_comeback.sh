#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A countdown outlives RUNBELL's end: killed with kill -9 (as a power cut
# ends it), RUNBELL is brought back by its login entry, run as the session
# runs it (GLib's launcher, as GNOME's session does). A launch still ahead
# gets its countdown back and runs once on its moment; one whose moment
# passed is asked about, nothing starting before the answer: OK starts it
# once, Cancel starts nothing and opens the main window. Two copies killed
# with two countdowns both come back. Entry and records are gone after.
runbell=${1:?usage: test_comeback.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display
command -v gio >/dev/null || skip "gio (libglib2.0-bin) is not installed"

# Installed where the entry's Exec must quote the path: a blank and a "$"
# in a folder's name. The starter goes with it, as installed.
bin_dir="$E2E_ROOT/my programs \$HOME"
mkdir -p "$bin_dir"
cp "$runbell" "$bin_dir/runbell"
[ -x "$(dirname "$runbell")/runbell-starter" ] && cp "$(dirname "$runbell")/runbell-starter" "$bin_dir/"
runbell="$bin_dir/runbell"

entry=$XDG_CONFIG_HOME/autostart/runbell-pending.desktop
records() { find "$XDG_STATE_HOME/RUNBELL" -maxdepth 1 -name 'pending-*.json' 2>/dev/null | wc -l; }

# Each round's launch moment is a real whole minute of local time a few
# seconds ahead: a time zone whose offset has a seconds part puts it there
# (as test_launch.sh does). Every copy of the round runs in that zone.
round_moment() {  # seconds-ahead
    due=$(($(date +%s) + $1))
    TZ=$(printf 'RNB-0:00:%02d' $(((60 - due % 60) % 60)))
    export TZ
    [ "$(date -d "@$due" +%S)" = 00 ] || fail "TZ=$TZ does not put a whole minute at $due"
}

# A copy started as a user would, the timer started on the store's launch.
start_countdown() {  # probe-folder
    e2e_write_store "$(date -d "@$due" +%Y/%m/%d)" "$(date -d "@$due" +%-H:%M:%S)" "" "$1/probe.sh"
    e2e_start_runbell "$runbell"
    local main= i
    for i in $(seq 200); do
        main=$(xdotool search --all --onlyvisible --pid "$RUNBELL_PID" --name '^現在 ' 2>/dev/null | head -n1)
        [ -n "$main" ] && break
        sleep 0.1
    done
    [ -n "$main" ] || fail "no main window"
    e2e_press_start_timer "$main"
    e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
}

# The entry's own Exec, started as the session starts it at login.
log_in() {
    [ -f "$entry" ] || fail "no login entry while a countdown is pending"
    desktop-file-validate "$entry" || fail "the login entry is not a valid desktop entry"
    grep -q '^X-GNOME-Autostart-enabled' "$entry" && fail "the entry carries an enabled key"
    gio launch "$entry" >"$E2E_ROOT/gio.log" 2>&1 || fail "the entry does not start: $(cat "$E2E_ROOT/gio.log")"
}

pid_of() {  # window id
    local pid
    pid=$(xdotool getwindowpid "$1" 2>/dev/null) || fail "no process for window $1"
    E2E_PIDS+=($pid)
    echo "$pid"
}

wait_gone() {  # pid seconds
    local i
    for i in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "RUNBELL ($1) still runs after $2 s"
}

runs_settle() {  # folder: the file writes on its own once started
    sleep 1
    e2e_run_count "$1"
}

no_splash() {
    xdotool search --name '^RNBLTITLE$' >/dev/null 2>&1 && fail "the splash came with the login start"
    return 0
}

kill_hard() {  # pid...
    local pid
    for pid in "$@"; do
        kill -9 "$pid"
        wait "$pid" 2>/dev/null
    done
}

# (a) The moment still ahead: the countdown comes back minimised, without
# the splash or the main window, and launches once on its second.
note "(a) the moment still ahead"
probe_a="$E2E_ROOT/probe a"
e2e_make_probe "$probe_a"
round_moment 14
start_countdown "$probe_a"
e2e_find_window '^起動 今日 ' 5 any >/dev/null || fail "no countdown"
[ "$(records)" -eq 1 ] || fail "$(records) records while one countdown waits"
kill_hard "$RUNBELL_PID"
[ "$(records)" -eq 1 ] && [ -f "$entry" ] || fail "the record or the entry did not outlive the kill"
log_in
box=$(e2e_find_window '^起動 今日 ' 10 any) || fail "the countdown did not come back"
pid=$(pid_of "$box")
e2e_wait_minimised "$box" 3 || fail "the countdown that came back is not minimised"
no_splash
xdotool search --onlyvisible --name '^現在 ' >/dev/null 2>&1 && fail "a main window with the countdown"
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the moment passed before the countdown came back"
[ "$(e2e_run_count "$probe_a")" -eq 0 ] || fail "launched before its moment"
wait_gone "$pid" $((due - $(date +%s) + 15))
[ "$(runs_settle "$probe_a")" -eq 1 ] || fail "the probe ran $(e2e_run_count "$probe_a") times"
started=$(cat "$(find "$probe_a/runs" -name started)")
lateness_ms=$(awk -v s="$started" -v d="$due" 'BEGIN { printf "%d", (s - d) * 1000 }')
[ "$lateness_ms" -ge 0 ] || fail "launched $((-lateness_ms)) ms early"
note "launched once, $lateness_ms ms after its moment"
[ "$(records)" -eq 0 ] && [ ! -e "$entry" ] || fail "the record or the entry stayed after the launch"

# (b) The moment passed while RUNBELL was not running: the question comes
# (its words, naming the launch and how late it is, are the window test's),
# and nothing starts until it is answered.
missed_round() {  # probe-folder answer-key
    round_moment 8
    start_countdown "$1"
    e2e_find_window '^起動 今日 ' 5 any >/dev/null || fail "no countdown"
    kill_hard "$RUNBELL_PID"
    while [ "$(date +%s)" -le $((due + 1)) ]; do sleep 0.2; done
    log_in
    question=$(e2e_find_window '^RUNBELL$' 10) || fail "no question about the missed launch"
    pid=$(pid_of "$question")
    no_splash
    [ "$(runs_settle "$1")" -eq 0 ] || fail "something started while the question waits"
    xdotool windowactivate --sync "$question" key --clearmodifiers "$2"
}

note "(b) the moment passed, OK"
probe_ok="$E2E_ROOT/probe ok"
e2e_make_probe "$probe_ok"
missed_round "$probe_ok" Return
wait_gone "$pid" 10
[ "$(runs_settle "$probe_ok")" -eq 1 ] || fail "OK: the probe ran $(e2e_run_count "$probe_ok") times"
[ "$(records)" -eq 0 ] && [ ! -e "$entry" ] || fail "the record or the entry stayed after OK"

note "(b) the moment passed, Cancel"
probe_cancel="$E2E_ROOT/probe cancel"
e2e_make_probe "$probe_cancel"
missed_round "$probe_cancel" Escape
main=$(e2e_find_window '^現在 ' 10) || fail "Cancel: no main window"
[ "$(xdotool getwindowpid "$main")" = "$pid" ] || fail "the main window is another copy's"
[ "$(runs_settle "$probe_cancel")" -eq 0 ] || fail "Cancel started the probe"
[ "$(records)" -eq 0 ] && [ ! -e "$entry" ] || fail "the record or the entry stayed after Cancel"
kill "$pid"
wait_gone "$pid" 5

# Two copies with two launches, both killed: both come back, each launching
# its own file once.
note "two copies, two countdowns"
probe_one="$E2E_ROOT/probe one"
probe_two="$E2E_ROOT/probe two"
e2e_make_probe "$probe_one"
e2e_make_probe "$probe_two"
round_moment 20
start_countdown "$probe_one"
first=$RUNBELL_PID
start_countdown "$probe_two"
second=$RUNBELL_PID
[ "$(records)" -eq 2 ] || fail "$(records) records for two countdowns"
kill_hard "$first" "$second"
log_in
for i in $(seq 100); do
    [ "$(xdotool search --name '^起動 今日 ' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
pids=$(for w in $(xdotool search --name '^起動 今日 ' 2>/dev/null); do xdotool getwindowpid "$w"; done | sort -u)
[ "$(wc -w <<<"$pids")" -eq 2 ] || fail "not two copies back: ${pids:-none}"
E2E_PIDS+=($pids)
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the moment passed before both came back"
for pid in $pids; do wait_gone "$pid" $((due - $(date +%s) + 15)); done
[ "$(runs_settle "$probe_one")" -eq 1 ] || fail "the first probe ran $(e2e_run_count "$probe_one") times"
[ "$(e2e_run_count "$probe_two")" -eq 1 ] || fail "the second probe ran $(e2e_run_count "$probe_two") times"
[ "$(records)" -eq 0 ] && [ ! -e "$entry" ] || fail "records or the entry stayed after both launches"
echo "PASS"
