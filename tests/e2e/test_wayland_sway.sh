#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sway never minimises a window: the countdown asks, stays on screen, and
# must go on as a live window (clock caption, ticking labels), then launch
# once.
runbell=${1:?usage: test_wayland_sway.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_wayland_sway.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
e2e_start_sway

RUNBELL_COMPOSITOR_MINIMISES=0 e2e_wayland_countdown "$helpers" sway "${E2E_AS_USER[@]}"
note "sway $(sway --version 2>/dev/null | awk '{print $3}'): a live window while never minimised, one launch"
echo "PASS"
