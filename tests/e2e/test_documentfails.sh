#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A document whose application cannot be started after all: at the launch
# moment its wrapper starts and fails to execute the application itself, and
# RUNBELL tells so in a message box; once it is answered RUNBELL ends. The application's first moments are
# watched while the countdown's event loop runs on.
runbell=${1:?usage: test_documentfails.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display

# The one association: bitmaps open with a viewer that notes it ran and
# fails to execute its program. Of the system's data only the type
# database, so that no installed application answers.
export XDG_DATA_HOME="$E2E_ROOT/data" XDG_DATA_DIRS="$E2E_ROOT/system-data"
unset XDG_CURRENT_DESKTOP
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS"
ln -s /usr/share/mime "$XDG_DATA_DIRS/mime"
viewer="$E2E_ROOT/failing viewer"
printf '#!/bin/sh\ntouch "%s/viewer ran"\nexec "%s/no such viewer" "$@"\n' "$E2E_ROOT" "$E2E_ROOT" >"$viewer"
chmod +x "$viewer"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec="%s" %%f\nMimeType=image/bmp;\n' "$viewer" \
    >"$XDG_DATA_HOME/applications/runbell-e2e-viewer.desktop"
printf '[Default Applications]\nimage/bmp=runbell-e2e-viewer.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
document="$E2E_ROOT/壊れた 画像.bmp"
printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0' >"$document"

# A whole minute of local time some seconds ahead, as in test_launch.sh.
due=$(($(date +%s) + ${E2E_LAUNCH_LEAD:-10}))
TZ=$(printf 'RNB-0:00:%02d' $(((60 - due % 60) % 60)))
export TZ
e2e_write_store "$(date -d "@$due" +%Y/%m/%d)" "$(date -d "@$due" +%-H:%M:%S)" "" "$document"

e2e_start_runbell "$runbell"
main=$(e2e_find_window '^現在 ' 20) || fail "no main window"
e2e_press_start_timer "$main"
e2e_window_gone "$main" 5 || fail "the main window stayed after タイマー起動"
box=$(e2e_find_window '^起動 ' 5 any) || fail "no countdown caption"
[ "$(date +%s)" -lt "$due" ] || fail "too slow: the launch moment passed before the countdown began"

message=$(e2e_find_window '^RUNBELL$' $((due - $(date +%s) + 10))) || fail "no message about the failed start"
[ -e "$E2E_ROOT/viewer ran" ] || fail "a message came, but the application never started"
kill -0 "$RUNBELL_PID" 2>/dev/null || fail "RUNBELL ended with its message"
note "the failure is told in a message box"
xdotool windowactivate --sync "$message" key --clearmodifiers Return
e2e_wait_exit 5
status=$?
[ "$status" -eq 0 ] || fail "RUNBELL exited with status $status"
echo "PASS"
