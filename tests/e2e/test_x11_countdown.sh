#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The countdown window on X servers whose window managers treat its minimise
# request differently: none at all and a tiling one (i3) leave it on screen,
# where it must stay a live window; openbox iconifies it, and the countdown
# caption must follow at once, and the clock caption when it is brought back.
runbell=${1:?usage: test_x11_countdown.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_x11_countdown.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"

run_countdown() {  # expectation label
    RUNBELL_EXPECT=$1 "$helpers/x11_countdown" >"$E2E_ROOT/$2.log" 2>&1 ||
        { cat "$E2E_ROOT/$2.log" >&2; fail "the countdown under $2"; }
    note "$2: $(sed -n 's/^QDEBUG.*: \(.*\)$/\1/p; s/^QINFO.*: \(.*\)$/\1/p' "$E2E_ROOT/$2.log" | tail -n1)"
}

e2e_start_display bare
run_countdown live "no window manager"

e2e_start_window_manager
run_countdown iconic openbox
kill "${E2E_PIDS[-1]}"
wait "${E2E_PIDS[-1]}" 2>/dev/null

if command -v i3 >/dev/null; then
    printf 'font pango:DejaVu Sans 8\n' >"$E2E_ROOT/i3.conf"
    i3 -c "$E2E_ROOT/i3.conf" >"$E2E_ROOT/i3.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "i3 did not start: $(tail -n3 "$E2E_ROOT/i3.log")"
    run_countdown live i3
else
    note "i3 is not installed: the tiling case is left out"
fi
echo "PASS"
