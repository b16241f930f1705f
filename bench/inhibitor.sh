# SPDX-License-Identifier: MIT
# Sourced by bench/run.sh once its launch rows are done, on the same display
# and with its functions: launch lateness while the countdown holds the
# desktop's suspend inhibitor (a stand-in for GNOME's session manager on a
# private bus, python3-dbusmock), beside the same launches with no desktop
# bus at all, the two taking turns. Prints its two rows at once.
#
# Environment: BENCH_INHIBITOR_LAUNCHES [as BENCH_LAUNCHES] launches of each.

inhibitor_rows() {
    local runs=${BENCH_INHIBITOR_LAUNCHES:-$LAUNCHES} out bus log=$ROOT/inhibitor-mock.log i
    /usr/bin/python3 -c 'import dbusmock' 2>/dev/null || { say "inhibitor: python3-dbusmock is missing"; return; }
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { say "inhibitor: no dbus-daemon"; return; }
    PIDS+=($(sed -n 2p <<<"$out"))
    bus=$(sed -n 1p <<<"$out")
    DBUS_SESSION_BUS_ADDRESS=$bus /usr/bin/python3 -m dbusmock -l "$log" \
        org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager >/dev/null 2>&1 &
    PIDS+=($!)
    for i in $(seq 100); do
        DBUS_SESSION_BUS_ADDRESS=$bus gdbus call -e -d org.gnome.SessionManager -o /org/gnome/SessionManager \
            -m org.freedesktop.DBus.Mock.AddMethod '' Inhibit susu u 'ret = 42' >/dev/null 2>&1 && break
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$bus gdbus call -e -d org.gnome.SessionManager -o /org/gnome/SessionManager \
        -m org.freedesktop.DBus.Mock.AddMethod '' Uninhibit u '' '' >/dev/null 2>&1 ||
        { say "inhibitor: the stand-in did not start"; return; }

    say "launch lateness with the suspend inhibitor held, beside none: $runs launches of each"
    local saved=${DBUS_SESSION_BUS_ADDRESS-}
    for i in $(seq "$runs"); do
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$ROOT/no-bus
        launch_with_retry 8 unheldlateness
        export DBUS_SESSION_BUS_ADDRESS=$bus
        launch_with_retry 8 heldlateness
    done
    if [ -n "$saved" ]; then export DBUS_SESSION_BUS_ADDRESS=$saved; else unset DBUS_SESSION_BUS_ADDRESS; fi
    say "inhibitor: the stand-in was asked $(grep -c ' Inhibit "runbell"' "$log") times and released $(grep -c ' Uninhibit 42' "$log") times"

    # Same goal as the launch row, against the launches without a bus.
    awk -f "$(dirname "$0")/samples.awk" -f /dev/stdin "$SAMPLES" <<'AWK'
    END {
        stats("unheldlateness", "runbell", unheld); stats("heldlateness", "runbell", held)
        printf "%-34s %4s %9s %9s  %s\n", "figure", "runs", "median", "max", "goal: held med +1 ms, max +2 ms"
        printf "%-34s %4d %9.2f %9.2f\n", "launch lateness, no desktop bus (ms)", unheld["n"], unheld["med"], unheld["max"]
        met = held["n"] && unheld["n"] && held["med"] <= unheld["med"] + 1 && held["max"] <= unheld["max"] + 2
        printf "%-34s %4d %9.2f %9.2f  %s\n", "  inhibitor held (ms)", held["n"], held["med"], held["max"], met ? "yes" : "NO"
        print ""
    }
AWK
}
inhibitor_rows
