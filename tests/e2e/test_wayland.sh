#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Wayland session without an X server: RUNBELL runs on Wayland, its windows
# open without waiting for a placement the compositor never makes, and the
# countdown shows its minimised caption and launches once.
runbell=${1:?usage: test_wayland.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_wayland.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
e2e_start_weston

e2e_wayland_countdown "$helpers" weston

# The program itself: with no X server, and with an X server named that does
# not answer (it falls back to Wayland). WAYLAND_DEBUG shows what it asks of
# the compositor.
WAYLAND_DEBUG=client "$runbell" >"$E2E_ROOT/alone.log" 2>&1 &
alone=$!
E2E_PIDS+=($alone)
DISPLAY=:9999 WAYLAND_DEBUG=client "$runbell" >"$E2E_ROOT/stale.log" 2>&1 &
stale=$!
E2E_PIDS+=($stale)
main_window_opened() {  # log
    grep -q 'set_title("現在 ' "$1"
}
for i in $(seq 80); do
    main_window_opened "$E2E_ROOT/alone.log" && main_window_opened "$E2E_ROOT/stale.log" && break
    sleep 0.1
done
for run in alone stale; do
    log="$E2E_ROOT/$run.log"
    pid=${!run}
    kill -0 "$pid" 2>/dev/null || fail "$run: RUNBELL ended: $(grep -v '^\[' "$log" | tail -n5)"
    grep -q 'set_title("RNBLTITLE")' "$log" || fail "$run: no splash on Wayland"
    main_window_opened "$log" || fail "$run: no main window within 8 s"
    grep -q 'set_app_id("runbell")' "$log" || fail "$run: the app id is not runbell"
    note "$run: splash and main window on Wayland, app id runbell"
done
echo "PASS"
