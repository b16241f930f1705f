#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every name in backticks in README.md and docs/*.md that looks like a part
of this tree is found in it, so that a rename that leaves a doc behind fails
the tests. Decided by shape, so that plain words, messages, key names and
shell commands in backticks pass untouched:

  path        has a '/' under one of the tree's top folders (app/, schedule/,
              tests/ ...), or is a file name ending in .cpp .h .sh .py .md
              .cmake .txt: a file or folder of the tree (globs and <name>
              placeholders match any name); a slashed name may also be a test
  function    a name followed by '(' (IsDue(schedule, now), forms::f()):
              the name is a word of the tree's sources
  identifier  UpperCamelCase (PrepareLaunch), lowerCamelCase (twipsToPixels),
              Class::member, a name with a platform suffix (spawn_posix),
              a GLib call (g_shell_parse_argv), the program's own capitals
              (RNBLMAIN, RUNBELL_SOURCE_DIR): a word of the tree's sources
  test        tst_* (a tests/<area>/tst_*.cpp), test_* (a tests/e2e/ script),
              area/name (a test the suite runs)

Names outside the tree (the system's, GLib's, Qt's) that have one of these
shapes go in tests/docs/names-outside.txt, one a line. And README's layout
table has one line for every source file of app/, windows/, forms/, store/
and schedule/ (a header and its source may share one: `dir/unit.{h,cpp}`).

  check-docs.py SOURCE_DIR [BUILD_DIR]
"""
import glob
import os
import re
import subprocess
import sys

SOURCE_EXTENSIONS = ('.cpp', '.h', '.sh', '.py', '.md', '.cmake', '.txt')
SKIPPED_FOLDERS = {'.git', 'docs'}
PLATFORM_SUFFIX = re.compile(r'^[a-z][a-z0-9]*(_[a-z0-9]+)*_(posix|linux|windows|portable)$')
FUNCTION = re.compile(r'^(?:[A-Za-z_]\w*::)*(~?[A-Za-z_]\w*)\(')
UPPER_CAMEL = re.compile(r'^[A-Z][a-z0-9]+[A-Z0-9]\w*$')
LOWER_CAMEL = re.compile(r'^[a-z][a-z0-9]*[A-Z]\w*$')
# The program's own capitals: the windows' names and its variables; the
# system's (ENOSPC, CLOCK_REALTIME) are not looked for.
OWN_CAPITALS = re.compile(r'^(RNBL[A-Z]+|RUNBELL_[A-Z0-9_]+)$')
GLIB_CALL = re.compile(r'^g_[a-z0-9_]+$')
QUALIFIED = re.compile(r'^(?:[A-Za-z_]\w*::)+([A-Za-z_]\w*)$')
TEST_PROGRAM = re.compile(r'^tst_\w+$')
TEST_SCRIPT = re.compile(r'^test_\w+$')
# The first part of a test's name where it is not a folder of the tree.
TEST_AREAS = {'e2e', 'layers', 'reliability', 'fuzz', 'docs'}
CODE_SPAN = re.compile(r'(`+)(?!`)(.+?)(?<!`)\1(?!`)', re.S)


def tree_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == '.':
            dirs[:] = [d for d in dirs if d not in SKIPPED_FOLDERS and not d.startswith('build')]
        for name in files:
            yield os.path.join(folder, name)


def tree_words(root):
    # Neither the docs themselves nor this check (whose examples and allowed
    # names would otherwise answer for any doc) count as the tree.
    own = os.path.join(root, 'tests', 'docs') + os.sep
    words = set()
    for path in tree_files(root):
        if path.startswith(own) or path == os.path.join(root, 'README.md'):
            continue
        try:
            with open(path, 'rb') as f:
                data = f.read(2_000_000)
        except OSError:
            continue
        if b'\0' in data[:4096]:
            continue
        words.update(re.findall(r'[A-Za-z_]\w*', data.decode('utf-8', 'replace')))
    return words


def test_names(build):
    if not build:
        return set()
    try:
        out = subprocess.run(['ctest', '-N'], cwd=build, capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return set()
    return set(re.findall(r'Test\s+#\d+: (\S+)', out))


def expand_braces(text):
    m = re.search(r'\{([^{}]*)\}', text)
    if not m:
        return [text]
    return [e for part in m.group(1).split(',')
            for e in expand_braces(text[:m.start()] + part + text[m.end():])]


def path_exists(root, name):
    # Each of {a,b} must be there; a <name> or * stands for any name.
    pattern = re.sub(r'<[^<>]*>', '*', name.rstrip('/'))
    for candidate in expand_braces(pattern):
        if '/' not in candidate:
            candidate = '**/' + candidate
        if not glob.glob(os.path.join(root, candidate), recursive=True):
            return False
    return True


def classify(text, top_folders):
    """(kind, name) for a span that names part of the tree, else None."""
    # Qt's own (QWidget::winId(), QStandardPaths::setTestMode) are not ours.
    if re.match(r'^Q[A-Z]\w*::', text):
        return None
    m = FUNCTION.match(text)
    if m:
        return 'function', m.group(1).lstrip('~')
    if ' ' in text or '=' in text or text[0] in '/~$….-[@"\'' or '\\' in text:
        return None
    first = text.split('/')[0]
    if '/' in text and first in top_folders:
        return 'path', text
    if '/' not in text and text.endswith(SOURCE_EXTENSIONS) and not text.startswith('.'):
        return 'path', text
    if '/' not in text and '*' in text and len(text.replace('*', '')) >= 3:
        return 'path', text
    if TEST_PROGRAM.match(text):
        return 'test program', text
    if TEST_SCRIPT.match(text):
        return 'test script', text
    if re.match(r'^[a-z0-9]+/\w+$', text) and first in top_folders | TEST_AREAS:
        return 'test', text
    m = QUALIFIED.match(text)
    if m:
        return 'identifier', m.group(1)
    if re.match(r'^\w+$', text) and (UPPER_CAMEL.match(text) or LOWER_CAMEL.match(text)
                                     or PLATFORM_SUFFIX.match(text) or OWN_CAPITALS.match(text)
                                     or GLIB_CALL.match(text)):
        return 'identifier', text
    return None


def resolves(kind, name, root, words, tests):
    if kind == 'function' or kind == 'identifier':
        return name in words or (kind == 'identifier' and PLATFORM_SUFFIX.match(name)
                                 and path_exists(root, name + '.*'))
    if kind == 'path':
        return path_exists(root, name) or name.rstrip('/') in tests
    if kind == 'test program':
        return bool(glob.glob(os.path.join(root, 'tests', '*', name + '.cpp')))
    if kind == 'test script':
        return os.path.exists(os.path.join(root, 'tests', 'e2e', name + '.sh'))
    return name in tests or path_exists(root, name)


WHAT = {
    'function': 'names no function of the tree',
    'identifier': 'names nothing in the tree\'s sources',
    'path': 'names no file or folder of the tree (nor a test)',
    'test program': 'names no test program (tests/<area>/%s.cpp)',
    'test script': 'names no end-to-end script (tests/e2e/%s.sh)',
    'test': 'names no test the suite runs (ctest -N) nor a file',
}


# The folders of the program's own code, which README's layout table lists
# one line a file.
LAYOUT_FOLDERS = ('app', 'windows', 'forms', 'store', 'schedule')


def check_layout(root):
    """Every source file of the program has its line in README's layout table."""
    readme = os.path.join(root, 'README.md')
    with open(readme, encoding='utf-8') as f:
        lines = f.read().split('\n')
    header = next((i for i, line in enumerate(lines) if line.startswith('| File |')), None)
    if header is None:
        print('README.md: no layout table (a table headed "| File | What it holds |")')
        return 1
    listed = set()
    for line in lines[header + 2:]:
        if not line.startswith('|'):
            break
        m = re.match(r'^\| `([^`]+)`', line)
        if m:
            listed.update(expand_braces(m.group(1)))
    missing = []
    for folder in LAYOUT_FOLDERS:
        for path in sorted(glob.glob(os.path.join(root, folder, '**', '*'), recursive=True)):
            rel = os.path.relpath(path, root)
            if os.path.isfile(path) and rel.endswith(('.cpp', '.h', '.in')) and rel not in listed:
                missing.append(rel)
    for rel in missing:
        print(f'README.md:{header + 1}: the layout table has no line for `{rel}` '
              f'(add "| `{rel}` | what it holds |" beside its layer\'s files)')
    return len(missing)


def main():
    root = os.path.abspath(sys.argv[1])
    build = sys.argv[2] if len(sys.argv) > 2 else None
    allow_file = os.path.join(root, 'tests', 'docs', 'names-outside.txt')
    allowed = set()
    if os.path.exists(allow_file):
        with open(allow_file, encoding='utf-8') as f:
            allowed = {line.strip() for line in f if line.strip() and not line.startswith('#')}
    words = tree_words(root)
    tests = test_names(build)
    top_folders = {d for d in os.listdir(root)
                   if os.path.isdir(os.path.join(root, d)) and not d.startswith(('.', 'build'))}
    docs = [os.path.join(root, 'README.md')] + sorted(glob.glob(os.path.join(root, 'docs', '*.md')))
    failures = checked = 0
    for doc in docs:
        with open(doc, encoding='utf-8') as f:
            text = f.read()
        # Fenced blocks hold commands and pictures, not names.
        text = re.sub(r'^```.*?^```', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S | re.M)
        for span in CODE_SPAN.finditer(text):
            content = ' '.join(span.group(2).split())
            if not content or content in allowed:
                continue
            found = classify(content, top_folders)
            if not found:
                continue
            kind, name = found
            if name in allowed:
                continue
            checked += 1
            if not resolves(kind, name, root, words, tests):
                line = text.count('\n', 0, span.start()) + 1
                what = WHAT[kind] % name if '%s' in WHAT[kind] else WHAT[kind]
                print(f'{os.path.relpath(doc, root)}:{line}: `{content}` {what}')
                failures += 1
    failures += check_layout(root)
    if failures:
        print(f'\n{failures} problem(s) in the docs: each line above names the doc line and the name. '
              'Mend the doc to the name the code now has; a name that is outside the tree (the '
              'system\'s, a library\'s) goes in tests/docs/names-outside.txt.')
        return 1
    print(f'{checked} names in README.md and docs/*.md resolve against the tree')
    return 0


if __name__ == '__main__':
    sys.exit(main())
