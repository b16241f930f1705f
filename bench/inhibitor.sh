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
    awk '
    function median(l, n,    i, j, t) {
        for (i = 2; i <= n; i++) { t = l[i]; for (j = i - 1; j >= 1 && l[j] > t; j--) l[j + 1] = l[j]; l[j + 1] = t }
        return n % 2 ? l[(n + 1) / 2] : (l[n / 2] + l[n / 2 + 1]) / 2
    }
    $2 == "runbell" && ($1 == "heldlateness" || $1 == "unheldlateness") {
        n[$1]++; v[$1, n[$1]] = $3; if (n[$1] == 1 || $3 > mx[$1]) mx[$1] = $3
    }
    END {
        for (f in n) { for (i = 1; i <= n[f]; i++) l[i] = v[f, i]; med[f] = median(l, n[f]); delete l }
        printf "%-34s %4s %9s %9s  %s\n", "figure", "runs", "median", "max", "goal: held med +1 ms, max +2 ms"
        printf "%-34s %4d %9.2f %9.2f\n", "launch lateness, no desktop bus (ms)", n["unheldlateness"], med["unheldlateness"], mx["unheldlateness"]
        met = n["heldlateness"] && n["unheldlateness"] && med["heldlateness"] <= med["unheldlateness"] + 1 && mx["heldlateness"] <= mx["unheldlateness"] + 2
        printf "%-34s %4d %9.2f %9.2f  %s\n", "  inhibitor held (ms)", n["heldlateness"], med["heldlateness"], mx["heldlateness"], met ? "yes" : "NO"
        print ""
    }' "$SAMPLES"
}
inhibitor_rows
