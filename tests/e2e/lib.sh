# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts: a private X server with a window manager,
# a private config and runtime folder, the store file, and waiting for windows.
# Sourced by bash scripts that were started as `bash script <runbell-binary>`.

set -u

E2E_ROOT=$(mktemp -d)
E2E_PIDS=()

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

# Xvfb on a display number it picks itself, then openbox, so that windows are
# activated, take the keyboard and really minimise. With "bare", no window
# manager: windows stay where the program puts them, unframed.
e2e_start_display() {  # [bare]
    e2e_private_home
    # `make test` runs everything offscreen; these scripts need the real X server.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY SESSION_MANAGER

    local displayfile="$E2E_ROOT/display" i
    # -noreset: when its last client goes, Xvfb otherwise starts afresh, and a
    # window manager started in that moment finds no display.
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$displayfile" \
        >"$E2E_ROOT/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    for i in $(seq 100); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    [ -s "$displayfile" ] || fail "Xvfb did not start: $(cat "$E2E_ROOT/xvfb.log")"
    export DISPLAY=":$(head -n1 "$displayfile")"
    [ "${1:-}" = bare ] || e2e_start_window_manager
}

e2e_start_window_manager() {
    local i attempt pid
    # The display number is written before the server takes its first
    # client; wait until it answers, so the window manager finds it.
    for i in $(seq 100); do
        xprop -root >/dev/null 2>&1 && break
        sleep 0.1
    done
    xprop -root >/dev/null 2>&1 || fail "the X server does not answer: $(tail -n3 "$E2E_ROOT/xvfb.log")"
    for attempt in 1 2 3; do
        openbox --sm-disable >"$E2E_ROOT/openbox.log" 2>&1 &
        pid=$!
        E2E_PIDS+=($pid)
        for i in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        note "openbox did not start (attempt $attempt): $(tail -n1 "$E2E_ROOT/openbox.log")"
    done
    fail "openbox did not start: $(tail -n3 "$E2E_ROOT/openbox.log"); X server: $(tail -n3 "$E2E_ROOT/xvfb.log")"
}

e2e_private_home() {
    export XDG_CONFIG_HOME="$E2E_ROOT/config"
    export XDG_RUNTIME_DIR="$E2E_ROOT/runtime"
    export XDG_STATE_HOME="$E2E_ROOT/state"
    export HOME="$E2E_ROOT/home"
    mkdir -p "$XDG_CONFIG_HOME/RUNBELL" "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No desktop bus unless a test starts one: not the user's own desktop.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# A private headless weston: WAYLAND_DISPLAY names it, and no X server is
# set unless "xwayland" asks weston for one (then DISPLAY names it). Skips
# the test where the compositor cannot start here.
e2e_start_weston() {  # [xwayland]
    e2e_private_home
    unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
    command -v weston >/dev/null || skip "weston is not installed"
    local socket=runbell-e2e log="$E2E_ROOT/weston.log" i pid
    weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
        ${1:+--xwayland} >"$log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    for i in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
        kill -0 "$pid" 2>/dev/null || skip "weston did not start: $(tail -n3 "$log")"
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$socket" ] || skip "weston did not start within 10 s"
    # The full path: the test programs keep a runtime folder of their own.
    export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$socket
    [ "${1:-}" = xwayland ] || return 0
    local display=
    for i in $(seq 50); do
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
        [ -n "$display" ] && break
        sleep 0.1
    done
    [ -n "$display" ] || skip "weston offers no XWayland here: $(tail -n3 "$log")"
    export DISPLAY=$display
}

# GNOME's compositor (mutter) on a private session bus, without XWayland:
# WAYLAND_DISPLAY names it. Headless; or with "nested", as a window on a
# private X server (DISPLAY names that), so that xdotool's keys and clicks
# there reach the Wayland windows as a user's would. Skips where it is
# missing or cannot start here.
e2e_start_mutter() {  # [nested]
    local mode=(--headless --virtual-monitor 1280x1024)
    if [ "${1:-}" = nested ]; then
        command -v mutter >/dev/null || skip "mutter is not installed"
        e2e_start_display bare
        mode=(--nested)
    else
        e2e_private_home
        unset DISPLAY
    fi
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
    command -v mutter >/dev/null || skip "mutter is not installed"
    command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
    local socket=runbell-e2e log="$E2E_ROOT/mutter.log" bus i pid
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || skip "no session bus here"
    E2E_PIDS+=($(sed -n 2p <<<"$bus"))
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    mutter "${mode[@]}" --wayland --no-x11 --wayland-display "$socket" >"$log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    e2e_wait_for_socket "$pid" "$XDG_RUNTIME_DIR/$socket" mutter "$log"
}

# Waits until a line matching the pattern is in the file; fails after $3 s.
e2e_wait_for_line() {  # file pattern seconds what
    local i
    for i in $(seq $(($3 * 10))); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$4 (within $3 s)"
}

# sway, which refuses to run as root, and never minimises a window: as root
# it runs as the user nobody, and so must its clients (E2E_AS_USER prefixes
# their command). Headless, drawn in software.
E2E_AS_USER=()
e2e_start_sway() {
    e2e_private_home
    unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
    command -v sway >/dev/null || skip "sway is not installed"
    if [ "$(id -u)" = 0 ]; then
        command -v setpriv >/dev/null || skip "running as root, and setpriv is missing"
        E2E_AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chmod 755 "$E2E_ROOT"
        chown -R nobody:nogroup "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$HOME"
        export HOME
    fi
    local log="$E2E_ROOT/sway.log" config="$E2E_ROOT/sway.config" i pid socket
    echo "xwayland disable" >"$config"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${E2E_AS_USER[@]}" sway -c "$config" >"$log" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    for i in $(seq 100); do
        socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
        [ -n "$socket" ] && break
        kill -0 "$pid" 2>/dev/null || skip "sway did not start: $(tail -n3 "$log")"
        sleep 0.1
    done
    [ -n "$socket" ] || skip "sway did not start within 10 s"
    export WAYLAND_DISPLAY=$socket
}

e2e_wait_for_socket() {  # pid socket name log
    local i
    for i in $(seq 100); do
        [ -S "$2" ] && break
        kill -0 "$1" 2>/dev/null || skip "$3 did not start: $(tail -n3 "$4")"
        sleep 0.1
    done
    [ -S "$2" ] || skip "$3 did not start within 10 s"
    # The full path: the test programs keep a runtime folder of their own.
    export WAYLAND_DISPLAY=$2
}

# The countdown in-process on the Wayland compositor started above (test
# clock, recorded shell), at scale 1 and 2; prints Qt's own view of the
# window state beside it. E2E_WAYLAND_TESTS names other test functions of
# the helper to run instead.
e2e_wayland_countdown() {  # helper-folder compositor [command prefix...]
    local helpers=$1 compositor=$2 scale log
    shift 2
    for scale in 1 2; do
        log="$E2E_ROOT/countdown-$scale.log"
        QT_QPA_PLATFORM=wayland QT_SCALE_FACTOR=$scale "$@" "$helpers/wayland_countdown" \
            ${E2E_WAYLAND_TESTS:-countdownThenOneLaunch} >"$log" 2>&1 ||
            { cat "$log" >&2; fail "the countdown under $compositor at scale $scale"; }
        sed -n "s/.*\(Qt's own window state.*\)/-- scale $scale: \1/p" "$log"
    done
}

# The store as a user's earlier run would have left it. Values are quoted the
# way the settings file quotes them (backslash escapes inside double quotes).
e2e_quote() {
    local v=${1//\\/\\\\}
    v=${v//\"/\\\"}
    printf '"%s"' "$v"
}
e2e_write_store() {  # date time option file
    {
        echo "[StartUp]"
        echo "kidFILE=$(e2e_quote "$4")"
        echo "kidcal=0"
        echo "kiddate=$1"
        echo "kidopt=$(e2e_quote "$3")"
        echo "kidtime=$2"
    } >"$XDG_CONFIG_HOME/RUNBELL/RUNBELL.conf"
}
e2e_store_file() {
    echo "$XDG_CONFIG_HOME/RUNBELL/RUNBELL.conf"
}

# A launch file that records when it started and with which arguments: one
# folder per run under $1/runs.
e2e_make_probe() {  # folder
    mkdir -p "$1/runs"
    cat >"$1/probe.sh" <<'EOF'
#!/bin/sh
started=$(date +%s.%N)
run=$(mktemp -d "$(dirname "$0")/runs/run.XXXXXX")
echo "$started" >"$run/started"
for a in "$@"; do printf '[%s]\n' "$a"; done >"$run/args"
EOF
    chmod +x "$1/probe.sh"
}
e2e_run_count() {  # folder
    find "$1/runs" -mindepth 1 -maxdepth 1 -type d | wc -l
}

e2e_start_runbell() {  # binary
    "$1" >"$E2E_ROOT/runbell.log" 2>&1 &
    RUNBELL_PID=$!
    E2E_PIDS+=($RUNBELL_PID)
}

# Waits for RUNBELL to end; prints its exit status, or fails after $1 s.
e2e_wait_exit() {  # seconds
    local i
    for i in $(seq $(($1 * 10))); do
        kill -0 "$RUNBELL_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$RUNBELL_PID" 2>/dev/null && fail "RUNBELL still runs after $1 s"
    wait "$RUNBELL_PID"
}

# The id of a window whose title matches the pattern (first match), waiting
# up to $2 s. Minimised windows are unmapped, so --onlyvisible is optional.
e2e_find_window() {  # pattern seconds [any]
    local i id
    local visible=--onlyvisible
    [ "${3:-}" = any ] && visible=
    for i in $(seq $(($2 * 10))); do
        id=$(xdotool search $visible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

e2e_window_gone() {  # id seconds
    local i
    for i in $(seq $(($2 * 10))); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

e2e_window_title() {  # id
    xdotool getwindowname "$1" 2>/dev/null
}

e2e_is_minimised() {  # id
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}

e2e_wait_minimised() {  # id seconds
    local i
    for i in $(seq $(($2 * 10))); do
        e2e_is_minimised "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Waits until a window is mapped and stays in place: a window coming back
# from the task bar is placed by the window manager after it is mapped.
e2e_wait_settled() {  # id
    local i now before=
    for i in $(seq 30); do
        now=$(xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute|Map State' | tr -d ' \n')
        if [ -n "$now" ] && [ "$now" = "$before" ] && [[ $now == *IsViewable* ]]; then
            return 0
        fi
        before=$now
        sleep 0.1
    done
}

# Clicks at a point of a window's client area given in twips, as the window
# lays out its controls (15 twips to the pixel). A menu bar sits above the
# client area inside the X window: whatever the window is taller than its
# client area is that bar.
e2e_click_twips() {  # id x y client-height-in-twips
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    e2e_wait_settled "$1"
    local height
    height=$(xwininfo -id "$1" | awk '/^  Height:/ { print $2 }')
    local bar=$((height - $4 / 15))
    [ "$bar" -ge 0 ] || bar=0
    xdotool mousemove --window "$1" $(($2 / 15)) $(($3 / 15 + bar)) click 1
}

# The start-timer button of the main window (client 7425 x 4320): centre of
# 3240,3840 1575 x 375.
e2e_press_start_timer() {  # main window id
    e2e_click_twips "$1" 4027 4027 4320
}
# The cancel button of the countdown window (client 4320 x 2025): centre of
# 1440,1560 1455 x 375.
e2e_press_cancel() {  # countdown window id
    e2e_click_twips "$1" 2167 1747 2025
}
