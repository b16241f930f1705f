#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a user starts it, on a desktop bus with a notification
# service (dbusmock's notification daemon): while the countdown waits, the
# machine's wake is armed where this process may wake it (root: the kernel's
# alarm timer); the launch file is gone by the launch moment, and the
# failure is told in the message box and posted to the notifications too,
# the wake given up before the box.
runbell=${1:?usage: test_notifywake.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || skip "python3-dbusmock is not installed"
e2e_start_display

out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no dbus-daemon"
E2E_PIDS+=($(sed -n 2p <<<"$out"))
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
log=$E2E_ROOT/notifications.log
/usr/bin/python3 -m dbusmock -t notification_daemon -l "$log" >"$E2E_ROOT/dbusmock.out" 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 100); do
    gdbus introspect -e -d org.freedesktop.Notifications -o /org/freedesktop/Notifications >/dev/null 2>&1 && break
    sleep 0.1
done

# Alarm timers (CLOCK_REALTIME_ALARM, clock 8) the process holds open.
alarms() { grep -l '^clockid:[[:space:]]*8$' /proc/"$1"/fdinfo/* 2>/dev/null | wc -l; }

job="$E2E_ROOT/job.sh"
printf '#!/bin/sh\ntouch "%s/job ran"\n' "$E2E_ROOT" >"$job"
chmod +x "$job"
due=$(($(date +%s) + ${E2E_LAUNCH_LEAD:-10}))
TZ=$(printf 'RNB-0:00:%02d' $(((60 - due % 60) % 60)))
export TZ
e2e_write_store "$(date -d "@$due" +%Y/%m/%d)" "$(date -d "@$due" +%-H:%M:%S)" "" "$job"

e2e_start_runbell "$runbell"
main=$(e2e_find_window '^現在 ' 20) || fail "no main window"
e2e_press_start_timer "$main"
box=$(e2e_find_window '^起動 ' 5 any) || fail "no countdown caption"
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the launch moment passed before the countdown began"
if [ "$(id -u)" = 0 ]; then
    for i in $(seq 20); do [ "$(alarms "$RUNBELL_PID")" = 1 ] && break; sleep 0.1; done
    [ "$(alarms "$RUNBELL_PID")" = 1 ] || fail "no wake armed while the countdown waits"
    note "the kernel's wake alarm is armed while the countdown waits"
fi
rm "$job"  # gone by the launch moment

message=$(e2e_find_window '^RUNBELL$' $((due - $(date +%s) + 10))) || fail "no message about the failed start"
[ -e "$E2E_ROOT/job ran" ] && fail "a removed file was started"
[ "$(alarms "$RUNBELL_PID")" = 0 ] || fail "the wake was kept while the message waits"
for i in $(seq 50); do grep -q ' Notify ' "$log" && break; sleep 0.1; done
posted=$(grep ' Notify ' "$log") || fail "nothing was posted to the notifications: $(cat "$log")"
note "posted: ${posted#* }"
for part in "\"RUNBELL\" 0 \"runbell\" \"「$job」を開けません。\" \"ファイルが見つかりません。\"" \
    '"urgency": 2' '"desktop-entry": "runbell"'; do
    grep -qF -- "$part" <<<"$posted" || fail "the notification lacks $part"
done
[ "$(grep -c ' Notify ' "$log")" = 1 ] || fail "posted more than once"
xdotool windowactivate --sync "$message" key --clearmodifiers Return
e2e_wait_exit 5
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"
echo "PASS"
