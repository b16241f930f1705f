#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in and out, silently, as an administrator deploys it: after
# `msiexec /i … /qn` the program's files are in Program Files\RUNBELL, the
# Start menu has "RUNBELL" with the clock icon, the installed programs list
# it with its version, and the installed runbell.exe starts and shows the
# user's schedule; after `msiexec /x … /qn` all of that is gone and the
# user's schedule in the registry is still there, as it was.
. "$(dirname "$0")/lib.sh"
installer=${3:?usage: test_installer.sh <runbell.exe> <helper-folder> <installer.msi>}
[ -f "$installer" ] || fail "no installer at $installer"
version=$(msiinfo export "$installer" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }')
[ -n "$version" ] || fail "the installer names no version"

tomorrow=$(date -d tomorrow +%Y/%m/%d)
schedule_key='HKEY_CURRENT_USER\Software\RUNBELL'
wine_begin "$(wine_schedule_lines "$tomorrow" 7:30:00 '-a "b c"' 'C:\windows\notepad.exe')"

program_files="$WINEPREFIX/drive_c/Program Files/RUNBELL"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The Start-menu entries named RUNBELL, all users' and the user's (Wine
# files a machine-wide entry under the user's own Start menu).
start_menu_entries() {
    find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
        "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/*' -name 'RUNBELL.lnk' 2>/dev/null
}
# The installed programs' entry of RUNBELL: its values, one a line.
installed_entry() {
    wine_reg_export "$uninstall_key" | awk '
        /^\[/ { if (found) exit; block = ""; next }
        /^"DisplayName"="RUNBELL"$/ { found = 1 }
        { block = block $0 "\n" }
        END { if (found) printf "%s", block }'
}

# The user's key as the user left it, before the installer ever ran.
before=$(wine_reg_export "$schedule_key")
grep -qF '"kidopt"="-a \"b c\""' <<<"$before" || fail "the schedule is not as stored: $before"

started=$SECONDS
wine_run msiexec /i "$(wine_path "$installer")" /qn || fail "msiexec /i failed (status $?)"
note "installed in $((SECONDS - started)) s"

# Every file the package holds, where it belongs.
missing=0
while IFS= read -r name; do
    [ -n "$(find "$program_files" -name "${name##*|}" -type f)" ] || { note "missing: $name"; missing=1; }
done < <(msiinfo export "$installer" File | tr -d '\r' | tail -n +4 | cut -f3)
[ "$missing" -eq 0 ] || fail "files of the package are missing from $program_files"
[ -f "$program_files/runbell.exe" ] || fail "no runbell.exe in Program Files\\RUNBELL"
[ -f "$program_files/platforms/qwindows.dll" ] || fail "no Windows platform plugin beside the program"

entry=$(start_menu_entries)
[ "$(wc -l <<<"$entry")" -eq 1 ] && [ -n "$entry" ] || fail "Start-menu entries named RUNBELL: '${entry}'"
lnk_strings() { strings -a "$entry"; strings -a -el "$entry"; }  # a shortcut holds both kinds
lnk_strings | grep -qxF 'C:\Program Files\RUNBELL\runbell.exe' ||
    fail "the Start-menu entry does not start C:\\Program Files\\RUNBELL\\runbell.exe"
icon=$(lnk_strings | grep -io '[a-z]:\\.*\.ico$' | head -n1)
[ -n "$icon" ] || fail "the Start-menu entry has no icon"
icon_file="$WINEPREFIX/drive_c/$(sed 's/^[Cc]:\\//; s/\\/\//g' <<<"$icon")"
[ "$(head -c4 "$icon_file" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 00000100 ] ||
    fail "the Start-menu entry's icon $icon is not an icon file"
# The clock at the sizes the build puts into it, the 32-pixel picture among them.
python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' \
    "$icon_file" "$RUNBELL_SOURCE_DIR/resources/clock-a.png" || fail "the Start-menu entry's icon is not the clock"
note "Start menu: ${entry#"$WINEPREFIX"/drive_c/} (icon $icon)"

listed=$(installed_entry)
grep -qxF '"DisplayVersion"="'"$version"'"' <<<"$listed" ||
    fail "the installed programs do not list RUNBELL $version: $listed"
grep -qF '"UninstallString"=' <<<"$listed" || fail "the installed programs' entry has no uninstall"
note "listed under installed programs: RUNBELL $version"

# The installed program starts, and shows the user's schedule.
wine_start_runbell 'C:\Program Files\RUNBELL\runbell.exe'
main=$(wine_window_of "$RUNBELL_PID" '^現在 ' 30) || fail "the installed runbell.exe shows no main window"
note "the installed program started: $(e2e_window_title "$main")"
kill "$RUNBELL_PID"
wait "$RUNBELL_PID" 2>/dev/null

started=$SECONDS
wine_run msiexec /x "$(wine_path "$installer")" /qn || fail "msiexec /x failed (status $?)"
note "uninstalled in $((SECONDS - started)) s"
[ ! -e "$program_files" ] || fail "Program Files\\RUNBELL is still there: $(ls -R "$program_files")"
[ -z "$(start_menu_entries)" ] || fail "the Start-menu entry is still there"
[ -z "$(installed_entry)" ] || fail "the installed programs still list RUNBELL"
after=$(wine_reg_export "$schedule_key")
[ "$after" = "$before" ] || fail "the user's key is not as it was before the install: before
$before
after
$after"
note "the schedule is still there"
echo "PASS"
