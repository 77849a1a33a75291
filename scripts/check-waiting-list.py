#!/usr/bin/env python3
"""Compares the waiting list of docs/architecture.md with the stand-ins in the
code, so that neither drifts: every class named Waiting... in the sources has
one line in the list, every line names a class that exists, in the header the
line gives, and every stand-in lives in a waiting/ folder.

The list is the part of docs/architecture.md between the two marker comments
below; each of its items starts with the class and its header:

    - `WaitingRoomWindowOpener` (`store/waiting/WaitingRoomWindowOpener.h`):
      what it stands in for, continued on indented lines.

Usage: check-waiting-list.py SOURCE_DIR. Before checking the tree, the script
checks itself: a planted stand-in without a line, and a line whose class has
gone, must both be refused.
"""
import pathlib
import re
import sys

BEGIN = "<!-- waiting-list:begin -->"
END = "<!-- waiting-list:end -->"
DOCUMENT = "docs/architecture.md"
# Folders that hold no program code (or only test doubles and build output).
SKIPPED = {"tests", "bench", "docs", "resources", "scripts", ".git"}
CLASS = re.compile(r"^[ \t]*(?:class|struct)[ \t]+(Waiting\w+)[ \t]*(?:final\b)?[ \t]*[:{]", re.M)
ITEM = re.compile(r"^- `(Waiting\w+)` \(`([^`]+)`\)")


def read_list(document):
    """(class, header) of each item of the waiting list, and the problems found."""
    problems = []
    if document.count(BEGIN) != 1 or document.count(END) != 1:
        return [], [f"{DOCUMENT} must hold {BEGIN} and {END} once each"]
    inside = document.split(BEGIN, 1)[1].split(END, 1)
    if len(inside) != 2:
        return [], [f"{END} comes before {BEGIN} in {DOCUMENT}"]
    items = []
    for line in inside[0].splitlines():
        if not line.startswith("- "):
            continue
        match = ITEM.match(line)
        if match is None:
            problems.append(f"waiting list item not of the form - `WaitingName` (`path`): {line}")
            continue
        items.append((match.group(1), match.group(2)))
    return items, problems


def stand_ins(sources):
    """class name -> the files that define it, from {relative path: text}."""
    found = {}
    for path, text in sources.items():
        for name in CLASS.findall(text):
            found.setdefault(name, []).append(path)
    return found


def problems_of(document, sources):
    items, problems = read_list(document)
    listed = {}
    for name, header in items:
        if name in listed:
            problems.append(f"{name} is listed twice")
        listed[name] = header
    defined = stand_ins(sources)
    for name, paths in sorted(defined.items()):
        if name not in listed:
            problems.append(f"{name} ({', '.join(paths)}) has no line in the waiting list of {DOCUMENT}")
        for path in paths:
            if "/waiting/" not in "/" + path:
                problems.append(f"{name} is defined in {path}, outside a waiting/ folder")
    for name, header in sorted(listed.items()):
        if name not in defined:
            problems.append(f"the waiting list names {name}, but no class {name} exists in the code")
        elif header not in defined[name]:
            problems.append(f"the waiting list gives {header} for {name}, which is defined in "
                            f"{', '.join(defined[name])}")
    return problems


def read_sources(root):
    sources = {}
    for path in root.rglob("*"):
        relative = path.relative_to(root)
        top = relative.parts[0]
        if top in SKIPPED or top.startswith("build") or path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        sources[relative.as_posix()] = path.read_text(encoding="utf-8", errors="replace")
    return sources


def check_plants(document, sources):
    """Problems of the check itself: plants it fails to refuse."""
    failures = []
    planted = dict(sources)
    planted["store/waiting/WaitingPlanted.h"] = "class WaitingPlanted final : public Planted {};\n"
    if not any("WaitingPlanted" in p for p in problems_of(document, planted)):
        failures.append("a planted stand-in without a line in the list was not refused")
    # A listed stand-in planted with its line passes; the same line once its
    # class has gone is refused (planted, so that an empty list shows it too).
    name, header = "WaitingListedPlant", "store/waiting/WaitingListedPlant.h"
    listed = document.replace(BEGIN, f"{BEGIN}\n- `{name}` (`{header}`): planted.", 1)
    with_class = dict(sources)
    with_class[header] = f"class {name} final : public Planted {{}};\n"
    if any(name in p for p in problems_of(listed, with_class)):
        failures.append(f"a listed stand-in {name} with its class was refused")
    if not any(name in p for p in problems_of(listed, sources)):
        failures.append(f"a line naming {name}, whose header was removed, was not refused")
    return failures


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    document = (root / DOCUMENT).read_text(encoding="utf-8")
    sources = read_sources(root)
    failures = check_plants(document, sources) + problems_of(document, sources)
    for failure in failures:
        print(failure, file=sys.stderr)
    if not failures:
        print(f"every stand-in is listed once in {DOCUMENT}, and the check refuses both plants")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
