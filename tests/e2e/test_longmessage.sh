#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A message naming a very long path fits the screen of a real X server with a
# window manager: the box's frame on the screen, its OK button in reach.
helpers=${2:?usage: test_longmessage.sh <runbell-binary> <helper-folder>}
. "$(dirname "$0")/lib.sh"
e2e_start_display
"$helpers/tst_messagebox" longNameFitsTheScreen || fail "a message box with a long name does not fit the screen"
echo "PASS"
