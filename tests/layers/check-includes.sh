#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The other half of the layer fence. A quoted include is looked for in the
# including file's own folder first, so `#include "../launch.h"` in a host
# file would reach the schedule above it past the include roots the build
# gives each layer. Every include under the given folders of ROOT names its
# header from an include root or beside the file: none climbs with `..` or
# starts at `/`. Names each include that does, by file and line.
#
#   check-includes.sh ROOT FOLDER...
set -uo pipefail
root="$1"
shift
status=0
for folder in "$@"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r hit; do
    echo "$hit: an include that climbs out of its layer (name the header from its layer's root)"
    status=1
  done < <(cd "$root" && grep -rnE --include='*.cpp' --include='*.h' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\.(/|[">])|^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/' \
             "$folder")
done
[ $status -eq 0 ] && echo "no include climbs out of its layer in: $*"
exit $status
