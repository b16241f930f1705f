#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured and built tree into a temporary
# folder, unpacks it and checks what it holds: exactly the binary, the menu
# entry, the icons, the metainfo, the manual pages, the copyright file and the
# changelog, each valid and pointing at the others, a Depends line that covers
# every library the binary needs, and no error or warning from lintian.
# Usage: test-package.sh BUILD_DIR APPSTREAM_ID "32;48;..."
set -uo pipefail

build=$1
appid=$2
IFS=';' read -r -a sizes <<<"$3"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack did not build the package" >&2
  exit 1
fi
shopt -s nullglob
debs=("$tmp"/out/runbell_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "FAIL: expected one runbell_*.deb, found: ${debs[*]:-none}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

# --- control file ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = runbell ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
maintainer=$(field Maintainer)
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$maintainer' is not 'name <address>'"
depends=$(field Depends)
echo "Depends: $depends"
# One entry per dependency, so that "libqt6gui6" never matches inside another name.
mapfile -t entries < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//')
has_entry() {
  local e
  for e in "${entries[@]}"; do [ "$e" = "$1" ] && return 0; done
  return 1
}
for want in "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)" \
            libglib2.0-0 shared-mime-info fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
  has_entry "$want" || fail "Depends lacks '$want'"
done

# --- contents: exactly these files, nothing built for the tests ---
dpkg-deb -x "$deb" "$tmp/root"
expected=(usr/bin/runbell
          usr/libexec/runbell/runbell-starter
          usr/share/applications/runbell.desktop
          "usr/share/metainfo/$appid.metainfo.xml"
          usr/share/doc/runbell/copyright
          usr/share/doc/runbell/changelog.gz
          usr/share/man/man1/runbell.1.gz
          usr/share/man/ja/man1/runbell.1.gz)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/runbell.png"); done
actual=$(cd "$tmp/root" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "package files differ from the expected set"
  diff <(echo "$wanted") <(echo "$actual") >&2
fi

# --- the binary and the libraries it needs ---
bin="$tmp/root/usr/bin/runbell"
[ -x "$bin" ] || fail "usr/bin/runbell is not executable"
file -b "$bin" | grep -q '^ELF' || fail "usr/bin/runbell is not an ELF program"
starter="$tmp/root/usr/libexec/runbell/runbell-starter"
[ -x "$starter" ] || fail "usr/libexec/runbell/runbell-starter is not executable"
# Every library the programs ask for by name must come from a package in Depends.
for program in "$bin" "$starter"; do
  while read -r soname; do
    # The dynamic loader is listed by its path alone ("/lib64/ld-linux-x86-64.so.2 (0x…)").
    path=$(ldd "$program" | awk -v n="$soname" '$1 == n { print $3; exit } $1 ~ ("/" n "$") { print $1; exit }')
    [ -n "$path" ] || { fail "library $soname not found on this machine"; continue; }
    owner=""
    for p in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
      owner=$(dpkg -S "$p" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || { fail "no package owns $path"; continue; }
    found=no
    for e in "${entries[@]}"; do [ "${e%% *}" = "$owner" ] && found=yes; done
    [ $found = yes ] || fail "$soname comes from $owner, which Depends does not name"
  done < <(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
done

# --- desktop entry: valid, and its Exec and Icon resolve inside the package ---
desktop="$tmp/root/usr/share/applications/runbell.desktop"
desktop-file-validate "$desktop" || fail "installed desktop entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$tmp/root/usr/bin/${exec_line%% *}" ] || fail "Exec '$exec_line' is not a program in usr/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for s in "${sizes[@]}"; do
  png="$tmp/root/usr/share/icons/hicolor/${s}x${s}/apps/$icon.png"
  if [ ! -f "$png" ]; then
    fail "no ${s}x${s} icon named '$icon'"
  elif ! file -b "$png" | grep -q "^PNG image data, $s x $s,"; then
    fail "${s}x${s} icon is $(file -b "$png")"
  fi
done

# --- metainfo: valid on its own and together with the entry and icons ---
meta="$tmp/root/usr/share/metainfo/$appid.metainfo.xml"
appstreamcli validate --no-net "$meta" >"$tmp/meta.log" 2>&1 || { cat "$tmp/meta.log" >&2; fail "metainfo does not validate"; }
grep -q "<id>$appid</id>" "$meta" || fail "metainfo id is not $appid"
# A version bump must reach the release list software centres show.
grep -q "<release version=\"$(field Version)\"" "$meta" || fail "metainfo has no release $(field Version)"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$meta")
[ -f "$tmp/root/usr/share/applications/$launchable" ] || fail "launchable '$launchable' is not in the package"
appstreamcli validate-tree --no-net "$tmp/root" >"$tmp/tree.log" 2>&1 || { cat "$tmp/tree.log" >&2; fail "installed tree does not validate"; }

# --- changelog: its latest entry is this package's version ---
changelog_version=$(zcat "$tmp/root/usr/share/doc/runbell/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(field Version)" ] ||
  fail "changelog's latest entry is '$changelog_version', the package is '$(field Version)'"

# --- manual pages: each found by man in its language, rendered without a
# formatter warning (under a Japanese locale man breaks Japanese lines; a page
# it cannot lay out says "can't break line") ---
# The Japanese locale from the system when it is there, else built privately.
locales=""
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  locales="$tmp/locale"
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >/dev/null 2>&1 ||
    fail "could not build the ja_JP.UTF-8 locale"
fi
for case in "C.UTF-8:NAME:launch a program or document" "ja_JP.UTF-8:名前:起動するタイマー"; do
  IFS=: read -r lang heading phrase <<<"$case"
  page=$(env ${locales:+LOCPATH="$locales"} LANG="$lang" LC_ALL= LANGUAGE= MANPATH="$tmp/root/usr/share/man" \
         MANWIDTH=80 man --warnings -E UTF-8 runbell 2>"$tmp/man.err")
  grep -q "^$heading\$" <<<"$page" && grep -q "$phrase" <<<"$page" ||
    fail "LANG=$lang man runbell does not show the $lang page"
  [ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err" >&2; fail "man runbell under $lang warns"; }
done

# --- lintian: no error and no warning ---
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1; then
  fail "lintian reports errors or warnings"
fi
echo "lintian:"
cat "$tmp/lintian.log"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
