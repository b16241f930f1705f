#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer's list of the program's files: every file under FOLDER (the
# program as the build deploys it), as one WiX fragment with the component
# group "ProgramFiles" under the folder INSTALLDIR, subfolders as they are.
#
#   files-wxs.sh FOLDER >files.wxs
#
# Each file is a component of its own whose id comes from its path, so the
# same file keeps its component from one build to the next, as Windows
# Installer needs to upgrade in place. wixl reads the sources from
# $(var.SourceDir).
set -euo pipefail
folder=${1:?usage: files-wxs.sh FOLDER}
cd "$folder"

id() {  # kind relative-path
    printf '%s%s' "$1" "$(printf '%s' "$2" | md5sum | cut -c1-24)"
}
xml() {  # text with the XML specials escaped
    local t=${1//&/&amp;}
    t=${t//</&lt;}
    t=${t//>/&gt;}
    printf '%s' "${t//\"/&quot;}"
}

# Lists one folder's files and then its subfolders, nested.
emit() {  # relative-folder ('' for the top) indent
    local dir=$1 pad=$2 entry name path
    for entry in "${dir:-.}"/*; do
        [ -f "$entry" ] || continue
        name=${entry##*/}
        path=${dir:+$dir/}$name
        printf '%s<Component Id="%s" Guid="*" Win64="yes">\n' "$pad" "$(id c "$path")"
        printf '%s  <File Id="%s" Name="%s" KeyPath="yes" Source="$(var.SourceDir)/%s"/>\n' \
            "$pad" "$(id f "$path")" "$(xml "$name")" "$(xml "$path")"
        printf '%s</Component>\n' "$pad"
        echo "$(id c "$path")" >>"$components"
    done
    for entry in "${dir:-.}"/*; do
        [ -d "$entry" ] || continue
        name=${entry##*/}
        path=${dir:+$dir/}$name
        printf '%s<Directory Id="%s" Name="%s">\n' "$pad" "$(id d "$path")" "$(xml "$name")"
        emit "$path" "$pad  "
        printf '%s</Directory>\n' "$pad"
    done
}

components=$(mktemp)
trap 'rm -f "$components"' EXIT
echo '<?xml version="1.0" encoding="utf-8"?>'
echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
echo '  <Fragment>'
echo '    <DirectoryRef Id="INSTALLDIR">'
emit '' '      '
echo '    </DirectoryRef>'
echo '    <ComponentGroup Id="ProgramFiles">'
sed 's/.*/      <ComponentRef Id="&"\/>/' "$components"
echo '    </ComponentGroup>'
echo '  </Fragment>'
echo '</Wix>'
