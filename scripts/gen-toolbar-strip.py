#!/usr/bin/env python3
"""Draws the toolbar button images of Taruvo into resources/toolbar.png.

One strip of 53 images of 24 x 23 pixels (1,272 x 23), in the order of the
toolbar catalogue; the small buttons use the same images scaled to 16 x 15.
Every image is built from simple shapes (rectangles, discs, lines, polygons
and a 3 x 5 digit font), rasterised here with 4 x 4 supersampling, so the
script needs nothing beyond the Python standard library.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

W, H, COUNT, SS = 24, 23, 53, 4

INK = (40, 44, 52)
PAPER = (250, 250, 246)
BLUE = (46, 110, 200)
GREEN = (46, 150, 80)
RED = (206, 60, 56)
ORANGE = (230, 140, 40)
BROWN = (150, 100, 50)
GREY = (130, 136, 146)
YELLOW = (240, 200, 60)
PURPLE = (130, 80, 180)

FONT = {  # 3 x 5 glyphs, rows top first
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "?": ["111", "001", "011", "000", "010"], "A": ["010", "101", "111", "101", "101"],
}


class Image:
    """Shapes in image pixel coordinates (0..24, 0..23), painted in order."""

    def __init__(self):
        self.shapes = []

    def add(self, test, color):
        self.shapes.append((test, color))

    def erase(self, test):
        """Makes what is drawn so far transparent where `test` holds."""
        self.shapes.append((test, None))

    def rect(self, x0, y0, x1, y1, color):
        self.add(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color)

    def frame(self, x0, y0, x1, y1, color, fill=None, t=1.2):
        if fill:
            self.rect(x0, y0, x1, y1, fill)
        self.add(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and
                 (x < x0 + t or x >= x1 - t or y < y0 + t or y >= y1 - t), color)

    def disc(self, cx, cy, r, color):
        self.add(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color)

    def ring(self, cx, cy, r, t, color):
        self.add(lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color)

    def line(self, ax, ay, bx, by, t, color):
        def test(x, y):
            dx, dy = bx - ax, by - ay
            k = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
            return math.hypot(x - ax - k * dx, y - ay - k * dy) <= t / 2
        self.add(test, color)

    def poly(self, points, color):
        def test(x, y):
            inside = False
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[i - 1]
                if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                    inside = not inside
            return inside
        self.add(test, color)

    def text(self, s, x, y, scale, color):
        for n, ch in enumerate(s):
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        px = x + (n * 4 + col) * scale
                        py = y + row * scale
                        self.rect(px, py, px + scale, py + scale, color)

    def pixel(self, px, py):
        r = g = b = a = 0.0
        for sy in range(SS):
            for sx in range(SS):
                x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                color = None
                for test, c in self.shapes:
                    if test(x, y):
                        color = c
                if color:
                    r, g, b, a = r + color[0], g + color[1], b + color[2], a + 1
        if a == 0:
            return (0, 0, 0, 0)
        return (round(r / a), round(g / a), round(b / a), round(255 * a / (SS * SS)))


def envelope(im, x0=3, y0=7, x1=19, y1=18):
    im.frame(x0, y0, x1, y1, INK, PAPER)
    im.line(x0 + 0.6, y0 + 0.6, (x0 + x1) / 2, (y0 + y1) / 2, 1.2, INK)
    im.line(x1 - 0.6, y0 + 0.6, (x0 + x1) / 2, (y0 + y1) / 2, 1.2, INK)


def arrow(im, direction, cx, cy, size, color, t=2.4):
    dx, dy = {"left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1)}[direction]
    tipx, tipy = cx + dx * size, cy + dy * size
    im.line(cx - dx * size, cy - dy * size, tipx - dx * 2, tipy - dy * 2, t, color)
    px, py = -dy, dx
    im.poly([(tipx + dx * 1.5, tipy + dy * 1.5), (tipx - dx * 4 + px * 4, tipy - dy * 4 + py * 4),
             (tipx - dx * 4 - px * 4, tipy - dy * 4 - py * 4)], color)


def triangle(im, up, cx, cy, color, w=7, h=6):
    if up:
        im.poly([(cx, cy - h / 2), (cx + w, cy + h / 2), (cx - w, cy + h / 2)], color)
    else:
        im.poly([(cx, cy + h / 2), (cx + w, cy - h / 2), (cx - w, cy - h / 2)], color)


def page(im, x0=5, y0=2, x1=18, y1=21, lines=True):
    im.frame(x0, y0, x1, y1, INK, PAPER)
    if lines:
        for y in range(y0 + 4, y1 - 2, 3):
            im.rect(x0 + 3, y, x1 - 3, y + 1, GREY)


def clipboard(im):
    im.frame(3, 3, 19, 21, INK, BROWN)
    im.rect(6, 6, 16, 19, PAPER)
    im.rect(8, 2, 14, 5, GREY)


def heart(im, cx, cy, color):
    im.disc(cx - 3.2, cy - 2, 3.6, color)
    im.disc(cx + 3.2, cy - 2, 3.6, color)
    im.poly([(cx - 6.6, cy - 1), (cx + 6.6, cy - 1), (cx, cy + 7)], color)


def draw(index):
    im = Image()
    if index == 0:  # control center
        im.frame(2, 2, 22, 21, INK, PAPER)
        im.rect(2, 2, 22, 6, BLUE)
        for y in (9, 13, 17):
            im.rect(5, y, 8, y + 2, ORANGE)
            im.rect(10, y, 19, y + 1.5, GREY)
    elif index in (1, 2):  # undo, redo
        sign = -1 if index == 1 else 1
        im.ring(12, 13, 7, 2.4, BLUE)
        im.erase(lambda x, y: y > 13.5 and abs(x - 12) < 8)
        tip = 12 + sign * 7
        im.poly([(tip - 4.5, 11), (tip + 4.5, 11), (tip, 17)], BLUE)
    elif index == 3:  # cut
        im.ring(7, 17, 3.5, 1.6, RED)
        im.ring(17, 17, 3.5, 1.6, RED)
        im.line(9, 14.5, 17, 2, 1.8, INK)
        im.line(15, 14.5, 7, 2, 1.8, INK)
    elif index == 4:  # copy
        im.frame(3, 2, 14, 16, INK, PAPER)
        im.frame(9, 7, 21, 21, INK, PAPER)
    elif index in (5, 6, 7):  # paste, quoted paste, file paste
        clipboard(im)
        if index == 6:
            im.line(8, 9, 12, 12.5, 2, BLUE)
            im.line(12, 12.5, 8, 16, 2, BLUE)
        elif index == 7:
            im.poly([(8, 10), (11, 10), (12, 11.5), (16, 11.5), (16, 17), (8, 17)], YELLOW)
    elif index == 8:  # find
        im.ring(9.5, 9.5, 6.5, 2.2, INK)
        im.disc(9.5, 9.5, 4.4, (200, 225, 250))
        im.line(14, 14, 20.5, 20.5, 3.2, INK)
    elif index == 9:  # tree
        im.line(6, 4, 6, 19, 1.4, GREY)
        for y in (9, 14, 19):
            im.line(6, y, 11, y, 1.4, GREY)
        im.rect(3, 2, 9, 6.5, YELLOW)
        for y in (7, 12, 17):
            im.rect(11, y, 19, y + 4, BLUE)
    elif index == 10:  # address book
        im.frame(4, 2, 20, 21, INK, (120, 170, 120))
        im.disc(12, 9, 3.2, PAPER)
        im.poly([(6.5, 18), (17.5, 18), (15.5, 13), (8.5, 13)], PAPER)
    elif 11 <= index <= 20:  # the n-th mailbox
        n = index - 10
        im.frame(2, 3, 22, 20, INK, (255, 236, 170))
        label = str(n)
        scale = 2 if n < 10 else 2
        width = (len(label) * 4 - 1) * scale
        im.text(label, 12 - width / 2, 6.5, scale, RED if n == 1 else INK)
    elif index == 21:  # download reservation
        envelope(im, 3, 10, 21, 21)
        arrow(im, "down", 12, 4.5, 3.5, GREEN)
    elif index == 22:  # new send
        envelope(im)
        im.line(19, 2, 19, 10, 2.2, ORANGE)
        im.line(15, 6, 23, 6, 2.2, ORANGE)
    elif index in (23, 24, 25):  # reply, reply to all, forward
        envelope(im, 2, 9, 18, 20)
        if index == 25:
            arrow(im, "right", 15, 5, 5, BLUE)
        else:
            arrow(im, "left", 14, 5, 5, BLUE)
            if index == 24:
                im.line(20, 2, 20, 8, 2.2, BLUE)
    elif index == 26:  # reservation check
        page(im, 3, 2, 17, 21)
        im.line(12, 15, 15, 19, 2.4, GREEN)
        im.line(15, 19, 22, 9, 2.4, GREEN)
    elif index == 27:  # access
        im.poly([(14, 1), (5, 13), (11, 13), (9, 22), (19, 9), (13, 9), (16, 1)], YELLOW)
    elif index == 28:  # timer access
        im.disc(12, 12, 9.5, INK)
        im.disc(12, 12, 8, PAPER)
        im.line(12, 12, 12, 6, 1.8, INK)
        im.line(12, 12, 16.5, 14, 1.8, RED)
    elif index == 29:  # context help
        arrow(im, "up", 6, 12, 6, INK, 1.6)
        im.disc(16, 12, 7, BLUE)
        im.text("?", 13, 7, 2, PAPER)
    elif index == 30:  # browse: unread
        envelope(im)
        im.disc(18.5, 6, 3.5, BLUE)
    elif index == 31:  # browse: new
        pts = []
        for k in range(10):
            r = 9.5 if k % 2 == 0 else 4
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((12 + r * math.cos(a), 12.5 + r * math.sin(a)))
        im.poly(pts, ORANGE)
    elif index == 32:  # browse: search results
        page(im, 2, 2, 15, 21)
        im.ring(15, 13, 5, 2, INK)
        im.line(18, 16.5, 22, 20.5, 2.6, INK)
    elif index == 33:  # browse: check
        im.line(4, 12, 9.5, 18, 3.2, GREEN)
        im.line(9.5, 18, 20, 5, 3.2, GREEN)
    elif index == 34:  # spade
        im.disc(8.8, 13, 3.6, INK)
        im.disc(15.2, 13, 3.6, INK)
        im.poly([(5.4, 12), (18.6, 12), (12, 3)], INK)
        im.poly([(12, 14), (15, 21), (9, 21)], INK)
    elif index == 35:  # heart
        heart(im, 12, 11, RED)
    elif index == 36:  # club
        im.disc(12, 7, 3.8, INK)
        im.disc(7.5, 13, 3.8, INK)
        im.disc(16.5, 13, 3.8, INK)
        im.poly([(12, 11), (15, 21), (9, 21)], INK)
    elif index == 37:  # diamond
        im.poly([(12, 2), (20, 11.5), (12, 21), (4, 11.5)], RED)
    elif index == 38:  # saved article
        im.frame(3, 3, 21, 21, INK, BLUE)
        im.rect(7, 3.5, 17, 9, PAPER)
        im.rect(6, 13, 18, 20.5, PAPER)
    elif index == 39:  # stop at the page end
        page(im, 4, 2, 20, 16)
        im.rect(3, 17, 21, 21, RED)
    elif index == 40:  # skip title-only articles
        im.frame(3, 4, 12, 19, INK, PAPER)
        im.rect(5, 7, 10, 8.5, GREY)
        im.line(8, 3, 18, 3, 1.8, BLUE)
        arrow(im, "down", 18, 10, 5, BLUE)
    elif index == 41:
        arrow(im, "left", 12, 11.5, 8, GREEN, 3)
    elif index == 42:
        arrow(im, "right", 12, 11.5, 8, GREEN, 3)
    elif index == 43:  # next article express
        triangle(im, False, 12, 7, BLUE)
        triangle(im, False, 12, 15, BLUE)
    elif index in (44, 45):
        triangle(im, index == 45, 12, 11.5, BLUE, 8, 9)
    elif index in (46, 47):
        up = index == 47
        triangle(im, up, 12, 13 if up else 10, BLUE, 8, 8)
        im.rect(4, 3 if up else 17, 20, 6 if up else 20, INK)
    elif index == 48:  # the article commented on
        im.line(18, 20, 18, 12, 2.4, PURPLE)
        im.line(18, 12, 9, 12, 2.4, PURPLE)
        im.line(9, 12, 9, 8, 2.4, PURPLE)
        im.poly([(9, 2), (14, 8.5), (4, 8.5)], PURPLE)
    elif 49 <= index <= 52:  # lower-pane font 1-4
        im.text("A", 2, 3, 3, INK)
        im.text(str(index - 48), 15, 11, 2, RED)
    return im


def render():
    rows = []
    images = [draw(i) for i in range(COUNT)]
    for py in range(H):
        row = bytearray([0])
        for im in images:
            for px in range(W):
                row.extend(im.pixel(px, py))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "toolbar.png"
    out.write_bytes(png(W * COUNT, H, render()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
