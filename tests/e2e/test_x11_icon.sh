#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The clock icon on a real X server at 1x and at 2x: each size the icon
# offers, at the screen's pixels, once; at 2x up to 128 pixels, for both
# clock pictures (x11_icon.cpp).
runbell=${1:?usage: test_x11_icon.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_x11_icon.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
: "$runbell"

e2e_start_display bare
for scale in 1 2; do
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$helpers/x11_icon" >"$E2E_ROOT/icon-$scale.log" 2>&1 ||
        { cat "$E2E_ROOT/icon-$scale.log" >&2; fail "the icon at ${scale}x"; }
    note "${scale}x: $(grep -c '^PASS' "$E2E_ROOT/icon-$scale.log") cases passed"
done
echo "PASS"
