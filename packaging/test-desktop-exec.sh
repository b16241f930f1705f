#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a temporary prefix and runs the menu entry's
# command the way a desktop does (by name, through PATH) on a private X
# server: the program that starts must be the installed one, it must stay up,
# and it must show a window. Nothing touches the real home.
# Usage: test-desktop-exec.sh BUILD_DIR
set -uo pipefail

build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
desktop="$tmp/usr/share/applications/runbell.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# The entry takes no file arguments: a field code here would be a fault.
case "$exec_line" in
  *%*) echo "FAIL: Exec '$exec_line' has a field code" >&2; exit 1 ;;
  "") echo "FAIL: no Exec line" >&2; exit 1 ;;
esac

# Task bars group windows under the entry whose StartupWMClass names the
# windows' WM_CLASS.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || { echo "FAIL: no StartupWMClass line" >&2; exit 1; }

mkdir -p "$tmp/home" "$tmp/config" "$tmp/run"
chmod 700 "$tmp/run"
cat >"$tmp/probe.sh" <<'EOF'
read -r -a command <<<"$EXEC_LINE"
"${command[@]}" >"$PROBE_LOG" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "FAIL: '$EXEC_LINE' ended within 2 s (exit $?)"
  cat "$PROBE_LOG"
  exit 1
fi
status=0
exe=$(readlink -f "/proc/$pid/exe")
if [ "$exe" != "$(readlink -f "$EXPECTED_BINARY")" ]; then
  echo "FAIL: Exec started $exe, not the installed binary"
  status=1
fi
window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
if [ -z "$window" ]; then
  echo "FAIL: no visible window after 2 s"
  status=1
elif ! xprop -id "$window" WM_CLASS | grep -q "\"$WM_CLASS\""; then
  echo "FAIL: WM_CLASS is $(xprop -id "$window" WM_CLASS), the entry's StartupWMClass is $WM_CLASS"
  status=1
fi
kill "$pid"
wait "$pid" 2>/dev/null
exit $status
EOF

env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run" \
    PATH="$tmp/usr/bin:$PATH" EXEC_LINE="$exec_line" EXPECTED_BINARY="$tmp/usr/bin/runbell" \
    WM_CLASS="$wm_class" \
    PROBE_LOG="$tmp/probe.log" \
    timeout 60 xvfb-run -a bash "$tmp/probe.sh" >&2
status=$?
[ $status -eq 0 ] && echo "menu command '$exec_line' started the installed program and showed a window"
exit $status
