#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows bench: how late runbell.exe under Wine starts the launch file
# after the launch moment, beside a floor .exe that sleeps to a whole second
# and starts the same probe, in the same run and the same Wine prefix; one
# table of medians and maxima, each beside its floor, with their ratio.
#
#   bench/windows/run.sh BUILD_DIR      (make bench-windows)
#
# Environment (defaults in brackets): BENCH_WINE_LAUNCHES [7] launches,
# BENCH_RAW [unset] a file that keeps every sample.
#
# Each run is the real program as a user runs it: the schedule in the
# registry for the next whole minute of local time some seconds ahead (the
# start-timer button commits hours and minutes), the splash, the main window,
# a click on "タイマー起動", the minimised countdown, the launch through the
# shell. The probe records when it began (tests/wine/probe.cpp). The floor
# sleeps to the following second on a waitable timer and makes the same shell
# request; a second floor, a second later, starts the probe with
# CreateProcessW, below the shell. The floors sleep meanwhile, so none
# competes with another's moment.

set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: bench/windows/run.sh BUILD_DIR}" && pwd)
floor=$build/bench/windows/bench-floor-launch.exe
for program in "$build/runbell.exe" "$build/tests/wine/wine-probe.exe" "$floor"; do
    [ -f "$program" ] || { echo "bench: $program is missing; build first (make windows)" >&2; exit 1; }
done
LAUNCHES=${BENCH_WINE_LAUNCHES:-7}

say() { echo "bench: $*" >&2; }

prefix_root=$(mktemp -d)
say "a Wine prefix of the bench's own"
bash "$here/tests/wine/prefix.sh" setup "$prefix_root" >&2 || exit 1
export RUNBELL_WINE_PREFIX=$prefix_root
set -- "$build/runbell.exe" "$build/tests/wine"
. "$here/tests/wine/lib.sh"
SAMPLES=$E2E_ROOT/samples  # lines "figure side value"
: >"$SAMPLES"
bench_cleanup() {
    [ -n "${BENCH_RAW:-}" ] && cp "$SAMPLES" "$BENCH_RAW"
    wine_cleanup
    bash "$here/tests/wine/prefix.sh" cleanup "$prefix_root"
}
trap bench_cleanup EXIT
sample() { echo "$1 $2 $3" >>"$SAMPLES"; }

# Milliseconds from a whole second to a probe's start.
ms_after() {  # started seconds
    awk -v s="$1" -v d="$2" 'BEGIN { split(s, p, "."); printf "%.2f", ((p[1] - d) * 1e7 + p[2]) / 1e4 }'
}
started_of() {  # probe-folder
    wine_record "$1" | sed -n 's/^started //p'
}

wine_begin >/dev/null

# One run from the program's start to its launch and the floors' after it.
launch_run() {  # lead-seconds
    local run
    run=$(mktemp -d "$E2E_ROOT/run.XXXX")
    local probe floor_probe direct_probe
    probe=$(wine_make_probe "$run/runbell")
    floor_probe=$(wine_make_probe "$run/floor")
    direct_probe=$(wine_make_probe "$run/direct")
    wine_due_minute "$1" >/dev/null
    wine_reg_file "$run/schedule.reg" "$(wine_schedule_lines "$DUE_DATE" "$DUE_TIME" "" "$probe")"
    wine_run regedit /S "$(wine_path "$run/schedule.reg")" || { say "regedit failed"; return 1; }

    wine_start_runbell
    local pid=$RUNBELL_PID
    "${WINE_LOCALE[@]}" wine "$floor" $((DUE + 1)) "$floor_probe" >>"$E2E_ROOT/wine.log" 2>&1 &
    E2E_PIDS+=($!)
    "${WINE_LOCALE[@]}" wine "$floor" $((DUE + 2)) "$direct_probe" direct >>"$E2E_ROOT/wine.log" 2>&1 &
    E2E_PIDS+=($!)
    local main
    main=$(wine_window_of "$pid" '^現在 ' 30) || { say "no main window"; return 1; }
    e2e_press_start_timer "$main"
    wine_window_of "$pid" "^$DUE_CAPTION\$" 10 any >/dev/null || { say "no countdown"; return 1; }
    [ "$(date +%s)" -lt "$DUE" ] || { say "the countdown began after the launch moment"; return 1; }
    wine_wait_exit "$pid" $((DUE - $(date +%s) + 10)) || { say "RUNBELL ended with a failure"; return 1; }
    local i
    for i in $(seq 50); do
        [ "$(wine_run_count "$run/direct")" -ge 1 ] && break
        sleep 0.1
    done
    [ "$(wine_run_count "$run/runbell")" -eq 1 ] || { say "RUNBELL started the probe $(wine_run_count "$run/runbell") times"; return 1; }
    [ "$(wine_run_count "$run/floor")" -eq 1 ] && [ "$(wine_run_count "$run/direct")" -eq 1 ] ||
        { say "a floor did not start its probe"; return 1; }
    local late floor_late direct_late
    late=$(ms_after "$(started_of "$run/runbell")" "$DUE")
    floor_late=$(ms_after "$(started_of "$run/floor")" $((DUE + 1)))
    direct_late=$(ms_after "$(started_of "$run/direct")" $((DUE + 2)))
    sample lateness runbell "$late"
    sample lateness floor "$floor_late"
    sample lateness direct "$direct_late"
    say "launch: ${late} ms after the moment (floor ${floor_late} ms, started directly ${direct_late} ms)"
}

say "launch lateness under Wine: $LAUNCHES launches, each at a whole minute"
for i in $(seq "$LAUNCHES"); do
    launch_run 15 || { say "retrying with a longer lead"; launch_run 30; }
done

awk -f "$(dirname "$0")/../samples.awk" -f /dev/stdin "$SAMPLES" <<'AWK'
function row(fig, label, side,    a, f) {
    stats(fig, "runbell", a); stats(fig, side, f)
    if (!a["n"]) { printf "%-38s %s\n", label, "no successful run"; return }
    printf "%-38s %4d %9.2f %9.2f  %9.2f %9.2f  %+9.2f/%+.2f  %8s\n", label, a["n"], a["med"], a["max"],
        f["med"], f["max"], a["med"] - f["med"], a["max"] - f["max"],
        (f["med"] > 0 ? sprintf("x%.2f", a["med"] / f["med"]) : "-")
}
END {
    printf "%-38s %4s %9s %9s  %9s %9s  %16s  %8s\n", "figure (ms)", "runs", "median", "max", "floor med", "floor max", "vs floor med/max", "ratio"
    row("lateness", "launch lateness, shell floor", "floor")
    row("lateness", "launch lateness, CreateProcess floor", "direct")
}
AWK
