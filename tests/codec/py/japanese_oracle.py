#!/usr/bin/env python3
"""Decodes a file line by line with one of Python's Japanese codecs and
prints, per line, its UTF-16 code units in hex (or "x" where the codec
refuses the line). Usage: japanese_oracle.py CODEC FILE"""
import sys


def units(text):
    data = text.encode("utf-16-be")
    return " ".join(data[i:i + 2].hex() for i in range(0, len(data), 2))


def main():
    codec, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    out = []
    for line in lines[:-1]:
        try:
            out.append(units(line.decode(codec, errors="strict")))
        except UnicodeDecodeError:
            out.append("x")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
