#!/usr/bin/env python3
"""Reads the Xvfb tests' screenshots (binary PPM, as `xwdtopnm | pamdepth 255`
writes them) for what a person sees in the reading pane and in a popup menu.

  xvfb-pixels.py lines SHOT
      The text lines of the reading pane, top to bottom, one a line:
      "KIND X Y": KIND is link (the line holds link-blue letters; X is where
      the first one starts), quote (every letter is in the quote grey),
      hit (the line holds letters in the search-hit red), or text (black letters);
      X, Y is a point on the line's first link (or its start) to click.
      The pane is found by its links: its left edge is the left edge of the
      leftmost link, so the mail must hold a line that starts with a link.
  xvfb-pixels.py rows SHOT
      "X Y HEIGHT" for each run of selected rows of a list (drawn in the
      selection blue across 100 pixels or more; the rightmost such run of a
      line), top to bottom: a point
      inside it and its height in pixels.
  xvfb-pixels.py menu SHOT
      "ITEMS SEPARATORS": the rows of text and the separator lines of a
      popup menu photographed alone; then "X Y" for each row of text, top
      to bottom: a point on it, in the menu's own coordinates.
  xvfb-pixels.py selection SHOT
      "LEFT RIGHT Y" of the widest run of the selection blue in any row,
      or nothing when none is drawn.
  xvfb-pixels.py buttons SHOT
      How many button faces are drawn: a black outline with a white
      highlight and the light grey face inside it, down ten rows or more.
  xvfb-pixels.py links SHOT
      "X Y" for each line holding link-blue letters (rows of the link blue
      closer than a line apart are one line), top to bottom: a point on
      its first link to click, whatever the lines around it hold.
  xvfb-pixels.py colours SHOT RRGGBB...
      "RRGGBB COUNT" for each colour given: how many pixels of the shot are
      drawn in exactly that colour (a background chosen for a kind of text
      shows as many pixels of a colour nothing else uses).
  xvfb-pixels.py depth SHOT
      How far the text runs down below the first link, in pixels: from the
      link's first row to the last row with letters before the first
      stretch of 40 empty rows (the pane's end), along the lines' first
      words as "lines" reads them. One row more or less in the pane moves
      it by the line pitch, whatever colours the rows have.
  xvfb-pixels.py title SHOT
      How many columns of a window manager's title bar photographed alone
      hold anything drawn on the bar (the title's letters, the icon, the
      buttons): a pixel counts where it stands out from its row's
      commonest colour, which is the bar's own (a gradient runs down it).
"""
import sys

LINK = (0, 0, 255)
QUOTE = (128, 128, 128)
HIT = (255, 0, 0)
SELECTED = (0, 120, 215)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (192, 192, 192)


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b'#':
            at = data.index(b'\n', at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit(f'{path}: not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


class Picture:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def at(self, x, y):
        o = (y * self.width + x) * 3
        return tuple(self.pixels[o:o + 3])


def bands(rows, gap=2):
    """Runs of rows (row numbers in order), joining runs apart by at most gap."""
    runs = []
    for y in rows:
        if runs and y - runs[-1][-1] <= gap + 1:
            runs[-1].append(y)
        else:
            runs.append([y])
    return runs


def is_ink(pixel):
    return min(pixel) < 200


def lines(picture):
    links = [(x, y) for y in range(picture.height) for x in range(picture.width) if picture.at(x, y) == LINK]
    if not links:
        return []
    left = min(x for x, _ in links)
    # A few letters' width: the lines' first words, inside the pane.
    columns = range(max(left - 2, 0), min(left + 160, picture.width))
    inked = [y for y in range(picture.height) if any(is_ink(picture.at(x, y)) for x in columns)]
    found = []
    for band in bands(inked):
        pixels = [(x, y, picture.at(x, y)) for y in band for x in columns]
        blue = [(x, y) for x, y, p in pixels if p == LINK]
        darkest = min(sum(p) for _, _, p in pixels)
        middle = (band[0] + band[-1]) // 2
        if any(p == HIT for _, _, p in pixels):
            kind = 'hit'
        elif blue:
            kind = 'link'
        elif any(p == QUOTE for _, _, p in pixels) and darkest >= sum(QUOTE) - 30 and \
                all(p[0] == p[1] == p[2] for _, _, p in pixels if is_ink(p)):
            kind = 'quote'
        else:
            kind = 'text'
        x = min(x for x, _ in blue) + 12 if blue else columns[0] + 4
        found.append(f'{kind} {x} {middle}')
    return found


def links(picture):
    blue = {}
    for y in range(picture.height):
        xs = [x for x in range(picture.width) if picture.at(x, y) == LINK]
        if xs:
            blue[y] = min(xs)
    return [f'{min(blue[y] for y in band) + 6} {(band[0] + band[-1]) // 2}' for band in bands(sorted(blue), 4)]


def depth(picture):
    links = [(x, y) for y in range(picture.height) for x in range(picture.width) if picture.at(x, y) == LINK]
    if not links:
        return []
    left, top = min(x for x, _ in links), min(y for _, y in links)
    columns = range(max(left - 2, 0), min(left + 160, picture.width))
    background = picture.at(left + 200, top - 4) if left + 200 < picture.width and top >= 4 else (255, 255, 255)
    last, empty = top, 0
    for y in range(top, picture.height):
        if any(picture.at(x, y) != background for x in columns):
            last, empty = y, 0
        else:
            empty += 1
            if empty >= 40:
                break
    return [str(last - top)]


def rows(picture):
    found = []
    marked = []
    for y in range(picture.height):
        # The rightmost run of the selection blue 100 pixels or longer: the
        # control center's selected row, left of the mail window, is not a
        # list row.
        start, runs = None, []
        for x in range(picture.width + 1):
            blue = x < picture.width and picture.at(x, y) == SELECTED
            if blue and start is None:
                start = x
            elif not blue and start is not None:
                if x - start >= 100:
                    runs.append(start)
                start = None
        if runs:
            marked.append((y, runs[-1]))
    for band in bands([y for y, _ in marked], 0):
        left = max(x for y, x in marked if y in band)
        found.append(f'{left + 40} {(band[0] + band[-1]) // 2} {len(band)}')
    return found


def menu(picture):
    w, h = picture.width, picture.height
    inner = range(4, w - 4)
    background = picture.at(w // 2, 2)
    lined, inked = [], []
    for y in range(3, h - 3):
        row = [picture.at(x, y) for x in inner]
        common = max(set(row), key=row.count)
        # A separator: a row drawn across most of the menu in one colour
        # that is not the background; letters (greyed ones too) are darker
        # than the background on a row that is mostly background.
        if common != background and row.count(common) > 0.8 * len(row):
            lined.append(y)
        elif any(max(p) < 200 for p in row):
            inked.append(y)
    items = bands(inked)
    return [f'{len(items)} {len(bands(lined, 0))}'] + [f'{w // 3} {(b[0] + b[-1]) // 2}' for b in items]


def buttons(picture):
    edges = {}
    for y in range(picture.height):
        row = [picture.at(x, y) for x in range(picture.width)]
        for x in range(picture.width - 2):
            if row[x] == BLACK and row[x + 1] == WHITE and row[x + 2] == FACE:
                edges.setdefault(x, []).append(y)
    found = sum(1 for ys in edges.values() for band in bands(ys, 0) if len(band) >= 10)
    return [str(found)]


def title(picture):
    common = []
    for y in range(picture.height):
        row = [picture.at(x, y) for x in range(picture.width)]
        common.append(max(set(row), key=row.count))
    drawn = 0
    for x in range(picture.width):
        if any(sum(abs(a - b) for a, b in zip(picture.at(x, y), common[y])) > 90 for y in range(picture.height)):
            drawn += 1
    return [str(drawn)]


def selection(picture):
    best = None
    for y in range(picture.height):
        x = 0
        while x < picture.width:
            if picture.at(x, y) != SELECTED:
                x += 1
                continue
            start = x
            while x < picture.width and picture.at(x, y) == SELECTED:
                x += 1
            if best is None or x - start > best[1] - best[0] + 1:
                best = (start, x - 1, y)
    return [] if best is None else [f'{best[0]} {best[1]} {best[2]}']


def colours(picture, wanted):
    counts = {}
    for o in range(0, len(picture.pixels), 3):
        pixel = picture.pixels[o:o + 3]
        counts[pixel] = counts.get(pixel, 0) + 1
    return [f'{code} {counts.get(bytes.fromhex(code), 0)}' for code in wanted]


def main():
    modes = {'lines': lines, 'rows': rows, 'menu': menu, 'buttons': buttons, 'title': title, 'depth': depth,
             'links': links, 'selection': selection}
    if len(sys.argv) >= 4 and sys.argv[1] == 'colours':
        for line in colours(Picture(sys.argv[2]), [code.lower() for code in sys.argv[3:]]):
            print(line)
        return 0
    if len(sys.argv) != 3 or sys.argv[1] not in modes:
        print(__doc__, file=sys.stderr)
        return 2
    for line in modes[sys.argv[1]](Picture(sys.argv[2]), *sys.argv[3:]):
        print(line)
    return 0


if __name__ == '__main__':
    sys.exit(main())
