#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's version (CMake's, which the package and the windows take) is
# the one the changelog, the metainfo's newest release and both manual pages
# name, so a new version is never half made.
# Usage: test-version.sh VERSION PACKAGING_DIR
set -uo pipefail

version=$1
dir=$2
failures=0
expect() {  # what, found
  if [ "$2" != "$version" ]; then
    echo "FAIL: $1 names version '$2', the project is $version" >&2
    failures=$((failures + 1))
  fi
}

expect changelog "$(sed -n '1s/^runbell (\([^)]*\)).*/\1/p' "$dir/changelog")"
expect metainfo "$(grep -o '<release version="[^"]*"' "$dir/runbell.metainfo.xml" | head -n 1 | cut -d'"' -f2)"
for page in runbell.1 runbell.ja.1; do
  expect "$page" "$(sed -n '1s/^\.TH .*"RUNBELL \([^"]*\)".*/\1/p' "$dir/$page")"
done
[ "$failures" -eq 0 ] && echo "version $version everywhere"
exit "$failures"
