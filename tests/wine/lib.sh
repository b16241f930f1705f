# SPDX-License-Identifier: MIT
# Shared by the Windows end-to-end scripts: the real runbell.exe under Wine,
# in the test run's private prefix (made once by prefix.sh), on a private X
# server with openbox; tests/e2e/lib.sh gives the server, the windows and
# the clicks. Sourced by bash scripts started as
#
#   bash script <runbell.exe> <folder of the helper .exe files> [installer]
#
# with RUNBELL_WINE_PREFIX naming the folder prefix.sh set up.

. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

WINE_RUNBELL=${1:?usage: $0 <runbell.exe> <helper-folder> [installer]}
WINE_HELPERS=${2:?usage: $0 <runbell.exe> <helper-folder> [installer]}
WINE_ROOT=${RUNBELL_WINE_PREFIX:?RUNBELL_WINE_PREFIX names the tests\' Wine prefix (tests/wine/prefix.sh)}
[ -f "$WINE_ROOT/ready" ] || fail "the Wine prefix in $WINE_ROOT was not set up"
# No Mono or Gecko installer offered, no menu entries made on the host.
export WINEPREFIX=$WINE_ROOT/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# Japanese Windows, as the program is made for: the system code page 932 and
# the ja-JP locale. Wine takes them from the Unix locale of each program it
# starts, compiled by prefix.sh into the prefix's folder.
WINE_LOCALE=(env LOCPATH="$WINE_ROOT/locale" LC_ALL=ja_JP.UTF-8)

wine_cleanup() {
    # Every Windows process of the prefix ends with its server; then the X
    # server they drew on.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    e2e_cleanup
}
trap wine_cleanup EXIT

# A Windows program, its output into the test's log: Wine's own background
# programs, started by the first one, must not hold the test's output open.
wine_run() {  # program [arguments...]
    "${WINE_LOCALE[@]}" wine "$@" >>"$E2E_ROOT/wine.log" 2>&1
}

# The Windows name of a Unix path (Wine's drive Z: is the root).
wine_path() {  # unix-path
    local p=${1//\//\\}
    printf 'Z:%s' "$p"
}

# The display, then the prefix's server on it, and the registry as the test
# needs it: what an earlier test left of RUNBELL's and of the test's own
# document type is removed first. The .reg lines given are merged after.
wine_begin() {  # [reg-lines...]
    e2e_start_display
    wine_registry "$@"
}
wine_registry() {  # [reg-lines...]
    local regfile="$E2E_ROOT/begin.reg"
    wine_reg_file "$regfile" \
        '[-HKEY_CURRENT_USER\Software\RUNBELL]' \
        "[-$WINE_CLASSES\\.rnbltest]" \
        "[-$WINE_CLASSES\\RUNBELL.TestDocument]" \
        "$@"
    wine_run regedit /S "$(wine_path "$regfile")" || fail "regedit did not take $regfile"
}

# Where a test registers a document type. A user's own would go under
# HKEY_CURRENT_USER\Software\Classes, but Wine's HKEY_CLASSES_ROOT, where the
# shell looks, shows the machine's classes only (Wine bug 14771), so the
# tests register theirs there.
WINE_CLASSES='HKEY_LOCAL_MACHINE\Software\Classes'

# A registry file as regedit reads it: UTF-16 with a byte-order mark.
wine_reg_file() {  # file lines...
    local file=$1
    shift
    { printf 'Windows Registry Editor Version 5.00\n\n'; printf '%s\n' "$@"; } |
        sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16 >"$file"
}

# A text as a .reg file's string value: backslashes and quotes escaped.
wine_reg_string() {
    local v=${1//\\/\\\\}
    v=${v//\"/\\\"}
    printf '"%s"' "$v"
}

# The lines of a stored schedule: HKCU\Software\RUNBELL\RUNBELL\StartUp.
wine_schedule_lines() {  # date time option windows-file
    echo '[HKEY_CURRENT_USER\Software\RUNBELL\RUNBELL\StartUp]'
    echo "\"kidFILE\"=$(wine_reg_string "$4")"
    echo '"kidcal"="0"'
    echo "\"kiddate\"=$(wine_reg_string "$1")"
    echo "\"kidopt\"=$(wine_reg_string "$3")"
    echo "\"kidtime\"=$(wine_reg_string "$2")"
}

# The registry key as text (regedit's export, UTF-8); empty when the key is
# not there.
wine_reg_export() {  # key
    local file="$E2E_ROOT/export.reg"
    rm -f "$file"
    wine_run regedit /E "$(wine_path "$file")" "$1"
    [ -s "$file" ] && iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}

# The probe, copied into a folder of the test's choosing; prints its Windows
# path. Each start leaves one record in runs\ beside it (probe.cpp).
wine_make_probe() {  # folder
    mkdir -p "$1"
    cp "$WINE_HELPERS/wine-probe.exe" "$1/probe.exe"
    wine_path "$1/probe.exe"
}
wine_run_count() {  # probe-folder
    find "$1/runs" -name '*.txt' 2>/dev/null | wc -l
}
# Waits up to $2 s for at least one record, then one second more for a
# second start that should not come; prints the number of records.
wine_wait_runs() {  # probe-folder seconds
    local i
    for i in $(seq $(($2 * 10))); do
        [ "$(wine_run_count "$1")" -ge 1 ] && break
        sleep 0.1
    done
    sleep 1
    wine_run_count "$1"
}
wine_record() {  # probe-folder
    cat "$(find "$1/runs" -name '*.txt' | head -n1)"
}

# A launch moment: the next whole minute of local time at least $1 s ahead
# (the main window's boxes hold hours and minutes, and "タイマー起動" commits
# them). Sets DUE (seconds since 1970), DUE_DATE and DUE_TIME as the store
# holds them, and DUE_CAPTION, the countdown's caption for it.
wine_due_minute() {  # lead-seconds
    local now
    now=$(date +%s)
    DUE=$(((now + $1 + 59) / 60 * 60))
    DUE_DATE=$(date -d "@$DUE" +%Y/%m/%d)
    DUE_TIME=$(date -d "@$DUE" +%-H:%M:%S)
    local day_word=今日
    [ "$(date -d "@$DUE" +%F)" = "$(date +%F)" ] || day_word=明日
    DUE_CAPTION="起動 $day_word $(date -d "@$DUE" +%H:%M)"
    note "launch moment $(date -d "@$DUE" '+%F %T')"
}

# runbell.exe started as a user starts it; RUNBELL_PID is Wine's loader,
# which lives as long as the program.
wine_start_runbell() {  # [program]
    "${WINE_LOCALE[@]}" wine "${1:-$WINE_RUNBELL}" >>"$E2E_ROOT/runbell.log" 2>&1 &
    RUNBELL_PID=$!
    E2E_PIDS+=($RUNBELL_PID)
}

# The main window of the copy whose loader is $1, after its splash.
wine_main_window() {  # [seconds]
    e2e_find_window '^現在 ' "${1:-30}"
}

# What a message box of RUNBELL's says: Ctrl+C copies a Qt message box's
# title, text and buttons to the clipboard, which a Windows helper reads;
# printed is the text alone, between the title and the buttons.
wine_message_text() {  # window-id
    local file="$E2E_ROOT/clipboard.txt" i
    rm -f "$file"
    for i in 1 2 3 4 5; do
        xdotool windowactivate --sync "$1" key --clearmodifiers ctrl+c >/dev/null 2>&1
        sleep 0.2
        wine_run "$WINE_HELPERS/wine-clipboard.exe" "$(wine_path "$file")" && break
    done
    [ -s "$file" ] && tr -d '\r' <"$file" | awk '/^-+$/ { part++; next } part == 2'
}

# The first window of one copy (by its loader's process id) whose caption
# matches, waiting up to $3 s; "any" finds minimised windows too.
wine_window_of() {  # pid pattern seconds [any]
    local i id visible=--onlyvisible
    [ "${4:-}" = any ] && visible=
    for i in $(seq $(($3 * 10))); do
        id=$(xdotool search --all $visible --pid "$1" --name "$2" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits for a copy to end; prints nothing, returns its exit status, fails
# after $2 s.
wine_wait_exit() {  # pid seconds
    RUNBELL_PID=$1
    e2e_wait_exit "$2"
}
