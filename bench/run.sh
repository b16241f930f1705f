#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# RUNBELL's bench: runs the real binary on private X servers and prints one
# table, each figure as median and max over the runs, beside its floor
# measured in the same run.
#
#   bench/run.sh BUILD_DIR
#
# Environment (defaults in brackets): BENCH_LAUNCHES [7] launches,
# BENCH_BUSY_LAUNCHES [5] launches with both cores kept busy,
# BENCH_DESKTOP_LAUNCHES [5] launches of a document and of a launcher each,
# BENCH_IDLE_RUNS [3] rounds of idle runs (alone with memory, beside two
# busy loops, at 2x: one of each a round), BENCH_IDLE_SECONDS [30],
# BENCH_LOAD_LAUNCHES [5] launches with 50,000 option arguments and with
# 20,000 stale claims planted in the runtime folder each,
# BENCH_STARTUPS [7] start-ups of each program, BENCH_TICK_RUNS [3],
# BENCH_TICKS [1000000], BENCH_RAW [unset] a file that keeps every sample,
# BENCH_ONLY [unset] one part alone: startup, idle, launches or ticks (with
# idle, three rounds of 30 s take about six minutes:
# BENCH_ONLY=idle bench/run.sh BUILD_DIR).
#
# How a launch is timed without waiting for a whole minute: the start-timer
# button always commits a whole minute of local time, so each run gets a time
# zone whose offset from UTC has a seconds part (TZ=BNC-0:00:SS) chosen so that
# a local whole minute falls a few seconds ahead. RUNBELL runs unchanged: the
# splash, the main window showing the stored schedule, a click on
# "タイマー起動", the minimised countdown and the launch through the shell
# layer. The offset is whole seconds, so the launch moment is still a whole
# second of the wall clock, and the lateness is measured against it in UTC.

set -u
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR}" && pwd)
runbell=$build/runbell
tools=$build/bench
for program in "$runbell" "$tools"/runbell-{probe,floor-launch,floor-timer,floor-label,ticks,mapwatch,cputime}; do
    [ -x "$program" ] || { echo "bench: $program is missing; build first" >&2; exit 1; }
done

LAUNCHES=${BENCH_LAUNCHES:-7}
BUSY_LAUNCHES=${BENCH_BUSY_LAUNCHES:-5}
DESKTOP_LAUNCHES=${BENCH_DESKTOP_LAUNCHES:-5}
LOAD_LAUNCHES=${BENCH_LOAD_LAUNCHES:-5}
IDLE_RUNS=${BENCH_IDLE_RUNS:-3}
IDLE_SECONDS=${BENCH_IDLE_SECONDS:-30}
STARTUPS=${BENCH_STARTUPS:-7}
TICK_RUNS=${BENCH_TICK_RUNS:-3}
TICKS=${BENCH_TICKS:-1000000}
ONLY=${BENCH_ONLY:-}
case $ONLY in
"" | startup | idle | launches | ticks) ;;
*) echo "bench: BENCH_ONLY=$ONLY: not a part (startup, idle, launches, ticks)" >&2; exit 1 ;;
esac
# Whether a part of the bench runs.
part() { [ -z "$ONLY" ] || [ "$ONLY" = "$1" ]; }

ROOT=$(mktemp -d)
SAMPLES=$ROOT/samples  # lines "figure side value"
: >"$SAMPLES"
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    [ -n "${BENCH_RAW:-}" ] && cp "$SAMPLES" "$BENCH_RAW"
    rm -rf "$ROOT" ${MEMORY_ROOT:+"$MEMORY_ROOT"}
}
trap cleanup EXIT

say() { echo "bench: $*" >&2; }
sample() { echo "$1 $2 $3" >>"$SAMPLES"; }

export XDG_RUNTIME_DIR=$ROOT/runtime
export HOME=$ROOT/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# Each copy of the program gets a runtime folder of its own, as another
# user's would be, so that no copy's launch claim meets another's; and a
# state folder of its own, else the pending record of a countdown the bench
# ends by a signal is found by a later copy, which starts another
# (--resume) to count down beside the figures. A session's runtime folder
# is held in memory (/run/user/ID is a tmpfs), so these are too where
# /dev/shm is one.
MEMORY_ROOT=$(mktemp -d /dev/shm/runbell-bench.XXXX 2>/dev/null) || MEMORY_ROOT=$ROOT
own_runtime() {  # folder
    local dir
    dir=$(mktemp -d "$MEMORY_ROOT/runtime.XXXX")
    chmod 700 "$dir"
    echo "$dir"
}
export QT_QPA_PLATFORM=xcb
# Every program at 1x unless a run asks for more (the idle runs at 2x).
unset WAYLAND_DISPLAY SESSION_MANAGER QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

# An X server on a display number it picks itself; with "wm", openbox too, so
# that windows are activated and really minimise. Sets DISPLAY (not run in a
# subshell, so that the servers are ended with the bench).
start_display() {  # name [wm]
    local file=$ROOT/$1.display i
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$file" >"$ROOT/$1.xvfb.log" 2>&1 &
    PIDS+=($!)
    for i in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
    [ -s "$file" ] || { say "Xvfb did not start"; exit 1; }
    DISPLAY=":$(head -n1 "$file")"
    if [ "${2:-}" = wm ]; then
        openbox --sm-disable >"$ROOT/$1.openbox.log" 2>&1 &
        PIDS+=($!)
        for i in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
    fi
}

# The first visible window whose caption matches, waiting up to $2 s; with
# "any", hidden ones too; given a pid, only that process's windows.
find_window() {  # pattern seconds [any|visible [pid]]
    local i id visible=--onlyvisible owner=()
    [ "${3:-}" = any ] && visible=
    [ -n "${4:-}" ] && owner=(--all --pid "$4")
    for i in $(seq $(($2 * 20))); do
        id=$(xdotool search $visible "${owner[@]}" --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

cpu_ns() { "$tools/runbell-cputime" "$1" | awk '{print $2}'; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
# Seconds.nanoseconds minus whole seconds, in milliseconds.
ms_after() { awk -v s="$1" -v d="$2" 'BEGIN { split(s, p, "."); printf "%.2f", ((p[1] - d) * 1e9 + p[2]) / 1e6 }'; }

# The store as an earlier run would have left it: the launch file (the
# probe itself unless given), the file the probe appends to as the option
# text (and, given, more of it after that), the launch moment in the local
# time of the given zone.
write_store() {  # run-folder due-epoch tz [file [more-options]]
    mkdir -p "$1/config/RUNBELL"
    {
        echo "[StartUp]"
        echo "kidFILE=\"${4:-$tools/runbell-probe}\""
        echo "kidcal=0"
        echo "kiddate=$(env ${3:+TZ=$3} date -d "@$2" +%Y/%m/%d)"
        echo "kidopt=\"$1/launched${5:+ $5}\""
        echo "kidtime=$(env ${3:+TZ=$3} date -d "@$2" +%-H:%M:%S)"
    } >"$1/config/RUNBELL/RUNBELL.conf"
}

# Clicks "タイマー起動" in the main window once it is up, and waits for the
# minimised countdown's caption. Given the program's scale factor (its
# QT_SCALE_FACTOR), the click lands on the button at that size; given its
# pid, only that copy's windows are looked at, so that a copy already
# counting down is not taken for this one.
start_timer() {  # [scale [pid]]
    local main box scale=${1:-1} pid=${2:-}
    main=$(find_window '^現在 ' 20 visible "$pid") || { say "no main window"; return 1; }
    xdotool windowactivate --sync "$main" >/dev/null 2>&1
    # The start-timer button, at the centre of 3240,3840 1575 x 375 twips of
    # the 4320 twips high client area; the menu bar above it is whatever the
    # X window is taller than that.
    local height bar
    height=$(xwininfo -id "$main" | awk '/^  Height:/ { print $2 }')
    bar=$((height - scale * 4320 / 15))
    [ "$bar" -ge 0 ] || bar=0
    xdotool mousemove --window "$main" $((scale * 4027 / 15)) $((scale * 4027 / 15 + bar)) click 1
    box=$(find_window '^起動 ' 10 any "$pid") || { say "no minimised countdown"; return 1; }
}

# Resident memory of a process by what is mapped: one line "KiB name" per
# file (its base name), [heap], [anon] (other anonymous memory) and so on.
smaps_by_mapping() {  # pid
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anon]"; sub(/.*\//, "", name); next }
        /^Rss:/ { rss[name] += $2 }
        END { for (n in rss) if (rss[n] > 0) print rss[n], n }
    ' "/proc/$1/smaps" 2>/dev/null
}

# Where RUNBELL's resident memory exceeds the floor's, mapping by mapping,
# largest first: the lines that add up to the difference in peak RSS.
memory_account() {  # runbell-pid floor-pid
    local a=$ROOT/smaps.runbell f=$ROOT/smaps.floor
    smaps_by_mapping "$1" >"$a"
    smaps_by_mapping "$2" >"$f"
    awk '
        FNR == NR { floor[$2] = $1; next }
        { mine[$2] = $1 }
        END {
            for (n in mine) d[n] = mine[n] - floor[n]
            for (n in floor) if (!(n in mine)) d[n] = -floor[n]
            for (n in d) { total += d[n]; if (d[n] >= 256 || d[n] <= -256) printf "%8.2f MiB  %s\n", d[n] / 1024, n }
            printf "%8.2f MiB  total (RSS now: %.1f against %.1f MiB)\n", total / 1024, sum(mine) / 1024, sum(floor) / 1024
        }
        function sum(a,    n, t) { for (n in a) t += a[n]; return t }
    ' "$f" "$a" | sort -rn
}

# Busy loops at the normal priority, as many as asked for: what a user gets
# while a build or a video call takes the machine. Their pids in SPINNERS.
spin() {  # count
    local i
    SPINNERS=()
    for i in $(seq "$1"); do
        bash -c 'while :; do :; done' &
        SPINNERS+=($!)
    done
    PIDS+=("${SPINNERS[@]}")
}
unspin() {
    kill "${SPINNERS[@]}" 2>/dev/null
    wait "${SPINNERS[@]}" 2>/dev/null
    SPINNERS=()
}

# Idle cost over the same $1 s, each figure beside its floor running at the
# same time, so that whatever else the machine does falls on both alike.
# Always RUNBELL counting down, minimised, to a moment a day ahead (in the
# machine's own time zone) beside the icon-only window, minimised too; then
# by mode:
#   (none)  the 200 ms label timer minimised beside them, and a second
#           RUNBELL left in its main window beside the same timer shown. The
#           window with one Japanese label runs too, for memory: RUNBELL's
#           peak RSS is taken once splash, main window and countdown are all
#           behind it, and the main window's resident memory is set against
#           the floor's mapping by mapping.
#   busy    nothing else, but two busy loops run through the measured
#           seconds (started once the countdown is up, so that its start is
#           not what they slow).
#   2x      the countdown and the icon-only window at twice the size
#           (QT_SCALE_FACTOR=2), and beside them a second countdown at 1x:
#           what the larger icon costs, against the countdown's own figure.
idle_run() {  # seconds [busy|2x]
    local mode=${2:-} scale=1 scaled=()
    [ "$mode" = 2x ] && scale=2 && scaled=(QT_SCALE_FACTOR=2)
    local run now due
    run=$(mktemp -d "$ROOT/idle.XXXX")
    now=$(date +%s)
    due=$(((now / 60 + 1) * 60 + 86400))
    write_store "$run" "$due" "${TZ:-}"
    env "${scaled[@]}" XDG_CONFIG_HOME="$run/config" XDG_STATE_HOME="$run/state" XDG_RUNTIME_DIR="$(own_runtime "$run")" "$runbell" \
        >"$run/runbell.log" 2>&1 &
    local pid=$!
    env "${scaled[@]}" "$tools/runbell-floor-timer" --icon-each-second >/dev/null 2>&1 &
    local floor_icon=$!
    PIDS+=("$pid" "$floor_icon")
    # The processes whose CPU time is read, the countdown and its floor first.
    local watched=("$pid" "$floor_icon") others=()
    local floor_timer floor_shown floor_label
    if [ -z "$mode" ]; then
        "$tools/runbell-floor-timer" --minimised >/dev/null 2>&1 &
        floor_timer=$!
        "$tools/runbell-floor-timer" >/dev/null 2>&1 &
        floor_shown=$!
        "$tools/runbell-floor-label" >/dev/null 2>&1 &
        floor_label=$!
        PIDS+=("$floor_timer" "$floor_shown" "$floor_label")
        watched+=("$floor_timer" "$floor_shown")
        others+=("$floor_label")
    fi
    # Everything the run started, ended; on a failure too, so that no copy
    # left counting down weighs on the runs after it.
    stop_idle() {
        kill "${watched[@]}" "${others[@]}" 2>/dev/null
        wait "${watched[@]}" "${others[@]}" 2>/dev/null
    }
    start_timer "$scale" "$pid" || { stop_idle; return 1; }
    # Only now the second copy: one main window at a time for start_timer.
    local second second_run
    if [ "$mode" != busy ]; then
        second_run=$(mktemp -d "$ROOT/second.XXXX")
        write_store "$second_run" "$due" "${TZ:-}"
        XDG_CONFIG_HOME=$second_run/config XDG_STATE_HOME=$second_run/state XDG_RUNTIME_DIR=$(own_runtime "$second_run") "$runbell" \
            >"$second_run/runbell.log" 2>&1 &
        second=$!
        PIDS+=("$second")
        watched+=("$second")
        if [ "$mode" = 2x ]; then
            start_timer 1 "$second" || { stop_idle; return 1; }
        else
            find_window '^現在 ' 20 visible "$second" >/dev/null ||
                { say "no main window for the idle run"; stop_idle; return 1; }
        fi
    fi
    [ "$mode" = busy ] && spin 2
    sleep 2
    local before after p
    read -r -a before <<<"$(for p in "${watched[@]}"; do cpu_ns "$p"; done | xargs)"
    sleep "$1"
    read -r -a after <<<"$(for p in "${watched[@]}"; do cpu_ns "$p"; done | xargs)"
    [ "$mode" = busy ] && unspin
    local status=0
    if [ "${#before[@]}" -ne "${#watched[@]}" ] || [ "${#after[@]}" -ne "${#watched[@]}" ]; then
        say "idle${mode:+ ($mode)}: a process ended during the run"
        status=1
    else
        # CPU time of the watched process at index $1, in ms.
        spent() { awk -v a="${before[$1]}" -v b="${after[$1]}" 'BEGIN { printf "%.2f", (b - a) / 1e6 }'; }
        case $mode in
        busy)
            sample busyidleicon runbell "$(spent 0)"
            sample busyidleicon floor "$(spent 1)"
            say "idle beside two busy loops: countdown $(spent 0) ms (icon each second $(spent 1) ms) of CPU in $1 s"
            ;;
        2x)
            sample idleicon2x runbell "$(spent 0)"
            sample idleicon2x floor "$(spent 1)"
            sample idle2x runbell "$(spent 0)"
            sample idle2x onex "$(spent 2)"
            say "idle at 2x: countdown $(spent 0) ms (icon each second $(spent 1) ms; the countdown at 1x $(spent 2) ms) of CPU in $1 s"
            ;;
        *)
            sample idle runbell "$(spent 0)"
            sample idle floor "$(spent 2)"
            sample idleicon runbell "$(spent 0)"
            sample idleicon floor "$(spent 1)"
            sample mainidle runbell "$(spent 4)"
            sample mainidle floor "$(spent 3)"
            sample memory runbell "$(awk -v k="$(peak_kb "$pid")" 'BEGIN { printf "%.1f", k / 1024 }')"
            sample memory floor "$(awk -v k="$(peak_kb "$floor_label")" 'BEGIN { printf "%.1f", k / 1024 }')"
            say "idle: countdown $(spent 0) ms (floor $(spent 2) ms, icon each second $(spent 1) ms), main window $(spent 4) ms (floor $(spent 3) ms) of CPU in $1 s"
            if [ ! -s "$ROOT/memory.account" ]; then
                memory_account "$second" "$floor_label" >"$ROOT/memory.account"
            fi
            ;;
        esac
    fi
    stop_idle
    return "$status"
}

# The launch file of a run: the probe itself (a program); a launcher, an
# executable desktop entry whose Exec line is the probe, the option text
# adding the file it appends to; or a document, a text file whose type the
# run's own data folder associates with the probe. Prints the file.
launch_file() {  # run-folder kind
    case $2 in
    launcher)
        printf '[Desktop Entry]\nType=Application\nName=Probe\nExec="%s"\n' "$tools/runbell-probe" >"$1/probe.desktop"
        chmod +x "$1/probe.desktop"
        echo "$1/probe.desktop"
        ;;
    document)
        mkdir -p "$1/data/applications" "$1/config"
        printf '[Desktop Entry]\nType=Application\nName=Probe\nExec="%s" "%s" %%f\nMimeType=text/plain;\n' \
            "$tools/runbell-probe" "$1/launched" >"$1/data/applications/runbell-bench-probe.desktop"
        printf '[Default Applications]\ntext/plain=runbell-bench-probe.desktop\n' >"$1/config/mimeapps.list"
        echo "a note" >"$1/note.txt"
        echo "$1/note.txt"
        ;;
    *) echo "$tools/runbell-probe" ;;
    esac
}

# What grows with the input ahead of a launch: "arguments", 50,000 option
# arguments after the probe's own; "claims", 20,000 stale claims of other
# launches (another boot's) planted in the runtime folder.
more_options() {  # load
    [ "$1" = arguments ] && awk 'BEGIN { for (i = 0; i < 50000; i++) printf "%sa%d", i ? " " : "", i % 10 }'
}
plant_claims() {  # runtime-folder
    awk -v dir="$1" 'BEGIN {
        for (i = 0; i < 20000; i++) {
            f = sprintf("%s/runbell-claim-%032d", dir, i)
            printf "runbell launch claim\n00000000-0000-4000-8000-000000000000\n1000\n" > f
            close(f)
        }
    }'
}

# One run of the real program from its start to the launch, $1 seconds ahead,
# its lateness sampled as figure $2, the launch file of kind $3 (a program
# unless given), with the load $4 (see more_options; none unless given). The floor launches one whole second later, once RUNBELL has
# ended, so that the two never compete for the CPU, and the floor that gives
# the probe a session of its own (as RUNBELL does) a second after that.
launch_run() {  # lead figure [kind [load]]
    local run runtime
    run=$(mktemp -d "$ROOT/run.XXXX")
    runtime=$(own_runtime "$run")
    [ "${4:-}" = claims ] && plant_claims "$runtime"
    local now due off tz
    now=$(date +%s)
    due=$(($now + $1))
    off=$(((60 - due % 60) % 60))
    tz=$(printf 'BNC-0:00:%02d' "$off")
    write_store "$run" "$due" "$tz" "$(launch_file "$run" "${3:-program}")" "$(more_options "${4:-}")"

    XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_STATE_HOME=$run/state XDG_RUNTIME_DIR=$runtime TZ=$tz \
        "$runbell" >"$run/runbell.log" 2>&1 &
    local pid=$!
    PIDS+=($pid)
    # The floors hand the probe the same arguments.
    local more
    more=$(more_options "${4:-}")
    # shellcheck disable=SC2086 # one word an argument, as RUNBELL splits them
    "$tools/runbell-floor-launch" "$((due + 1))" "$tools/runbell-probe" "$run/floor" plain $more &
    PIDS+=($!)
    # shellcheck disable=SC2086
    "$tools/runbell-floor-launch" "$((due + 2))" "$tools/runbell-probe" "$run/sessionfloor" session $more &
    PIDS+=($!)
    start_timer || return 1
    [ "$(date +%s)" -lt "$due" ] || { say "the countdown began after the launch moment"; return 1; }
    # A sourced row's look at the countdown as it waits (bench/wake.sh).
    [ -z "${LAUNCH_WATCH:-}" ] || "$LAUNCH_WATCH" "$pid" "$2"

    local i
    for i in $(seq $(((due - $(date +%s) + 10) * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { say "RUNBELL still runs after the launch moment"; kill "$pid"; return 1; }
    for i in $(seq 40); do [ -s "$run/floor" ] && [ -s "$run/sessionfloor" ] && break; sleep 0.1; done
    [ -s "$run/launched" ] || { say "the probe was not launched"; return 1; }
    [ "$(wc -l <"$run/launched")" -eq 1 ] || { say "the probe was launched more than once"; return 1; }
    [ -s "$run/floor" ] && [ -s "$run/sessionfloor" ] || { say "a floor did not launch"; return 1; }
    local late floor_late session_late
    late=$(ms_after "$(cat "$run/launched")" "$due")
    floor_late=$(ms_after "$(cat "$run/floor")" "$((due + 1))")
    session_late=$(ms_after "$(cat "$run/sessionfloor")" "$((due + 2))")
    sample "$2" runbell "$late"
    sample "$2" floor "$floor_late"
    sample "$2" sessionfloor "$session_late"
    say "launch (${3:-program}${4:+, $4}): ${late} ms after the moment (floor ${floor_late} ms, in a session of its own ${session_late} ms)"
    # Twenty thousand files are 80 MiB of memory in a memory file system.
    [ "${4:-}" = claims ] && rm -rf "$runtime"
    return 0
}

# A failed run is tried once more, with more room before the launch moment
# (a busy machine may take longer to bring the main window up).
launch_with_retry() {  # lead figure [kind [load]]
    launch_run "$1" "$2" "${3:-}" "${4:-}" ||
        { say "retrying with a longer lead"; launch_run $(($1 + 10)) "$2" "${3:-}" "${4:-}"; }
}

# Launches while one busy loop a core runs.
busy_launches() {
    local i
    spin "$(nproc)"
    for i in $(seq "$BUSY_LAUNCHES"); do launch_with_retry 12 busylateness; done
    unspin
}

# Exec to the first window mapped, on a display without a window manager,
# RUNBELL and the floor taking turns.
startup_runs() {
    local i out
    for i in $(seq 0 "$STARTUPS"); do
        local cfg
        cfg=$(mktemp -d "$ROOT/startup.XXXX")
        out=$(XDG_CONFIG_HOME=$cfg XDG_STATE_HOME=$cfg/state XDG_RUNTIME_DIR=$(own_runtime "$cfg") "$tools/runbell-mapwatch" "$runbell") || { say "start-up: $out"; continue; }
        # The first round of each only warms the caches.
        [ "$i" -gt 0 ] && sample startup runbell "$(sed -n 's/.*map_ms=\([0-9.]*\).*/\1/p' <<<"$out")"
        case $out in *window=RNBLTITLE*) ;; *) say "start-up: the first window was not the splash: $out" ;; esac
        out=$("$tools/runbell-mapwatch" "$tools/runbell-floor-label") || { say "start-up: $out"; continue; }
        [ "$i" -gt 0 ] && sample startup floor "$(sed -n 's/.*map_ms=\([0-9.]*\).*/\1/p' <<<"$out")"
    done
}

# "<what>_end_kb" minus "<what>_1k_kb" from a line of runbell-ticks.
growth_kb() {  # line what
    awk -v o="$1" -v w="$2" 'BEGIN {
        match(o, w "_1k_kb=[0-9]+"); split(substr(o, RSTART, RLENGTH), a, "=")
        match(o, w "_end_kb=[0-9]+"); split(substr(o, RSTART, RLENGTH), b, "=")
        print b[2] - a[2]
    }'
}

# Each run on an X server and window manager of its own: a run's flood of
# icon changes leaves openbox working through it long after the run has
# ended, and a countdown started meanwhile is not taken over in time.
ticks_on_fresh_desk() {  # name args...
    local keep=$DISPLAY first=${#PIDS[@]} status=0
    start_display "$1" wm
    shift
    out=$("$tools/runbell-ticks" "$@" 2>/dev/null) || status=$?
    kill "${PIDS[@]:$first}" 2>/dev/null
    wait "${PIDS[@]:$first}" 2>/dev/null
    PIDS=("${PIDS[@]:0:$first}")
    DISPLAY=$keep
    return "$status"
}

tick_runs() {
    local i out mode
    for i in $(seq "$TICK_RUNS"); do
        for mode in runbell floor; do
            local flag=""
            [ $mode = floor ] && flag=--floor
            # Exit 3: the window was not minimised throughout; up to two more tries.
            local try status
            for try in 1 2 3; do
                status=0
                ticks_on_fresh_desk "ticks-$i-$mode-$try" $flag "$TICKS" || status=$?
                [ "$status" -eq 3 ] || break
                say "ticks ($mode): not minimised throughout, run again: $out"
            done
            [ "$status" -eq 0 ] || { say "ticks ($mode) failed: $out"; continue; }
            sample tick $mode "$(sed -n 's/.*ns_per_tick=\([0-9.]*\).*/\1/p' <<<"$out" | awk '{ printf "%.2f", $1 / 1000 }')"
            sample growth $mode "$(growth_kb "$out" rss)"
            sample heapgrowth $mode "$(growth_kb "$out" heap)"
            say "ticks ($mode): $out"
        done
    done
}

say "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1), load $(cut -d' ' -f1-3 /proc/loadavg)"
export DISPLAY
if part startup; then
    start_display bare
    say "start-up: $STARTUPS runs of each on $DISPLAY (no window manager)"
    startup_runs
fi

start_display desk wm
if part idle; then
    say "idle cost and memory: $IDLE_RUNS rounds of ${IDLE_SECONDS} s alone, beside two busy loops and at 2x on $DISPLAY (openbox)"
    for i in $(seq "$IDLE_RUNS"); do
        idle_run "$IDLE_SECONDS" || say "idle run failed"
        idle_run "$IDLE_SECONDS" busy || say "idle run beside two busy loops failed"
        idle_run "$IDLE_SECONDS" 2x || say "idle run at 2x failed"
    done
fi
if part launches; then
    say "launch lateness: $LAUNCHES launches"
    for i in $(seq "$LAUNCHES"); do launch_with_retry 8 lateness; done
    . "$(dirname "$0")/inhibitor.sh"  # the same, with the suspend inhibitor held
    . "$(dirname "$0")/wake.sh"  # the same, with a wake armed and without
    say "launch lateness of a document and of a launcher: $DESKTOP_LAUNCHES launches each"
    for i in $(seq "$DESKTOP_LAUNCHES"); do
        launch_with_retry 8 doclateness document
        launch_with_retry 8 launcherlateness launcher
    done
    say "launch lateness with 50,000 option arguments and with 20,000 stale claims: $LOAD_LAUNCHES launches each"
    for i in $(seq "$LOAD_LAUNCHES"); do
        launch_with_retry 8 argslateness program arguments
        launch_with_retry 8 claimslateness program claims
    done
    if [ "$BUSY_LAUNCHES" -gt 0 ]; then
        say "launch lateness, both cores busy: $BUSY_LAUNCHES launches"
        busy_launches
    fi
fi
if part ticks; then
    say "long countdown: $TICK_RUNS runs of $TICKS ticks"
    tick_runs
fi

# Where the memory goes, then the table.
if [ -s "$ROOT/memory.account" ]; then
    echo "resident memory, main window open, against the floor window (mappings differing by 0.25 MiB or more):"
    cat "$ROOT/memory.account"
    echo
fi
awk -v idle="$IDLE_SECONDS" -v ticks="$TICKS" -v only="$ONLY" -f "$(dirname "$0")/samples.awk" -f /dev/stdin "$SAMPLES" <<'AWK'
# kind "excess": median <= floor median + a, max <= floor max + b, over at
# least n runs; "ratio": median / floor median <= a; "every": max <= a.
# The floor is the "floor" side unless `side` names another.
function row(fig, label, unit, goal, kind, a_, b_, n_, side,    a, f, versus, met) {
    stats(fig, "runbell", a); stats(fig, side ? side : "floor", f)
    # The rows of a part left out (BENCH_ONLY) are left out too.
    if (!a["n"]) { if (only == "" || only == part) printf "%-34s %s\n", label, "no successful run"; return }
    if (kind == "excess") {
        versus = f["n"] ? sprintf("%+.2f/%+.2f", a["med"] - f["med"], a["max"] - f["max"]) : "-"
        met = f["n"] && a["n"] >= n_ && a["med"] <= f["med"] + a_ && a["max"] <= f["max"] + b_
    } else {
        versus = (f["n"] && f["med"] > 0) ? sprintf("x%.2f", a["med"] / f["med"]) : "-"
        if (kind == "ratio") met = (versus != "-" && a["med"] / f["med"] <= a_)
        else met = a["max"] <= a_
    }
    printf "%-34s %4d %9.2f %9.2f  %9s %9s %13s  %-30s %s\n", label " (" unit ")", a["n"], a["med"], a["max"],
        f["n"] ? sprintf("%.2f", f["med"]) : "-", f["n"] ? sprintf("%.2f", f["max"]) : "-", versus, goal, met ? "yes" : "NO"
}
END {
    printf "%-34s %4s %9s %9s  %9s %9s %13s  %-30s %s\n", "figure", "runs", "median", "max", "floor med", "floor max", "vs floor", "goal", "met"
    part = "launches"  # the part of the bench the rows below come from
    row("lateness", "launch lateness", "ms", "med +1 ms, max +2 ms, >= 7 runs", "excess", 1, 2, 7)
    row("busylateness", "  both cores busy", "ms", "med +2 ms", "excess", 2, 1e18, 1)
    row("doclateness", "  a document", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    row("launcherlateness", "  a launcher", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    row("argslateness", "  50,000 option arguments", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    row("claimslateness", "  20,000 stale claims", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    # The same launches against a floor whose probe gets a session of its
    # own, as everything RUNBELL starts does.
    row("lateness", "lateness, session floor", "ms", "med +1 ms, max +2 ms, >= 7 runs", "excess", 1, 2, 7, "sessionfloor")
    row("busylateness", "  both cores busy", "ms", "med +2 ms", "excess", 2, 1e18, 1, "sessionfloor")
    row("doclateness", "  a document", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5, "sessionfloor")
    row("launcherlateness", "  a launcher", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5, "sessionfloor")
    part = "idle"
    row("idleicon", "countdown idle CPU, " idle " s", "ms", "x1.2 of the icon-only window", "ratio", 1.2)
    row("idle", "  beside a 200 ms label timer", "ms", "-", "none", 1e18)
    row("busyidleicon", "  beside two busy loops", "ms", "x1.2 of the icon-only window", "ratio", 1.2)
    row("idleicon2x", "  at 2x", "ms", "x1.2 of the icon-only window", "ratio", 1.2)
    # What 2x costs the countdown itself: its floor is the countdown at 1x
    # counting down beside it.
    row("idle2x", "  at 2x against itself at 1x", "ms", "-", "none", 1e18, 0, 0, "onex")
    row("mainidle", "main window idle CPU, " idle " s", "ms", "x1.0 of shown 200 ms timer", "ratio", 1.0)
    row("memory", "peak RSS", "MiB", "x1.30 of the bare window", "ratio", 1.30)
    part = "startup"
    row("startup", "start-up to mapped", "ms", "x1.1", "ratio", 1.1)
    part = "ticks"
    row("tick", "countdown tick", "us", "-", "none", 1e18)
    # A leak of one byte a tick would be about 1 MiB here; a page or two
    # either way is the allocator, not the countdown. The heap in use is
    # what the allocator counts as handed out, free space left aside.
    row("growth", "RSS growth after tick 1000", "KiB", "<= 64 KiB", "every", 64)
    row("heapgrowth", "heap growth after tick 1000", "KiB", "<= 64 KiB", "every", 64)
}
AWK
