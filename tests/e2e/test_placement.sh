#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every window opens centred on the screen by its real outer size, and stays
# where it first appeared: on a bare X server (nothing frames or places the
# windows) and under a window manager (which frames them).
runbell=${1:?usage: test_placement.sh <runbell-binary>}
. "$(dirname "$0")/lib.sh"
e2e_start_display bare
screen_w=1280 screen_h=1024

# Outer geometry "x y w h" of a client window: its own, plus the frame the
# window manager declares (none on a bare server).
outer_geometry() {  # id
    local info line x= y= w= h= l=0 r=0 t=0 b=0 extents
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    while read -r line; do
        case $line in
            "Absolute upper-left X:"*) x=${line##* } ;;
            "Absolute upper-left Y:"*) y=${line##* } ;;
            "Width:"*) w=${line##* } ;;
            "Height:"*) h=${line##* } ;;
        esac
    done <<<"$info"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
    [[ $extents == *=* ]] && IFS=', ' read -r l r t b <<<"${extents#*= }"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Follows a window from the moment it appears through $2 sightings; fails
# unless every sighting is the same outer geometry, centred on the screen.
check_centred_without_jump() {  # title-pattern sightings what
    local id seen first now i x y w h
    id=$(e2e_find_window "$1" 10) || fail "no $3"
    first=$(outer_geometry "$id") || fail "$3 vanished"
    seen=$first
    for i in $(seq "$2"); do
        now=$(outer_geometry "$id") || break
        [ "$now" = "${seen##*$'\n'}" ] || seen+=$'\n'$now
    done
    read -r x y w h <<<"${seen##*$'\n'}"
    note "$3: outer $w x $h at $x,$y$( [ "$seen" = "$first" ] || echo "; first seen at ${first% * *}")"
    [ "$seen" = "$first" ] || fail "$3 moved after it appeared: $(tr '\n' ';' <<<"$seen")"
    [ "$x $y" = "$(((screen_w - w) / 2)) $(((screen_h - h) / 2))" ] ||
        fail "$3 at $x,$y is not centred for $w x $h"
}

note "bare X server"
e2e_start_runbell "$runbell"
check_centred_without_jump '^RNBLTITLE$' 5 "splash"
check_centred_without_jump '^現在 ' 20 "main window"
kill "$RUNBELL_PID"; wait "$RUNBELL_PID" 2>/dev/null

note "with a window manager"
e2e_start_window_manager
e2e_start_runbell "$runbell"
e2e_find_window '^RNBLTITLE$' 10 >/dev/null || fail "no splash"
check_centred_without_jump '^現在 ' 20 "main window"
echo "PASS"
