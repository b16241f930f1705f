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
# BENCH_IDLE_RUNS [3] idle and memory runs, BENCH_IDLE_SECONDS [30],
# BENCH_STARTUPS [7] start-ups of each program, BENCH_TICK_RUNS [3],
# BENCH_TICKS [1000000], BENCH_RAW [unset] a file that keeps every sample.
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
IDLE_RUNS=${BENCH_IDLE_RUNS:-3}
IDLE_SECONDS=${BENCH_IDLE_SECONDS:-30}
STARTUPS=${BENCH_STARTUPS:-7}
TICK_RUNS=${BENCH_TICK_RUNS:-3}
TICKS=${BENCH_TICKS:-1000000}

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
# user's would be, so that no copy's launch claim meets another's. A
# session's runtime folder is held in memory (/run/user/ID is a tmpfs), so
# these are too where /dev/shm is one.
MEMORY_ROOT=$(mktemp -d /dev/shm/runbell-bench.XXXX 2>/dev/null) || MEMORY_ROOT=$ROOT
own_runtime() {  # folder
    local dir
    dir=$(mktemp -d "$MEMORY_ROOT/runtime.XXXX")
    chmod 700 "$dir"
    echo "$dir"
}
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER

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

# The first visible window whose caption matches, waiting up to $2 s.
find_window() {  # pattern seconds [any]
    local i id visible=--onlyvisible
    [ "${3:-}" = any ] && visible=
    for i in $(seq $(($2 * 20))); do
        id=$(xdotool search $visible --name "$1" 2>/dev/null | head -n1)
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
# text, the launch moment in the local time of the given zone.
write_store() {  # run-folder due-epoch tz [file]
    mkdir -p "$1/config/RUNBELL"
    {
        echo "[StartUp]"
        echo "kidFILE=\"${4:-$tools/runbell-probe}\""
        echo "kidcal=0"
        echo "kiddate=$(env ${3:+TZ=$3} date -d "@$2" +%Y/%m/%d)"
        echo "kidopt=\"$1/launched\""
        echo "kidtime=$(env ${3:+TZ=$3} date -d "@$2" +%-H:%M:%S)"
    } >"$1/config/RUNBELL/RUNBELL.conf"
}

# Clicks "タイマー起動" in the main window once it is up, and waits for the
# minimised countdown's caption.
start_timer() {
    local main box
    main=$(find_window '^現在 ' 20) || { say "no main window"; return 1; }
    xdotool windowactivate --sync "$main" >/dev/null 2>&1
    # The start-timer button, at the centre of 3240,3840 1575 x 375 twips of
    # the 4320 twips high client area; the menu bar above it is whatever the
    # X window is taller than that.
    local height bar
    height=$(xwininfo -id "$main" | awk '/^  Height:/ { print $2 }')
    bar=$((height - 4320 / 15))
    [ "$bar" -ge 0 ] || bar=0
    xdotool mousemove --window "$main" $((4027 / 15)) $((4027 / 15 + bar)) click 1
    box=$(find_window '^起動 ' 10 any) || { say "no minimised countdown"; return 1; }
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

# Idle cost and memory, two pairs side by side over the same $1 s: RUNBELL
# counting down, minimised, to a moment a day ahead (in the machine's own
# time zone) beside the 200 ms label timer, minimised too; and a second
# RUNBELL left in its main window beside the same timer shown. The window
# with one Japanese label runs too, for memory: RUNBELL's peak RSS is taken
# once splash, main window and countdown are all behind it, and the main
# window's resident memory is set against the floor's mapping by mapping.
idle_run() {  # seconds
    local run main_run
    run=$(mktemp -d "$ROOT/idle.XXXX")
    main_run=$(mktemp -d "$ROOT/main.XXXX")
    local now=$(date +%s)
    write_store "$run" $(((now / 60 + 1) * 60 + 86400)) "${TZ:-}"
    write_store "$main_run" $(((now / 60 + 1) * 60 + 86400)) "${TZ:-}"
    XDG_CONFIG_HOME=$run/config XDG_RUNTIME_DIR=$(own_runtime "$run") "$runbell" >"$run/runbell.log" 2>&1 &
    local pid=$!
    "$tools/runbell-floor-timer" --minimised >/dev/null 2>&1 &
    local floor_timer=$!
    "$tools/runbell-floor-timer" --icon-each-second >/dev/null 2>&1 &
    local floor_icon=$!
    "$tools/runbell-floor-timer" >/dev/null 2>&1 &
    local floor_shown=$!
    "$tools/runbell-floor-label" >/dev/null 2>&1 &
    local floor_label=$!
    PIDS+=($pid $floor_timer $floor_icon $floor_shown $floor_label)
    start_timer || return 1
    # Only now the second copy: one main window at a time for start_timer.
    XDG_CONFIG_HOME=$main_run/config XDG_RUNTIME_DIR=$(own_runtime "$main_run") "$runbell" >"$main_run/runbell.log" 2>&1 &
    local main_pid=$!
    PIDS+=($main_pid)
    find_window '^現在 ' 20 >/dev/null || { say "no main window for the idle run"; return 1; }
    sleep 2
    local a0 f0 i0 m0 s0 a1 f1 i1 m1 s1
    read -r a0 f0 i0 m0 s0 <<<"$(for p in $pid $floor_timer $floor_icon $main_pid $floor_shown; do cpu_ns "$p"; done | xargs)"
    sleep "$1"
    read -r a1 f1 i1 m1 s1 <<<"$(for p in $pid $floor_timer $floor_icon $main_pid $floor_shown; do cpu_ns "$p"; done | xargs)"
    ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) / 1e6 }'; }
    sample idle runbell "$(ms "$a0" "$a1")"
    sample idle floor "$(ms "$f0" "$f1")"
    sample idleicon runbell "$(ms "$a0" "$a1")"
    sample idleicon floor "$(ms "$i0" "$i1")"
    sample mainidle runbell "$(ms "$m0" "$m1")"
    sample mainidle floor "$(ms "$s0" "$s1")"
    sample memory runbell "$(awk -v k="$(peak_kb "$pid")" 'BEGIN { printf "%.1f", k / 1024 }')"
    sample memory floor "$(awk -v k="$(peak_kb "$floor_label")" 'BEGIN { printf "%.1f", k / 1024 }')"
    say "idle: countdown $(ms "$a0" "$a1") ms (floor $(ms "$f0" "$f1") ms, icon each second $(ms "$i0" "$i1") ms), main window $(ms "$m0" "$m1") ms (floor $(ms "$s0" "$s1") ms) of CPU in $1 s"
    if [ ! -s "$ROOT/memory.account" ]; then
        memory_account "$main_pid" "$floor_label" >"$ROOT/memory.account"
    fi
    kill "$pid" "$main_pid" "$floor_timer" "$floor_icon" "$floor_shown" "$floor_label" 2>/dev/null
    wait "$pid" "$main_pid" "$floor_timer" "$floor_icon" "$floor_shown" "$floor_label" 2>/dev/null
    return 0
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

# One run of the real program from its start to the launch, $1 seconds ahead,
# its lateness sampled as figure $2, the launch file of kind $3 (a program
# unless given). The floor launches one whole second later, once RUNBELL has
# ended, so that the two never compete for the CPU, and the floor that gives
# the probe a session of its own (as RUNBELL does) a second after that.
launch_run() {  # lead figure [kind]
    local run
    run=$(mktemp -d "$ROOT/run.XXXX")
    local now due off tz
    now=$(date +%s)
    due=$(($now + $1))
    off=$(((60 - due % 60) % 60))
    tz=$(printf 'BNC-0:00:%02d' "$off")
    write_store "$run" "$due" "$tz" "$(launch_file "$run" "${3:-program}")"

    XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_RUNTIME_DIR=$(own_runtime "$run") TZ=$tz \
        "$runbell" >"$run/runbell.log" 2>&1 &
    local pid=$!
    PIDS+=($pid)
    "$tools/runbell-floor-launch" "$((due + 1))" "$tools/runbell-probe" "$run/floor" &
    PIDS+=($!)
    "$tools/runbell-floor-launch" "$((due + 2))" "$tools/runbell-probe" "$run/sessionfloor" session &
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
    say "launch (${3:-program}): ${late} ms after the moment (floor ${floor_late} ms, in a session of its own ${session_late} ms)"
}

# A failed run is tried once more, with more room before the launch moment
# (a busy machine may take longer to bring the main window up).
launch_with_retry() {  # lead figure [kind]
    launch_run "$1" "$2" "${3:-}" || { say "retrying with a longer lead"; launch_run $(($1 + 10)) "$2" "${3:-}"; }
}

# Launches while two busy loops, one a core, run at the normal priority:
# what a user gets while a build or a video call takes the machine.
busy_launches() {
    local spinners=() i
    for i in $(seq "$(nproc)"); do
        bash -c 'while :; do :; done' &
        spinners+=($!)
    done
    PIDS+=("${spinners[@]}")
    for i in $(seq "$BUSY_LAUNCHES"); do launch_with_retry 12 busylateness; done
    kill "${spinners[@]}" 2>/dev/null
    wait "${spinners[@]}" 2>/dev/null
}

# Exec to the first window mapped, on a display without a window manager,
# RUNBELL and the floor taking turns.
startup_runs() {
    local i out
    for i in $(seq 0 "$STARTUPS"); do
        local cfg
        cfg=$(mktemp -d "$ROOT/startup.XXXX")
        out=$(XDG_CONFIG_HOME=$cfg XDG_RUNTIME_DIR=$(own_runtime "$cfg") "$tools/runbell-mapwatch" "$runbell") || { say "start-up: $out"; continue; }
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
start_display bare
say "start-up: $STARTUPS runs of each on $DISPLAY (no window manager)"
startup_runs

start_display desk wm
say "idle cost and memory: $IDLE_RUNS runs of ${IDLE_SECONDS} s on $DISPLAY (openbox)"
for i in $(seq "$IDLE_RUNS"); do idle_run "$IDLE_SECONDS" || say "idle run failed"; done
say "launch lateness: $LAUNCHES launches"
for i in $(seq "$LAUNCHES"); do launch_with_retry 8 lateness; done
. "$(dirname "$0")/inhibitor.sh"  # the same, with the suspend inhibitor held
. "$(dirname "$0")/wake.sh"  # the same, with a wake armed and without
say "launch lateness of a document and of a launcher: $DESKTOP_LAUNCHES launches each"
for i in $(seq "$DESKTOP_LAUNCHES"); do
    launch_with_retry 8 doclateness document
    launch_with_retry 8 launcherlateness launcher
done
if [ "$BUSY_LAUNCHES" -gt 0 ]; then
    say "launch lateness, both cores busy: $BUSY_LAUNCHES launches"
    busy_launches
fi
say "long countdown: $TICK_RUNS runs of $TICKS ticks"
tick_runs

# Where the memory goes, then the table.
if [ -s "$ROOT/memory.account" ]; then
    echo "resident memory, main window open, against the floor window (mappings differing by 0.25 MiB or more):"
    cat "$ROOT/memory.account"
    echo
fi
awk -v idle="$IDLE_SECONDS" -v ticks="$TICKS" '
function median(list, n,    i, j, t, a) {
    for (i = 1; i <= n; i++) a[i] = list[i]
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function maximum(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; i++) if (list[i] > m) m = list[i]; return m }
{ key = $1 SUBSEP $2; count[key]++; value[key, count[key]] = $3 }
function stats(fig, side, out,    n, i, l) {
    n = count[fig, side]
    if (!n) { out["n"] = 0; return }
    for (i = 1; i <= n; i++) l[i] = value[fig, side, i]
    out["n"] = n; out["med"] = median(l, n); out["max"] = maximum(l, n)
}
# kind "excess": median <= floor median + a, max <= floor max + b, over at
# least n runs; "ratio": median / floor median <= a; "every": max <= a.
# The floor is the "floor" side unless `side` names another.
function row(fig, label, unit, goal, kind, a_, b_, n_, side,    a, f, versus, met) {
    stats(fig, "runbell", a); stats(fig, side ? side : "floor", f)
    if (!a["n"]) { printf "%-34s %s\n", label, "no successful run"; return }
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
    row("lateness", "launch lateness", "ms", "med +1 ms, max +2 ms, >= 7 runs", "excess", 1, 2, 7)
    row("busylateness", "  both cores busy", "ms", "med +2 ms", "excess", 2, 1e18, 1)
    row("doclateness", "  a document", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    row("launcherlateness", "  a launcher", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5)
    # The same launches against a floor whose probe gets a session of its
    # own, as everything RUNBELL starts does.
    row("lateness", "lateness, session floor", "ms", "med +1 ms, max +2 ms, >= 7 runs", "excess", 1, 2, 7, "sessionfloor")
    row("busylateness", "  both cores busy", "ms", "med +2 ms", "excess", 2, 1e18, 1, "sessionfloor")
    row("doclateness", "  a document", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5, "sessionfloor")
    row("launcherlateness", "  a launcher", "ms", "med +1 ms, max +2 ms, >= 5 runs", "excess", 1, 2, 5, "sessionfloor")
    row("idleicon", "countdown idle CPU, " idle " s", "ms", "x1.2 of the icon-only window", "ratio", 1.2)
    row("idle", "  beside a 200 ms label timer", "ms", "-", "none", 1e18)
    row("mainidle", "main window idle CPU, " idle " s", "ms", "x1.0 of shown 200 ms timer", "ratio", 1.0)
    row("memory", "peak RSS", "MiB", "x1.30 of the bare window", "ratio", 1.30)
    row("startup", "start-up to mapped", "ms", "x1.1", "ratio", 1.1)
    row("tick", "countdown tick", "us", "-", "none", 1e18)
    # A leak of one byte a tick would be about 1 MiB here; a page or two
    # either way is the allocator, not the countdown. The heap in use is
    # what the allocator counts as handed out, free space left aside.
    row("growth", "RSS growth after tick 1000", "KiB", "<= 64 KiB", "every", 64)
    row("heapgrowth", "heap growth after tick 1000", "KiB", "<= 64 KiB", "every", 64)
}' "$SAMPLES"
