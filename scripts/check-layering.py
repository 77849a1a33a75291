#!/usr/bin/env python3
"""Fails when a source file includes a library above its own, when a Qt header
appears outside the user-interface folders, when folders include each
other around a circle, or when two top-level folders include each other
(a folder's ui/ library counts as part of it), so that the layers can be
read from the folder tree.

The libraries in order, lowest first; each may include only those before it
(and itself):
  platform, foundation, codec, store, transfer, addressbook, sort, editor,
  compose, migrate, appcore                    -- the core, no Qt
  platform/ui, foundation/ui, codec/ui, store/ui, ui,
  transfer/ui, addressbook/ui, sort/ui, editor/ui, compose/ui, migrate/ui,
  options, app                                  -- the windows
The installer is a program of its own: setup/ uses platform and foundation
only, setup/ui those, their Qt sides (platform/ui, foundation/ui) and
setup/; no library includes either. Inside a library, the sub-folders by subject
(codec/decode, store/room, ...) may use each other, but never around a
circle. Usage: check-layering.py SOURCE_ROOT
"""
import pathlib
import re
import sys

CORE_ORDER = ["platform", "foundation", "codec", "store", "transfer", "addressbook",
              "sort", "editor", "compose", "migrate", "appcore"]
UI_ORDER = ["platform/ui", "foundation/ui", "codec/ui", "store/ui", "ui",
            "transfer/ui", "addressbook/ui", "sort/ui", "editor/ui", "compose/ui",
            "migrate/ui", "options", "app"]
LEVEL = {name: i for i, name in enumerate(CORE_ORDER + UI_ORDER)}
UI_LIBRARIES = set(UI_ORDER) | {"setup/ui"}
# What each part of the installer may include besides itself.
SETUP_USES = {"setup": {"platform", "foundation"},
              "setup/ui": {"platform", "foundation", "platform/ui", "foundation/ui", "setup"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def library_of(rel):
    """The library a repository-relative path belongs to ("codec",
    "store/ui", "appcore", "setup", "setup/ui", ...), or None outside the libraries
    (tests, bench, scripts)."""
    parts = rel.split("/")
    if len(parts) < 2:
        return None
    top = parts[0]
    if top == "setup":
        return "setup/ui" if parts[1] == "ui" and len(parts) > 2 else "setup"
    if top == "app":
        return "appcore" if parts[1] == "core" and len(parts) > 2 else "app"
    if top not in LEVEL:
        return None
    if parts[1] == "ui" and len(parts) > 2 and f"{top}/ui" in LEVEL:
        return f"{top}/ui"
    return top


def folder_of(rel):
    """The folder of a file: its library, or the library's sub-folder by
    subject (codec/decode); the unit between which circles are refused."""
    lib = library_of(rel)
    if lib is None or lib in SETUP_USES:
        return lib
    rest = rel[len(lib) + 1:].split("/")
    return f"{lib}/{rest[0]}" if len(rest) > 1 else lib


def problems_of(root, path, edges, tops):
    rel = path.relative_to(root).as_posix()
    own = library_of(rel)
    if own is None:
        return []
    own_folder = folder_of(rel)
    found = []
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        bracket, target = m.groups()
        where = f"{rel}:{number}: {line.strip()}"
        if bracket == "<":
            if QT_HEADER.match(target) and own not in UI_LIBRARIES:
                found.append(f"{where}: Qt outside the user-interface folders")
            continue
        other = library_of(target)
        if other is None:
            continue
        if own in SETUP_USES:
            if other != own and other not in SETUP_USES[own]:
                found.append(f"{where}: {own}/ uses only {', '.join(sorted(SETUP_USES[own]))}")
            continue
        if other in SETUP_USES or LEVEL[other] > LEVEL[own]:
            found.append(f"{where}: includes {other}/, which comes after {own}/")
            continue
        if other.split("/")[0] != own.split("/")[0]:
            tops.setdefault(own.split("/")[0], {}).setdefault(other.split("/")[0], where)
        other_folder = folder_of(target)
        if other_folder != own_folder:
            edges.setdefault(own_folder, {}).setdefault(other_folder, where)
    return found


def circles(edges):
    """One line for each folder edge that lies on a circle."""
    def reaches(start, goal):
        seen, todo = set(), [start]
        while todo:
            for nxt in edges.get(todo.pop(), {}):
                if nxt == goal:
                    return True
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return False
    return [f"{where}: {a}/ and {b}/ include each other around a circle"
            for a in sorted(edges) for b, where in sorted(edges[a].items()) if reaches(b, a)]


def top_pairs(tops):
    """One line for each pair of top-level folders that include each other."""
    return [f"{where}: {a}/ and {b}/ include each other (and {tops[b][a]})"
            for a in sorted(tops) for b, where in sorted(tops[a].items()) if a < b and a in tops.get(b, {})]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    problems, edges, tops = [], {}, {}
    for top in sorted(root.iterdir()):
        if not top.is_dir() or library_of(top.name + "/x/y") is None:
            continue  # build trees, tests, bench and scripts are not libraries
        for path in sorted(top.rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                problems += problems_of(root, path, edges, tops)
    problems += circles(edges)
    problems += top_pairs(tops)
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print("every include keeps to its layer, no folders include each other around a circle,"
          " and no two top-level folders include each other")


if __name__ == "__main__":
    main()
