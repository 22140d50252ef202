#!/usr/bin/env python3
"""clang-tidy (.clang-tidy) over the sources a build compiles, each file only when it changed.

    scripts/tidy.py BUILD-FOLDER PATH-REGEX [JOBS]

Each file the build's compile_commands.json names (a unity build's files one by one, with the
flags of their unit), whose path matches PATH-REGEX under the repository, is checked unless
it was checked clean before with the same flags, the same clang-tidy and .clang-tidy, and the
same contents of itself and of every header it includes (the compiler's dependency file of
its object lists them). A change to a header so checks again every file that includes it, and
with it the header's own findings (.clang-tidy's HeaderFilterRegex). A finding fails the run.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

UNITY_MEMBER = re.compile(r'^#include "(.+)"$', re.M)
NOISE = re.compile(r"^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter)")
COLOUR = re.compile(r"\x1b\[[0-9;]*m")
STAMP_DAYS = 14  # a clean check not seen for that long (another branch's) is forgotten


def entries(build):
    """(file, directory, arguments, depfile) for each file compiled, unity members one by one."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    for e in database:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        directory = e["directory"]
        source = os.path.normpath(os.path.join(directory, e["file"]))
        obj = args[args.index("-o") + 1] if "-o" in args else None
        depfile = os.path.join(directory, obj + ".d") if obj else None
        members = [source]
        if "/Unity/unity_" in source:
            with open(source, encoding="utf-8") as f:
                members = UNITY_MEMBER.findall(f.read())
        for member in members:
            member_args = [member if a == e["file"] or a == source else a for a in args]
            yield member, directory, member_args, depfile


def dependencies(depfile):
    """The files a dependency file lists (make's syntax), or None without one."""
    try:
        with open(depfile, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    text = text.replace("\\\n", " ")
    files = []
    for line in text.splitlines():
        if ":" not in line:
            continue
        _, _, rest = line.partition(": ")
        files += [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", rest.strip()) if p]
    return files


class Hashes:
    def __init__(self):
        self.known = {}

    def of(self, path):
        if path not in self.known:
            try:
                with open(path, "rb") as f:
                    self.known[path] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                self.known[path] = "missing"
        return self.known[path]


def main():
    build, regex = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.abspath(build)
    pattern = re.compile(re.escape(root + "/") + regex)
    stamps = os.path.join(build, "clang-tidy-clean")
    os.makedirs(stamps, exist_ok=True)

    hashes = Hashes()
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    configs = sorted(os.path.join(d, ".clang-tidy") for d, _, names in os.walk(root)
                     if ".clang-tidy" in names and not os.path.relpath(d, root).startswith("build"))
    common = version + "".join(c + hashes.of(c) for c in configs)

    chosen, database = {}, []
    for source, directory, args, depfile in entries(build):
        database.append({"directory": directory, "file": source, "arguments": args})
        if pattern.match(source) and source not in chosen:
            chosen[source] = (directory, args, depfile)

    todo, clean = [], 0
    for source, (directory, args, depfile) in sorted(chosen.items()):
        deps = dependencies(depfile) if depfile else None
        if deps is None:  # not built yet: no record of its headers, so no stamp either
            todo.append((source, None))
            continue
        key = hashlib.sha256()
        key.update((common + "\0".join(args) + "\0" + source + hashes.of(source)).encode())
        for dep in sorted(set(os.path.normpath(os.path.join(directory, d)) for d in deps)):
            key.update((dep + hashes.of(dep)).encode())
        stamp = os.path.join(stamps, key.hexdigest())
        if os.path.exists(stamp):
            os.utime(stamp)
            clean += 1
        else:
            todo.append((source, stamp))

    # The unity builds' files are not in the build's own database: clang-tidy reads this one.
    tidy_db = os.path.join(build, "clang-tidy-db")
    os.makedirs(tidy_db, exist_ok=True)
    with open(os.path.join(tidy_db, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(database, f)

    def check(item):
        source, stamp = item
        run = subprocess.run(["clang-tidy", "-p", tidy_db, "--quiet", source],
                             capture_output=True, text=True)
        if run.returncode == 0 and stamp:
            open(stamp, "w").close()
        return source, run.returncode, run.stdout + run.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, status, output in pool.map(check, todo):
            if status != 0:
                failed.append(source)
                lines = [l for l in COLOUR.sub("", output).splitlines() if not NOISE.match(l)]
                print("\n".join(lines))

    old = time.time() - STAMP_DAYS * 86400
    for name in os.listdir(stamps):
        path = os.path.join(stamps, name)
        if os.path.getmtime(path) < old:
            os.remove(path)

    where = os.path.relpath(build, root)
    if failed:
        print(f"clang-tidy: findings above, in checking {len(failed)} of {len(chosen)} files "
              f"({where}, {regex})")
        return 1
    print(f"clang-tidy: {regex} clean ({where}: {len(todo)} files checked, {clean} unchanged "
          "since their clean check)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
