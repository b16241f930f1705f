#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GNOME's compositor hides a minimised window and answers its frames late:
# the countdown keeps its minimised caption until it launches, once.
runbell=${1:?usage: test_wayland_mutter.sh <runbell-binary> <helper-folder>}
helpers=${2:?usage: test_wayland_mutter.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
e2e_start_mutter

e2e_wayland_countdown "$helpers" mutter
note "mutter $(mutter --version 2>/dev/null | head -n1 | awk '{print $2}'): minimised caption kept, one launch"
echo "PASS"
