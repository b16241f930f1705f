#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One launch of RUNBELL and one of the launch floor a second later, under a
# system-wide scheduler and system-call trace, on a private X server with
# openbox. Prints both latenesses and leaves the trace in the folder it names:
#
#   bench/trace_launch.sh BUILD_DIR [busy]
#   perf script -i FOLDER/perf.data -F comm,pid,tid,cpu,time,event,trace --ns
#
# FOLDER/offset holds CLOCK_REALTIME minus CLOCK_MONOTONIC (the trace's
# clock), FOLDER/due the launch second; with "busy", one busy loop a core
# runs throughout. Needs perf and the right to trace the whole system.
set -u
build=$(cd "${1:?usage: bench/trace_launch.sh BUILD_DIR [busy]}" && pwd)
tools=$build/bench
ROOT=$(mktemp -d)
PIDS=()
trap 'kill "${PIDS[@]}" 2>/dev/null; wait "${PIDS[@]}" 2>/dev/null' EXIT
export XDG_RUNTIME_DIR=$ROOT/runtime HOME=$ROOT/home QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$ROOT/display" 2>/dev/null &
PIDS+=($!)
for i in $(seq 50); do [ -s "$ROOT/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$ROOT/display")
openbox --sm-disable >/dev/null 2>&1 &
PIDS+=($!)
for i in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The store and time zone as bench/run.sh makes them: a local whole minute
# 24 s ahead.
due=$(($(date +%s) + 24))
tz=$(printf 'BNC-0:00:%02d' $(((60 - due % 60) % 60)))
mkdir -p "$ROOT/config/RUNBELL"
{
    echo "[StartUp]"; echo "kidFILE=\"$tools/runbell-probe\""; echo "kidcal=0"
    echo "kiddate=$(TZ=$tz date -d "@$due" +%Y/%m/%d)"; echo "kidopt=\"$ROOT/launched\""
    echo "kidtime=$(TZ=$tz date -d "@$due" +%-H:%M:%S)"
} >"$ROOT/config/RUNBELL/RUNBELL.conf"
echo "$due" >"$ROOT/due"
XDG_CONFIG_HOME=$ROOT/config TZ=$tz "$build/runbell" >"$ROOT/runbell.log" 2>&1 &
PIDS+=($!)
"$tools/runbell-floor-launch" $((due + 1)) "$tools/runbell-probe" "$ROOT/floor" &
PIDS+=($!)
for i in $(seq 100); do
    main=$(xdotool search --onlyvisible --name '^現在 ' 2>/dev/null | head -n1)
    [ -n "$main" ] && break
    sleep 0.1
done
xdotool windowactivate --sync "$main" >/dev/null 2>&1
bar=$(($(xwininfo -id "$main" | awk '/^  Height:/ { print $2 }') - 288))
xdotool mousemove --window "$main" 268 $((268 + (bar > 0 ? bar : 0))) click 1
if [ "${2:-}" = busy ]; then
    for i in $(seq "$(nproc)"); do bash -c 'while :; do :; done' & PIDS+=($!); done
fi

# perf takes seconds to start on a loaded machine.
while [ "$(date +%s)" -lt $((due - 10)) ]; do sleep 0.05; done
python3 -c 'import time; print(time.clock_gettime(time.CLOCK_REALTIME) - time.clock_gettime(time.CLOCK_MONOTONIC))' >"$ROOT/offset"
perf record -q -a -k mono -o "$ROOT/perf.data" \
    -e sched:sched_switch,sched:sched_wakeup,sched:sched_process_exec,raw_syscalls:sys_enter,raw_syscalls:sys_exit \
    -- sleep 13 2>/dev/null
late() { awk -v d="$2" '{ split($1, p, "."); printf "%.3f ms\n", ((p[1] - d) * 1e9 + p[2]) / 1e6 }' "$1"; }
echo "runbell: $(late "$ROOT/launched" "$due"), floor: $(late "$ROOT/floor" $((due + 1)))"
echo "$ROOT"
