#!/usr/bin/env python3
"""Holds the source tree to the include table in HACKING.md.

Every #include "..." of a C++ file is resolved to the file it names; the folder of that file
must be the including file's own folder or one that the table allows it (by folder, by
FOLDER/** for the folder and all below it, or by one header's path). An angle include of a
header the table names (<SDL.h>) is allowed only where the table names it. Every folder
with C++ files must have a row, every row a folder, and the folders' include graph must have
no cycle.

    tests/tree_layers_includes_test.py [ROOT]     ROOT defaults to the repository holding this file
    tests/tree_layers_includes_test.py --self     the check itself, on a small tree of its own
"""
import os
import re
import subprocess
import sys
import tempfile

TABLE_HEADER = re.compile(r"^\|\s*folder\s*\|\s*may include\s*\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
# Where a quoted include is looked for after the including file's own folder: the include
# folders the build gives (src/ for everyone, tools/ for the robot and the course tool,
# tests/ for the test helpers).
INCLUDE_ROOTS = ("src", "tools", "tests")


def read_table(root):
    """The rows of the table in HACKING.md: {folder: [allowed item, ...]}."""
    rows, errors = {}, []
    with open(os.path.join(root, "HACKING.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((n for n, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        return rows, ["HACKING.md has no table headed | folder | may include |"]
    for n in range(start + 2, len(lines)):
        line = lines[n].strip()
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip("|").split("|")]
        if len(cells) != 2:
            errors.append(f"HACKING.md:{n + 1}: a row has two cells: {line}")
            continue
        # A row may name several folders that share one rule.
        folders = re.findall(r"`([^`]+)`", cells[0]) or [cells[0]]
        items = re.findall(r"`([^`]+)`", cells[1])
        for folder in folders:
            if folder in rows:
                errors.append(f"HACKING.md:{n + 1}: {folder} has a second row")
            rows[folder] = items
    return rows, errors


def source_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode()
        files = [p for p in out.split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        # Not a clone: every file but those of builds and of npm.
        files = []
        for dirpath, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not (d.startswith((".", "build")) or d == "node_modules")]
            files += [os.path.relpath(os.path.join(dirpath, n), root) for n in names]
    return sorted(p for p in files if p.endswith(SOURCE_SUFFIXES)
                  and os.path.isfile(os.path.join(root, p)))


def resolve(root, including, name):
    """The repository path of a quoted include, or None for one outside the repository."""
    here = os.path.dirname(including)
    for base in (here,) + INCLUDE_ROOTS:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def allows(items, folder, path):
    for item in items:
        if item == folder or item == path:
            return True
        if item.endswith("/**") and (folder == item[:-3] or folder.startswith(item[:-2])):
            return True
    return False


def cycles(edges):
    """The folder groups that reach each other (Tarjan's strongly connected components)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


def check(root):
    rows, errors = read_table(root)
    restricted = {i for items in rows.values() for i in items if i.startswith("<")}
    edges, where = {}, {}
    seen_folders = set()
    for path in source_files(root):
        folder = os.path.dirname(path) or "."
        seen_folders.add(folder)
        if folder not in rows:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                if kind == "<":
                    if f"<{name}>" in restricted and f"<{name}>" not in rows[folder]:
                        errors.append(f"{path}:{n}: {folder} may not include <{name}>")
                    continue
                target = resolve(root, path, name)
                if target is None:
                    continue
                to = os.path.dirname(target)
                if to == folder:
                    continue
                edges.setdefault(folder, set()).add(to)
                where.setdefault((folder, to), f"{path}:{n}")
                if not allows(rows[folder], to, target):
                    errors.append(f"{path}:{n}: {folder} may not include {target}")
    for folder in sorted(seen_folders - rows.keys()):
        errors.append(f"{folder} has C++ files but no row in HACKING.md's table")
    for folder in sorted(rows):
        if not os.path.isdir(os.path.join(root, folder)):
            errors.append(f"HACKING.md's table names {folder}, which is not a folder")
    for group in cycles(edges):
        inside = sorted((a, b) for a in group for b in edges.get(a, ()) if b in group)
        errors.append("a cycle between the folders " + ", ".join(group) + ":\n" + "\n".join(
            f"    {a} -> {b}  (first at {where[(a, b)]})" for a, b in inside))
    return errors


def self_test():
    """A tree with one include of each kind the check must catch, and one it must let be."""
    table = """| folder | may include |
| --- | --- |
| `src/low` | |
| `src/low/deep` | |
| `src/high` | `src/low/api.h` |
| `src/app`, `src/app2` | `src/high`, `src/low/**`, `<SDL.h>` |
| `src/stray2` | nothing else |
"""
    files = {
        "HACKING.md": table,
        "src/low/api.h": '#include "inner.h"\n',
        "src/low/inner.h": "",
        "src/low/deep/more.h": "",
        "src/high/high.h": '#include "low/api.h"\n#include "low/inner.h"\n#include <SDL.h>\n',
        "src/app/app.cpp": '#include "high/high.h"\n#include "low/deep/more.h"\n#include <SDL.h>\n',
        "src/stray/s.h": "",
        "src/app2/a.cpp": '#include "high/high.h"\n',
        "src/stray2/t.cpp": '#include "low/api.h"\n',
        "src/low/cycle.cpp": '#include "high/high.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        got = check(root)
    want = [
        "src/high/high.h:2: src/high may not include src/low/inner.h",
        "src/high/high.h:3: src/high may not include <SDL.h>",
        "src/low/cycle.cpp:1: src/low may not include src/high/high.h",
        "src/stray has C++ files but no row in HACKING.md's table",
        "src/stray2/t.cpp:1: src/stray2 may not include src/low/api.h",
        "a cycle between the folders src/high, src/low:",
    ]
    missing = [w for w in want if not any(g.startswith(w) for g in got)]
    unwanted = [g for g in got if not any(g.startswith(w) for w in want)]
    for m in missing:
        print("the check missed:", m)
    for u in unwanted:
        print("the check wrongly reported:", u)
    if missing or unwanted:
        return 1
    print("layers check: catches a folder, a header, an angle include, a stray folder and a cycle")
    return 0


def main():
    if sys.argv[1:] == ["--self"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    errors = check(os.path.abspath(root))
    for e in errors:
        print(e)
    if errors:
        print(f"layers: {len(errors)} faults against HACKING.md's table")
        return 1
    print("layers: every include as HACKING.md's table allows, and no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
