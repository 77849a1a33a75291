#!/usr/bin/env python3
"""Turns a menu file (resources/menus/*.txt) into the entries of a C++ table:
one `Menu(u"...")`, `Item(u"...", kCmd...)`, `kSeparator` or `kEnd` a line,
for a file that defines those four (appcore/MainMenuLayout.cpp). Refuses a
file whose indentation does not nest, whose line is of no known kind, or
whose text could end the string literal.
Usage: gen-menu-table.py MENU_FILE OUTPUT
"""
import re
import sys

ITEM = re.compile(r"item (kCmd[A-Za-z0-9]+) (.*\S.*)$")
MENU = re.compile(r"menu (\S.*)$")


def literal(text, where):
    # The file writes the accelerator's tab as the two characters \t; no
    # other escape, and no quote, may reach the C++ literal.
    if '"' in text or re.search(r"\\(?!t)", text):
        sys.exit(f"{where}: a quote or a backslash other than \\t in {text!r}")
    return f'u"{text}"'


def entries(lines, name):
    out, depth = [], 0
    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        body = line.lstrip(" ")
        indent = len(line) - len(body)
        if indent % 2 or indent // 2 > depth:
            sys.exit(f"{where}: indented {indent} spaces inside {depth} open menus")
        while depth > indent // 2:
            out.append("kEnd,")
            depth -= 1
        if body == "-":
            if depth == 0:
                sys.exit(f"{where}: a separator outside every menu")
            out.append("kSeparator,")
        elif m := MENU.match(body):
            out.append(f"Menu({literal(m.group(1), where)}),")
            depth += 1
        elif m := ITEM.match(body):
            if depth == 0:
                sys.exit(f"{where}: an item outside every menu")
            out.append(f"Item({literal(m.group(2), where)}, {m.group(1)}),")
        else:
            sys.exit(f"{where}: neither a menu, an item nor a separator: {body!r}")
    out += ["kEnd,"] * depth
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        table = entries(f.read().splitlines(), source)
    text = f"// Written by scripts/gen-menu-table.py from {source.split('/')[-1]}; do not edit.\n"
    text += "\n".join(table) + "\n"
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: nothing that includes it is rebuilt
    except OSError:
        pass
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
