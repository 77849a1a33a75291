#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own layer, or a Qt
header outside the user-interface folders.

Layers, lowest first: platform, foundation, codec, store, the subsystems
(transfer, sort, compose, addressbook, migrate; they may use each other),
app/core, then the user-interface folders (ui, editor, options, app and every
<folder>/ui), which may use everything. A <folder>/ui library may use the ui
libraries of its own layer and below. setup/ uses platform only. Usage:
check-layering.py SOURCE_ROOT
"""
import pathlib
import re
import sys

CORE_LEVELS = {
    "platform": 0,
    "foundation": 1,
    "codec": 2,
    "store": 3,
    "transfer": 4, "sort": 4, "compose": 4, "addressbook": 4, "migrate": 4,
    "app/core": 5,
}
UI_TOP = {"ui", "editor", "options", "app"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def folder_of(rel):
    """(kind, level) of the library a repository-relative path belongs to,
    or None for files outside the libraries (tests, bench, scripts)."""
    parts = rel.split("/")
    if len(parts) < 2:
        return None
    top = parts[0]
    if top == "app":
        if parts[1] == "core" and len(parts) > 2:
            return ("core", CORE_LEVELS["app/core"])
        return ("ui", 99)
    if top in UI_TOP:
        return ("ui", 99)
    if top == "setup":
        return ("setup", 0)
    if top in CORE_LEVELS:
        if parts[1] == "ui" and len(parts) > 2:
            return ("ui", CORE_LEVELS[top])
        return ("core", CORE_LEVELS[top])
    return None


def problems_of(root, path):
    rel = path.relative_to(root).as_posix()
    own = folder_of(rel)
    if own is None:
        return []
    kind, level = own
    found = []
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        bracket, target = m.groups()
        where = f"{rel}:{number}: {line.strip()}"
        if bracket == "<":
            if QT_HEADER.match(target) and kind != "ui":
                found.append(f"{where}: Qt outside the user-interface folders")
            continue
        other = folder_of(target)
        if other is None:
            continue
        other_kind, other_level = other
        if kind == "setup":
            if not target.startswith("platform/") or other_kind != "core":
                found.append(f"{where}: setup uses platform only")
        elif kind == "core":
            if other_kind != "core" or other_level > level:
                found.append(f"{where}: includes a layer above its own")
        elif other_kind == "ui" and level != 99 and other_level > level:
            found.append(f"{where}: a ui library includes the ui of a layer above")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    problems = []
    for top in sorted(root.iterdir()):
        if not top.is_dir() or folder_of(top.name + "/x/y") is None:
            continue  # build trees, tests, bench and scripts are not libraries
        for path in sorted(top.rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                problems += problems_of(root, path)
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print("every include keeps to its layer")


if __name__ == "__main__":
    main()
