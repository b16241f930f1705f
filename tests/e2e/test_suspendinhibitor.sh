#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# While the countdown waits, GNOME's real session manager holds off
# automatic suspend for it (never the idle inhibition that would keep the
# screen on), and lets go at ｷｬﾝｾﾙ, after the launch and when RUNBELL is
# killed. A session manager that never answers, and a desktop bus without
# any of the services, leave the countdown and the launch as they are.
runbell=${1:?usage: test_suspendinhibitor.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
command -v gnome-session-inhibit >/dev/null || skip "gnome-session-bin is not installed"
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || skip "python3-dbusmock is not installed"
e2e_start_display


# A private bus, its address exported in the variable named; the daemon is
# ended with the test. Not run in a command substitution: the daemon's pid
# has to reach this shell's list.
start_bus() {  # variable
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no dbus-daemon"
    E2E_PIDS+=($(sed -n 2p <<<"$out"))
    export "$1=$(sed -n 1p <<<"$out")"
}

# The session manager wants a system bus with logind: a private one with a
# stand-in. Its session: no components, in a private data folder.
start_gnome_session() {
    start_bus DBUS_SYSTEM_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --system --template logind >"$E2E_ROOT/logind.log" 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 100); do
        gdbus introspect --system -d org.freedesktop.login1 -o /org/freedesktop/login1 >/dev/null 2>&1 && break
        sleep 0.1
    done
    mkdir -p "$E2E_ROOT/data/gnome-session/sessions"
    printf '[GNOME Session]\nName=runbell-e2e\nRequiredComponents=\n' \
        >"$E2E_ROOT/data/gnome-session/sessions/runbell-e2e.session"
    XDG_DATA_DIRS=$E2E_ROOT/data:/usr/share GSETTINGS_BACKEND=memory \
        /usr/libexec/gnome-session-binary --builtin --session=runbell-e2e --disable-acceleration-check \
        >"$E2E_ROOT/gnome-session.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do
        inhibited 4 >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    skip "the GNOME session manager did not start: $(tail -n3 "$E2E_ROOT/gnome-session.log")"
}

inhibited() {  # flag: prints true or false
    gdbus call -e -d org.gnome.SessionManager -o /org/gnome/SessionManager \
        -m org.gnome.SessionManager.IsInhibited "$1" | tr -d '(,)'
}
wait_inhibited() {  # flag true|false
    local i
    for i in $(seq 50); do
        [ "$(inhibited "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# The launch moment $1 s ahead is a whole minute of local time: a time zone
# whose offset has a seconds part puts it there (see test_launch.sh). Two
# such minutes may read the same, so each round launches a file of its own:
# the launch claim of one is no claim on the other.
round=0
schedule_launch() {  # lead
    round=$((round + 1))
    probe_dir="$E2E_ROOT/launch $round"
    e2e_make_probe "$probe_dir"
    due=$(($(date +%s) + $1))
    TZ=$(printf 'RNB-0:00:%02d' $(((60 - due % 60) % 60)))
    export TZ
    e2e_write_store "$(date -d "@$due" +%Y/%m/%d)" "$(date -d "@$due" +%-H:%M:%S)" "" "$probe_dir/probe.sh"
}

# RUNBELL up to its countdown, started from the main window.
start_countdown() {
    e2e_start_runbell "$runbell"
    local main
    main=$(e2e_find_window '^現在 ' 20) || fail "no main window"
    e2e_press_start_timer "$main"
    e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
    box=$(e2e_find_window '^起動 ' 5 any) || fail "no countdown caption"
}

# The countdown runs out as it does on any desktop: launched once, on time,
# and RUNBELL ends.
expect_launch() {  # what
    e2e_wait_minimised "$box" 3 || fail "$1: the countdown window did not minimise"
    [ "$(date +%s)" -lt "$due" ] || fail "$1: too slow, the launch moment passed before the countdown began"
    e2e_wait_exit $((due - $(date +%s) + 5))
    status=$?
    [ "$status" -eq 0 ] || fail "$1: RUNBELL exited with status $status"
    local i
    for i in $(seq 30); do
        [ "$(e2e_run_count "$probe_dir")" -gt 0 ] && break
        sleep 0.1
    done
    sleep 0.5
    [ "$(e2e_run_count "$probe_dir")" -eq 1 ] || fail "$1: the file ran $(e2e_run_count "$probe_dir") times"
    local started
    started=$(cat "$probe_dir"/runs/*/started)
    awk -v s="$started" -v d="$due" 'BEGIN { exit !(s >= d) }' || fail "$1: launched before the moment"
    note "$1: launched $(awk -v s="$started" -v d="$due" 'BEGIN { printf "%d", (s - d) * 1000 }') ms after the moment"
}

start_bus DBUS_SESSION_BUS_ADDRESS
start_gnome_session

# Held while it waits, suspend only; given back at ｷｬﾝｾﾙ.
schedule_launch 3600
start_countdown
wait_inhibited 4 true || fail "no suspend inhibitor while the countdown waits"
[ "$(inhibited 8)" = false ] || fail "the countdown keeps the screen from blanking (idle inhibited)"
listed=$(gnome-session-inhibit --list 2>&1)
grep -Eq '^runbell: 起動を待っています（(今日|明日) [0-9]{2}:[0-9]{2} probe.sh） \(suspend\)$' <<<"$listed" ||
    fail "the desktop lists the hold as: $listed"
note "held: $listed"
e2e_press_cancel "$box"
main=$(e2e_find_window '^現在 ' 5) || fail "no main window after ｷｬﾝｾﾙ"
wait_inhibited 4 false || fail "still inhibited after ｷｬﾝｾﾙ"
[ "$(inhibited 8)" = false ] || fail "idle inhibited after ｷｬﾝｾﾙ"
kill "$RUNBELL_PID"
wait "$RUNBELL_PID" 2>/dev/null

# Held until the launch, given back after it.
schedule_launch 12
start_countdown
wait_inhibited 4 true || fail "no suspend inhibitor for the second countdown"
expect_launch "GNOME"
wait_inhibited 4 false || fail "still inhibited after the launch"

# Killed, RUNBELL's hold goes with its bus connection.
schedule_launch 3600
start_countdown
wait_inhibited 4 true || fail "no suspend inhibitor for the third countdown"
kill -9 "$RUNBELL_PID"
wait "$RUNBELL_PID" 2>/dev/null
wait_inhibited 4 false || fail "still inhibited after RUNBELL was killed"
[ "$(inhibited 8)" = false ] || fail "idle inhibited after RUNBELL was killed"
note "given back at ｷｬﾝｾﾙ, after the launch and with a killed RUNBELL"
# The killed copy's countdown would come back with the next start
# (test_comeback.sh); the rounds below count down afresh.
rm -rf "$XDG_STATE_HOME/RUNBELL" "$XDG_CONFIG_HOME/autostart"

# A session manager that takes every call and never answers.
start_bus DBUS_SESSION_BUS_ADDRESS
/usr/bin/python3 -m dbusmock org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager \
    >"$E2E_ROOT/silent.log" 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 100); do
    gdbus call -e -d org.gnome.SessionManager -o /org/gnome/SessionManager -m org.freedesktop.DBus.Mock.AddMethod \
        '' Inhibit susu u 'time.sleep(600)' >/dev/null 2>&1 && break
    sleep 0.1
done
schedule_launch 12
start_countdown
expect_launch "a session manager that never answers"

# A desktop bus with none of the services.
start_bus DBUS_SESSION_BUS_ADDRESS
schedule_launch 12
start_countdown
expect_launch "no service"
echo "PASS"
