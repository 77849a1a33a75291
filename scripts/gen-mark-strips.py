#!/usr/bin/env python3
"""Draws the article mark icon strips of Taruvo into resources/.

Three strips of 14 columns by 6 rows of cells (10 x 11, 13 x 15 and 19 x 22
pixels: marks-396.png, marks-397.png, marks-398.png), each also at twice the
size for a device-pixel ratio of 2 (marks-<id>@2x.png). Columns are the
marks (search hit, check, spade, heart, club, diamond, unread, new, save
planned, content, four extra colours), rows the states (0 off, 1 on, 2 the
look of codes without a column, 3 to 5 further looks of the content mark:
title only kept on the server, title only with its body reserved for
download, sent). The column of code 12000 is the to-do list's run kind,
one picture a state: 0 the next access (one arrow), 1 the access after
next (two arrows), 2 the next timer access (a clock), 3 held until
released (a pause sign). Shapes come from the toolbar script's rasteriser; nothing
beyond the Python standard library is needed.
"""
import importlib.util
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
# No bytecode cache of the imported script beside the scripts in the checkout.
sys.dont_write_bytecode = True
spec = importlib.util.spec_from_file_location("toolbar", HERE / "gen-toolbar-strip.py")
toolbar = importlib.util.module_from_spec(spec)
spec.loader.exec_module(toolbar)
Image, png = toolbar.Image, toolbar.png

STRIPS = {396: (10, 11), 397: (13, 15), 398: (19, 22)}
COLUMNS, ROWS = 14, 6

INK = (40, 44, 52)
PAPER = (250, 250, 246)
FAINT = (200, 202, 206)
BLUE = (46, 110, 200)
GREEN = (46, 150, 80)
RED = (206, 60, 56)
ORANGE = (230, 140, 40)
YELLOW = (232, 190, 40)
PURPLE = (130, 80, 180)
GREY = (130, 136, 146)
EXTRA = [(60, 160, 200), (200, 120, 40), (120, 170, 60), (170, 90, 150)]


class Cell:
    """Draws in a unit square (0..1) centred in a cell of w x h pixels."""

    def __init__(self, w, h):
        self.im = Image()
        side = min(w, h) - 1.0
        self.s = side
        self.ox = (w - side) / 2
        self.oy = (h - side) / 2

    def p(self, x, y):
        return self.ox + x * self.s, self.oy + y * self.s

    def rect(self, x0, y0, x1, y1, color):
        (a, b), (c, d) = self.p(x0, y0), self.p(x1, y1)
        self.im.rect(a, b, c, d, color)

    def frame(self, x0, y0, x1, y1, color, fill=None):
        (a, b), (c, d) = self.p(x0, y0), self.p(x1, y1)
        self.im.frame(a, b, c, d, color, fill, t=max(1.0, self.s / 12))

    def disc(self, x, y, r, color):
        cx, cy = self.p(x, y)
        self.im.disc(cx, cy, r * self.s, color)

    def ring(self, x, y, r, t, color):
        cx, cy = self.p(x, y)
        self.im.ring(cx, cy, r * self.s, t * self.s, color)

    def line(self, x0, y0, x1, y1, t, color):
        a, b = self.p(x0, y0)
        c, d = self.p(x1, y1)
        self.im.line(a, b, c, d, max(1.0, t * self.s), color)

    def poly(self, points, color):
        self.im.poly([self.p(x, y) for x, y in points], color)


def heart(c, color):
    c.disc(0.32, 0.36, 0.2, color)
    c.disc(0.68, 0.36, 0.2, color)
    c.poly([(0.13, 0.44), (0.87, 0.44), (0.5, 0.92)], color)


def spade(c, color):
    c.disc(0.32, 0.56, 0.19, color)
    c.disc(0.68, 0.56, 0.19, color)
    c.poly([(0.14, 0.5), (0.86, 0.5), (0.5, 0.06)], color)
    c.poly([(0.5, 0.6), (0.68, 0.95), (0.32, 0.95)], color)


def club(c, color):
    c.disc(0.5, 0.28, 0.19, color)
    c.disc(0.28, 0.58, 0.19, color)
    c.disc(0.72, 0.58, 0.19, color)
    c.poly([(0.5, 0.5), (0.68, 0.95), (0.32, 0.95)], color)


def diamond(c, color):
    c.poly([(0.5, 0.04), (0.88, 0.5), (0.5, 0.96), (0.12, 0.5)], color)


def page(c, fill=PAPER, color=INK):
    c.frame(0.16, 0.04, 0.84, 0.96, color, fill)
    for y in (0.3, 0.5, 0.7):
        c.rect(0.3, y, 0.7, y + 0.07, GREY)


def symbol(c, column, color):
    """The mark of a column in `color` (its own colours when on)."""
    on = color is None
    if column == 0:  # search hit: a magnifier
        c.ring(0.42, 0.42, 0.32, 0.12, BLUE if on else color)
        c.line(0.64, 0.64, 0.92, 0.92, 0.16, INK if on else color)
    elif column == 1:  # check
        c.line(0.12, 0.52, 0.4, 0.82, 0.18, GREEN if on else color)
        c.line(0.4, 0.82, 0.9, 0.16, 0.18, GREEN if on else color)
    elif column == 2:
        spade(c, INK if on else color)
    elif column == 3:
        heart(c, RED if on else color)
    elif column == 4:
        club(c, INK if on else color)
    elif column == 5:
        diamond(c, RED if on else color)
    elif column == 6:  # unread: a closed envelope
        c.frame(0.06, 0.2, 0.94, 0.8, INK if on else color, YELLOW if on else None)
        c.line(0.08, 0.22, 0.5, 0.55, 0.1, INK if on else color)
        c.line(0.92, 0.22, 0.5, 0.55, 0.1, INK if on else color)
    elif column == 7:  # new: a star

        pts = []
        for k in range(10):
            r = 0.48 if k % 2 == 0 else 0.2
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((0.5 + r * math.cos(a), 0.54 + r * math.sin(a)))
        c.poly(pts, ORANGE if on else color)
    elif column == 8:  # save planned: a disk
        c.frame(0.1, 0.1, 0.9, 0.9, INK if on else color, BLUE if on else None)
        c.rect(0.28, 0.1, 0.72, 0.38, PAPER if on else color)
        c.rect(0.26, 0.58, 0.74, 0.9, PAPER if on else color)
    elif column == 9:  # content: a page with text
        if on:
            page(c)
        else:
            c.frame(0.16, 0.04, 0.84, 0.96, color)
    else:  # extra marks: a coloured flag
        fill = EXTRA[column - 10] if on else color
        c.rect(0.2, 0.06, 0.3, 0.96, INK if on else color)
        c.poly([(0.3, 0.08), (0.9, 0.28), (0.3, 0.5)], fill)


RUN_KIND_COLUMN = 10  # code 12000


def run_kind(c, kind):
    """The run kind of a reservation, one picture a kind."""
    if kind == 0:  # the next access
        c.poly([(0.22, 0.1), (0.86, 0.5), (0.22, 0.9)], GREEN)
    elif kind == 1:  # the access after next
        c.poly([(0.04, 0.14), (0.5, 0.5), (0.04, 0.86)], BLUE)
        c.poly([(0.5, 0.14), (0.96, 0.5), (0.5, 0.86)], BLUE)
    elif kind == 2:  # the next timer access
        c.disc(0.5, 0.5, 0.46, PAPER)
        c.ring(0.5, 0.5, 0.46, 0.1, PURPLE)
        c.line(0.5, 0.5, 0.5, 0.2, 0.1, INK)
        c.line(0.5, 0.5, 0.74, 0.6, 0.1, INK)
    else:  # held until released
        c.rect(0.18, 0.1, 0.42, 0.9, RED)
        c.rect(0.58, 0.1, 0.82, 0.9, RED)


def draw_cell(column, row, w, h):
    c = Cell(w, h)
    if column == RUN_KIND_COLUMN and row < 4:
        run_kind(c, row)
    elif row == 0:
        if column == 9:
            symbol(c, 9, FAINT)  # title only: an empty page
        else:
            c.disc(0.5, 0.5, 0.08, FAINT)
    elif row == 1:
        symbol(c, column, None)
    elif row == 2:
        c.rect(0.25, 0.45, 0.75, 0.57, GREY)  # a code without a mark of its own
    elif column == 9:
        page(c, fill=FAINT)
        if row == 3:  # title only, kept on the server
            c.disc(0.7, 0.72, 0.24, BLUE)
        elif row == 4:  # body reserved for download
            c.poly([(0.42, 0.45), (0.98, 0.45), (0.7, 0.95)], GREEN)
        else:  # sent
            page(c)
            c.poly([(0.45, 0.45), (0.98, 0.7), (0.45, 0.95)], ORANGE)
    else:
        symbol(c, column, None)
    return c.im


def render(w, h):
    width, height = w * COLUMNS, h * ROWS
    raw = bytearray()
    cells = {(col, row): draw_cell(col, row, w, h) for col in range(COLUMNS) for row in range(ROWS)}
    for y in range(height):
        raw.append(0)
        row, py = divmod(y, h)
        for x in range(width):
            col, px = divmod(x, w)
            raw.extend(cells[(col, row)].pixel(px, py))
    return bytes(raw)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parent / "resources"
    for ident, (w, h) in STRIPS.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            path = out / f"marks-{ident}{suffix}.png"
            path.write_bytes(png(w * scale * COLUMNS, h * scale * ROWS, render(w * scale, h * scale)))
            print(f"wrote {path}")


if __name__ == "__main__":
    main()
