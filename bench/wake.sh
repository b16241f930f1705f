# SPDX-License-Identifier: MIT
# Sourced by bench/run.sh after the inhibitor's rows, on the same display and
# with its functions: launch lateness while the countdown holds a wake for
# the launch, beside the same launches with none, taking turns: the kernel's
# alarm timer (the bench runs as root, which may wake the machine), Plasma's
# power daemon (a stand-in on a private bus, python3-dbusmock, RUNBELL
# without the capability), and no wake at all (without the capability, no
# desktop bus). Prints its three rows at once, and how many countdowns held
# the wake each way.
#
# Environment: BENCH_WAKE_LAUNCHES [as BENCH_LAUNCHES] launches of each.

# RUNBELL as an unprivileged session would start it: CAP_WAKE_ALARM gone
# from what it may ever hold.
wake_without_capability() {
    printf '#!/bin/sh\nexec setpriv --inh-caps=-wake_alarm --bounding-set=-wake_alarm "%s" "$@"\n' "$1" \
        >"$ROOT/runbell-nocap"
    chmod +x "$ROOT/runbell-nocap"
    echo "$ROOT/runbell-nocap"
}

# Whether the countdown holds a kernel alarm timer as it waits.
wake_watch() {  # pid figure
    local armed
    armed=$(grep -l '^clockid:[[:space:]]*8$' /proc/"$1"/fdinfo/* 2>/dev/null | wc -l)
    echo "$2 $armed" >>"$ROOT/wake.armed"
}

wake_rows() {
    local runs=${BENCH_WAKE_LAUNCHES:-$LAUNCHES} out bus log=$ROOT/wake-mock.log i
    [ "$(id -u)" = 0 ] || { say "wake: not root, the kernel's alarm cannot be armed; skipped"; return; }
    command -v setpriv >/dev/null || { say "wake: setpriv is missing"; return; }
    /usr/bin/python3 -c 'import dbusmock' 2>/dev/null || { say "wake: python3-dbusmock is missing"; return; }
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { say "wake: no dbus-daemon"; return; }
    PIDS+=($(sed -n 2p <<<"$out"))
    bus=$(sed -n 1p <<<"$out")
    local pm=org.kde.Solid.PowerManagement path=/org/kde/Solid/PowerManagement
    DBUS_SESSION_BUS_ADDRESS=$bus /usr/bin/python3 -m dbusmock -l "$log" $pm $path $pm >/dev/null 2>&1 &
    PIDS+=($!)
    for i in $(seq 100); do
        DBUS_SESSION_BUS_ADDRESS=$bus gdbus call -e -d $pm -o $path \
            -m org.freedesktop.DBus.Mock.AddMethod '' scheduleWakeup sox u 'ret = 42' >/dev/null 2>&1 && break
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$bus gdbus call -e -d $pm -o $path \
        -m org.freedesktop.DBus.Mock.AddMethod '' clearWakeup i '' '' >/dev/null 2>&1 ||
        { say "wake: the stand-in did not start"; return; }

    say "launch lateness with a wake armed (kernel, Plasma), beside none: $runs launches of each"
    local saved_bus=${DBUS_SESSION_BUS_ADDRESS-} real=$runbell nocap
    nocap=$(wake_without_capability "$real")
    : >"$ROOT/wake.armed"
    LAUNCH_WATCH=wake_watch
    for i in $(seq "$runs"); do
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$ROOT/no-bus
        runbell=$nocap
        launch_with_retry 8 nowakelateness
        runbell=$real
        launch_with_retry 8 kernelwakelateness
        export DBUS_SESSION_BUS_ADDRESS=$bus
        runbell=$nocap
        launch_with_retry 8 plasmawakelateness
    done
    runbell=$real
    LAUNCH_WATCH=
    if [ -n "$saved_bus" ]; then export DBUS_SESSION_BUS_ADDRESS=$saved_bus; else unset DBUS_SESSION_BUS_ADDRESS; fi
    say "wake: kernel alarm held by $(awk '$1 == "kernelwakelateness" && $2 == 1' "$ROOT/wake.armed" | wc -l) of the kernel's countdowns, $(awk '$1 != "kernelwakelateness" && $2 != 0' "$ROOT/wake.armed" | wc -l) of the others; Plasma asked $(grep -c ' scheduleWakeup ' "$log") times and cleared $(grep -c ' clearWakeup 42' "$log") times"

    # Same goal as the launch row, against the launches without a wake.
    awk -f "$(dirname "$0")/samples.awk" -f /dev/stdin "$SAMPLES" <<'AWK'
    function row(f, label,    armed, met) {
        stats(f, "runbell", armed)
        met = armed["n"] && none["n"] && armed["med"] <= none["med"] + 1 && armed["max"] <= none["max"] + 2
        printf "%-34s %4d %9.2f %9.2f  %s\n", label, armed["n"], armed["med"], armed["max"], met ? "yes" : "NO"
    }
    END {
        stats("nowakelateness", "runbell", none)
        printf "%-34s %4s %9s %9s  %s\n", "figure", "runs", "median", "max", "goal: armed med +1 ms, max +2 ms"
        printf "%-34s %4d %9.2f %9.2f\n", "launch lateness, no wake (ms)", none["n"], none["med"], none["max"]
        row("kernelwakelateness", "  kernel alarm armed (ms)")
        row("plasmawakelateness", "  Plasma wake armed (ms)")
        print ""
    }
AWK
}
wake_rows
