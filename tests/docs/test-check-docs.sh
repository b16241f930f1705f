#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' check on a small tree of its own: every kind of name it looks for,
# once found and once gone, beside backticked words it must leave alone. Each
# gone name is told with its doc, line and kind; nothing else is.
set -uo pipefail
checker="$(cd "$(dirname "$0")" && pwd)/check-docs.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/schedule/host" "$tree/tests/schedule" "$tree/tests/e2e" "$tree/tests/docs" "$tree/docs"
printf 'bool IsDue(int schedule, int now);\nint twipsToPixels(double);\n' >"$tree/schedule/launch.h"
printf 'void spawn();\n' >"$tree/schedule/host/spawn_posix.cpp"
: >"$tree/tests/schedule/tst_launch.cpp"
: >"$tree/tests/e2e/test_launch.sh"
printf 'Gone\n' >"$tree/tests/docs/names-outside.txt"
cat >"$tree/README.md" <<'DOC'
# A tree

Found: `schedule/launch.h`, `schedule/launch.{h,cpp}` is not, `IsDue(schedule, now)`,
`twipsToPixels`, `spawn_posix`, `tst_launch`, `test_launch`, `schedule/*.h`.
Left alone: `make test`, `kidopt`, `kidcal=7`, `ENOSPC`, `/etc/localtime`,
`"two words"`, `Gone`, `QSaveFile::commit()`, `runbell: 起動 (suspend)`.

```
`schedule/fenced.h` in a fenced block
```

| File | What it holds |
|---|---|
| `schedule/launch.h` | the rules |
| `schedule/host/spawn_posix.cpp` | the spawn |
DOC
: >"$tree/schedule/unlisted.h"
cat >"$tree/docs/renamed.md" <<'DOC'
The rename left behind: `schedule/shell.h`, `WasDue(schedule,
now)`, `PrepareGone`, `stub_windows`, `tst_gone`, `test_gone`, `Class::gone`.
DOC
expected="README.md:3: \`schedule/launch.{h,cpp}\` names no file or folder of the tree (nor a test)
docs/renamed.md:1: \`schedule/shell.h\` names no file or folder of the tree (nor a test)
docs/renamed.md:1: \`WasDue(schedule, now)\` names no function of the tree
docs/renamed.md:2: \`PrepareGone\` names nothing in the tree's sources
docs/renamed.md:2: \`stub_windows\` names nothing in the tree's sources
docs/renamed.md:2: \`tst_gone\` names no test program (tests/<area>/tst_gone.cpp)
docs/renamed.md:2: \`test_gone\` names no end-to-end script (tests/e2e/test_gone.sh)
docs/renamed.md:2: \`Class::gone\` names nothing in the tree's sources
README.md:12: the layout table has no line for \`schedule/unlisted.h\` (add \"| \`schedule/unlisted.h\` | what it holds |\" beside its layer's files)"
out=$(python3 "$checker" "$tree")
status=$?
got=$(printf '%s\n' "$out" | grep -E '^(README|docs/)')
if [ $status -ne 1 ] || [ "$got" != "$expected" ]; then
  echo "the docs' check told (exit $status):"
  printf '%s\n' "$out"
  echo "expected, with exit 1:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "every gone name told, by doc and line; the rest left alone"
