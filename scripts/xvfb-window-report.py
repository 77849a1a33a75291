#!/usr/bin/env python3
"""Reads the program's window report (app/frames/WindowReport.h: JSON that
the program writes on request when TARUVO_WINDOW_REPORT names a file) for
the window walk: scripts/xvfb-window-walk.py reads its functions as a
module; the command line below serves a look at a saved report by hand.

  xvfb-window-report.py check REPORT [--tiled|--cascaded]
      Every open window against what a person needs of it; one line per
      fault, with the window's title and geometry; fails when there is any.
      --tiled, --cascaded: the windows were just arranged (並べて表示,
      重ねて表示): no two at one place, every title bar in view, and after
      a tiling where the windows can share the area, none over another.
  xvfb-window-report.py new-window REPORT
      The active window, just opened, against the others: not exactly over
      another (at the same top-left corner).
  xvfb-window-report.py windows REPORT
      One line per child window of the area, top of the stack last:
      "KIND ACTIVE MAXIMIZED X Y W H TITLE" (X Y W H on the screen).
  xvfb-window-report.py state REPORT
      Shell assignments: all (the child windows), editors, mailboxes; kind,
      title, base (the title without a further window's ":n") and
      maximized (1 or 0) of the active window (empty without one); open
      (the open mailboxes' names, comma-separated); page (the control
      center's: mailboxes, todo, other or none); dialogs and menus (how
      many are shown).
  xvfb-window-report.py layout REPORT
      The child windows, their states and geometry, and the shown dialogs,
      as one line: equal lines mean an unchanged arrangement.
  xvfb-window-report.py tree-row REPORT NAME
      "X Y": a point on the mailbox tree's row named NAME; fails without one.
  xvfb-window-report.py tree-names REPORT
      The names of the mailbox tree's mailboxes shown, one a line.
  xvfb-window-report.py page REPORT
      The control center's shown page: mailboxes, todo or other.
  xvfb-window-report.py page-row REPORT ROW
      "X Y": a point on row ROW of the control center's shown page.
  xvfb-window-report.py list-row REPORT [ROW]
      "X Y": a point on row ROW of the active mailbox window's list (0 the
      first mail), or on its first shown row without ROW; fails when that
      row is not shown.
  xvfb-window-report.py shown-text REPORT
      "ARTICLE LINES WRAP LINKS" of the active mailbox window's text pane:
      the shown article (0: none), the lines it is laid out in, the columns
      it wraps at and the links it shows; fails without such a window.
  xvfb-window-report.py title-bar REPORT
      "X Y": a point on the active child window's title bar.
  xvfb-window-report.py button REPORT TEXT
      "X Y STATE": the middle of a shown dialog's button whose text (without
      its access key) starts with TEXT, and whether it is enabled or
      disabled; fails without one.
  xvfb-window-report.py dialogs REPORT
      The titles of the shown dialogs, one a line.
"""
import json
import re
import shlex
import sys

# An internal file name must never be a window's title: a mailbox's index
# or text log (L0000001), a draft (26121511300001.STX), a work folder.
INTERNAL = re.compile(r'(^|[^0-9A-Za-z])L\d{7}([^0-9]|$)|\.(IDX|STX|TXT|ST\$|CC\$)\b|\$\$TEMP\$\$', re.I)
# A window's least usable size, beyond what the program itself asks for:
# room for a title bar and panes of a few rows each; an editor's title bar,
# button row and a few lines (its panes are checked on their own, and a
# tiling of a small area gives it no more than that).
LEAST = {'mailbox': (200, 150), 'editor': (300, 150)}
DEFAULT_LEAST = (160, 120)
# "A few rows": the least height of a pane, in lines of its font, and its
# least width in characters.
LEAST_LINES = 3
LEAST_CHARS = 10
# The panes each kind of window has.
PANES = {'mailbox': ('list', 'text'), 'editor': ('text', 'buttons'), 'nested': ('text',),
         'control-center': ('tree',)}


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def rect_text(r):
    return f'{r[0]},{r[1]} {r[2]}x{r[3]}'


def inside(r, outer):
    return r[0] >= outer[0] and r[1] >= outer[1] and r[0] + r[2] <= outer[0] + outer[2] and \
        r[1] + r[3] <= outer[1] + outer[3]


def plain(text):
    """A button's or a row's text without its access key."""
    return re.sub(r'\(&.\)|&', '', text)


def mailbox_names(report):
    names = []
    for tree in report.get('trees', []):
        if tree.get('page') != 'mailboxes':
            continue
        for row in tree.get('rows', []):
            if 'room' in row:
                names.append(row['name'])
    return names


def shown_windows(report):
    return [w for w in report.get('windows', []) if w.get('visible')]


def active_window(report):
    for w in report.get('windows', []):
        if w.get('active'):
            return w
    return None


def where_of(w):
    return f'the {w["kind"]} window "{w["title"]}" at {rect_text(w["global"])}' + \
        (' (maximised)' if w['maximized'] else '')


def normal_windows(report):
    """The shown windows neither maximised nor minimised, bottom of the stack first."""
    return [w for w in shown_windows(report) if not w['maximized'] and not w['minimized']]


def usable_in_area(w, area):
    """The window's usable size, bounded by the area as the program bounds it."""
    usable = w.get('usable') or LEAST.get(w['kind'], DEFAULT_LEAST)
    return (min(usable[0], area[2]), min(usable[1], area[3]))


def even_grid_fits(area, usable):
    """Whether equal cells of some grid (rows, or columns, of as even a
    count as the number allows) hold every window at its usable size: a
    tiling must then leave no window over another."""
    count = len(usable)
    for columns in (False, True):
        for lines in range(1, count + 1):
            fits, index = True, 0
            for line in range(lines):
                in_line = count // lines + (1 if line >= lines - count % lines else 0)
                cell = (area[2] // lines, area[3] // in_line) if columns else (area[2] // in_line, area[3] // lines)
                for _ in range(in_line):
                    fits = fits and cell[0] >= usable[index][0] and cell[1] >= usable[index][1]
                    index += 1
            if fits:
                return True
    return False


def room_for_title_bars(area, usable, title_bar):
    """Whether the area is high enough for every title bar above a stack of
    the windows in one column at their usable heights."""
    tallest = max((u[1] for u in usable), default=0)
    return area[3] - tallest >= title_bar * (len(usable) - 1)


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def arrangement_faults(report, arranged):
    """After 並べて表示 or 重ねて表示 (ARRANGED: 'tile' or 'cascade')."""
    faults = []
    area = report['area']
    windows = normal_windows(report)
    usable = [usable_in_area(w, area) for w in windows]
    title_bar = max((w.get('titleBar', 24) for w in windows), default=24)
    shared = arranged == 'tile' and even_grid_fits(area, usable)
    titles = room_for_title_bars(area, usable, title_bar)
    for i, below in enumerate(windows):
        g = below['global']
        bar = (g[0], g[1], g[2], below.get('titleBar', title_bar))
        for above in windows[i + 1:]:
            h = above['global']
            if g[:2] == h[:2]:
                faults.append(f'{where_of(below)} and {where_of(above)}: two windows at one place')
            if titles and overlap(bar, h):
                faults.append(f'{where_of(below)}: its title bar lies under {where_of(above)}')
            if shared and overlap(g, h):
                faults.append(f'{where_of(below)} and {where_of(above)} overlap, where a tiling of the area '
                              f'{rect_text(area)} fits them')
    return faults


def new_window_faults(report, reopened=()):
    """The active window, just opened, is not exactly over another. A
    mailbox window named in REOPENED comes back at the place it was left,
    wherever the others lie, so only a window without a saved place is
    judged."""
    w = active_window(report)
    if w is None or w['maximized'] or w['minimized']:
        return []
    if w['kind'] == 'mailbox' and w['title'] in reopened:
        return []
    return [f'{where_of(w)} opened exactly over {where_of(other)}' for other in normal_windows(report)
            if other is not w and other['global'][:2] == w['global'][:2]]


def pane_faults(name, pane, where):
    faults = []
    r = pane['rect']
    if not pane.get('visible'):
        return [f'{where}: its {name} pane is not shown']
    lines = LEAST_LINES * pane.get('line', 12)
    chars = LEAST_CHARS * max(pane.get('char', 6), 1)
    if r[3] < lines or r[2] < chars:
        faults.append(f'{where}: its {name} pane is {r[2]}x{r[3]} at {r[0]},{r[1]}, less than {chars}x{lines} '
                      f'({LEAST_CHARS} characters, {LEAST_LINES} lines)')
    return faults


def mailbox_pane_faults(panes, where):
    """A mailbox window's list keeps the height it was given when the
    window gets smaller, and the text pane takes what is left: the two
    together show a few rows, the list at least one, and both are wide
    enough to read."""
    faults = []
    for name in PANES['mailbox']:
        if name not in panes:
            faults.append(f'{where}: it has no {name} pane')
        elif not panes[name].get('visible'):
            faults.append(f'{where}: its {name} pane is not shown')
    if faults:
        return faults
    listed, text = panes['list'], panes['text']
    line = max(listed.get('line', 12), text.get('line', 12))
    chars = LEAST_CHARS * max(listed.get('char', 6), 1)
    if listed['rect'][3] < listed.get('line', 12):
        faults.append(f'{where}: its list pane is {rect_text(listed["rect"])}, less than one line')
    if listed['rect'][3] + text['rect'][3] < LEAST_LINES * line:
        faults.append(f'{where}: its list and text panes together are {listed["rect"][3] + text["rect"][3]} '
                      f'high, less than {LEAST_LINES} lines')
    for name, pane in (('list', listed), ('text', text)):
        if pane['rect'][3] > 0 and pane['rect'][2] < chars:
            faults.append(f'{where}: its {name} pane is {rect_text(pane["rect"])}, narrower than '
                          f'{LEAST_CHARS} characters')
    return faults


def check(report, arranged=None):
    faults = []
    screen = report.get('screen')
    if screen is None:
        return ['the report names no screen']
    frame = report.get('frame')
    if frame is None:
        return ['the main frame is not shown']
    if not inside(frame['frame'], screen):
        faults.append(f'the main frame lies at {rect_text(frame["frame"])}, not wholly on the screen '
                      f'{rect_text(screen)}')
    area = report['area']
    names = set(mailbox_names(report))
    trees = [t for t in report.get('trees', []) if t.get('page') == 'mailboxes']
    for tree in trees:
        faults += pane_faults('tree', tree, 'the control center')
    for w in shown_windows(report):
        where = where_of(w)
        title = w['title']
        if not title.strip():
            faults.append(f'{where}: it has no title')
        if INTERNAL.search(title):
            faults.append(f'{where}: its title is an internal file name')
        if w['kind'] == 'mailbox':
            base = re.sub(r':\d+$', '', title)
            if names and base not in names:
                faults.append(f'{where}: its title names no mailbox of the tree ({", ".join(sorted(names))})')
        if w['minimized']:
            continue
        g = w['global']
        if w['maximized'] and g[2:] != area[2:]:
            faults.append(f'{where}: maximised, but not the size of the area {rect_text(area)}')
        if not inside(g, area):
            faults.append(f'{where}: not wholly inside the area {rect_text(area)}')
        if not inside(g, screen):
            faults.append(f'{where}: not wholly on the screen {rect_text(screen)}')
        # Where the area is smaller, the area's size is the least.
        least = LEAST.get(w['kind'], DEFAULT_LEAST)
        least = (min(max(least[0], w['minimum'][0]), area[2]), min(max(least[1], w['minimum'][1]), area[3]))
        if g[2] < least[0] or g[3] < least[1]:
            faults.append(f'{where}: smaller than its usable minimum {least[0]}x{least[1]}')
        panes = w.get('panes', {})
        if w['kind'] == 'mailbox':
            faults += mailbox_pane_faults(panes, where)
            continue
        for name in PANES.get(w['kind'], ()):
            if name not in panes:
                faults.append(f'{where}: it has no {name} pane')
                continue
            if name == 'buttons':
                if not panes[name].get('visible'):
                    faults.append(f'{where}: its button row is not shown')
                elif panes[name].get('cut', 0) > 0 and w.get('usable', [0])[0] <= area[2]:
                    # Cut only where the area is narrower than the window's usable width.
                    faults.append(f'{where}: its button row has no room for {panes[name]["cut"]} button(s)')
                continue
            faults += pane_faults(name, panes[name], where)
    if arranged:
        faults += arrangement_faults(report, arranged)
    for d in report.get('dialogs', []):
        where = f'the dialog "{d["title"]}" at {rect_text(d["frame"])}'
        if not inside(d['frame'], screen):
            faults.append(f'{where}: not wholly on the screen {rect_text(screen)}')
        for b in d.get('buttons', []):
            if not inside(b['rect'], screen) or b['rect'][2] <= 0 or b['rect'][3] <= 0:
                faults.append(f'{where}: its button "{plain(b["text"])}" at {rect_text(b["rect"])} is not on the screen')
    return faults


def middle(r):
    return (r[0] + r[2] // 2, r[1] + r[3] // 2)


def window_lines(report):
    """One line per child window, top of the stack last."""
    return [' '.join(str(v) for v in (w['kind'], int(w['active']), int(w['maximized']), *w['global'], w['title']))
            for w in report.get('windows', [])]


def state(report):
    """What the walk steers by (see the usage above)."""
    windows = report.get('windows', [])
    w = active_window(report) or {}
    pages = [t.get('page') for t in report.get('trees', [])]
    return {
        'all': len(windows),
        'editors': sum(x['kind'] == 'editor' for x in windows),
        'mailboxes': sum(x['kind'] == 'mailbox' for x in windows),
        'kind': w.get('kind', ''),
        'title': w.get('title', ''),
        'base': re.sub(r':\d+$', '', w.get('title', '')),
        'maximized': int(bool(w.get('maximized'))),
        'open': ','.join(sorted({re.sub(r':\d+$', '', x['title']) for x in windows if x['kind'] == 'mailbox'})),
        'page': pages[0] if pages else 'none',
        'dialogs': len(report.get('dialogs', [])),
        'menus': report.get('menus', 0),
    }


def layout(report):
    """The child windows, their states and geometry, and the shown dialogs."""
    parts = [f'{w["title"]}|{w["kind"]}|{int(w["active"])}|{int(w["maximized"])}|{int(w["minimized"])}|'
             f'{rect_text(w["global"])}' for w in report.get('windows', [])]
    parts += [f'dialog {d["title"]} {rect_text(d["frame"])}' for d in report.get('dialogs', [])]
    return parts


def tree_row(report, name):
    """A point on the mailbox tree's row named NAME, or None."""
    for tree in report.get('trees', []):
        if tree.get('page') != 'mailboxes':
            continue
        for row in tree.get('rows', []):
            if 'room' in row and row['name'] == name:
                return (row['x'], row['y'])
    return None


def page_row(report, number):
    """A point on row NUMBER of the control center's shown page, or None."""
    for tree in report.get('trees', []):
        for row in tree.get('rows', []):
            if row['row'] == number:
                return (row['x'], row['y'])
    return None


def list_row(report, number=None):
    """A point on row NUMBER of the active mailbox window's list (its first
    shown row when NUMBER is None), or None when that row is not shown."""
    w = active_window(report)
    rows = (w or {}).get('panes', {}).get('list', {}).get('rows', [])
    row = next((r for r in rows if number is None or r['row'] == number), None)
    return (row['x'], row['y']) if row else None


def shown_text(report):
    """The active mailbox window's shown article and its text pane's layout, or None."""
    w = active_window(report)
    if w is None or w['kind'] != 'mailbox' or 'text' not in w.get('panes', {}):
        return None
    text = w['panes']['text']
    return (w.get('shownArticle', 0), text['lines'], text['wrap'], text['links'])


def title_bar(report):
    """A point on the active child window's title bar, or None."""
    w = active_window(report)
    if w is None or w['maximized']:
        return None
    g = w['global']
    # Left of the title bar's buttons, inside the bar.
    return (g[0] + min(g[2] // 3, 150), g[1] + 10)


def button_of(dialog, text):
    """The dialog's button whose text (without its access key) starts with TEXT, or None."""
    return next((b for b in dialog.get('buttons', []) if plain(b['text']).startswith(text)), None)


def dialog_button(dialog, text):
    """The middle of the dialog's button whose text starts with TEXT, or None."""
    b = button_of(dialog, text)
    return middle(b['rect']) if b else None


def button(report, text):
    """The middle of a shown dialog's button whose text starts with TEXT and
    'enabled' or 'disabled', or None."""
    for d in report.get('dialogs', []):
        b = button_of(d, text)
        if b is not None:
            return (*middle(b['rect']), 'enabled' if b.get('enabled', True) else 'disabled')
    return None


def print_point(point):
    if point is None:
        return 1
    print(*point)
    return 0


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    mode, report = sys.argv[1], load(sys.argv[2])
    args = sys.argv[3:]
    if mode == 'check':
        faults = check(report, 'tile' if '--tiled' in args else 'cascade' if '--cascaded' in args else None)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    if mode == 'new-window':
        faults = new_window_faults(report)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    if mode == 'windows':
        for line in window_lines(report):
            print(line)
        return 0
    if mode == 'state':
        print(' '.join(f'{name}={shlex.quote(str(value))}' for name, value in state(report).items()))
        return 0
    if mode == 'layout':
        print(' ; '.join(layout(report)))
        return 0
    if mode == 'tree-names':
        for name in mailbox_names(report):
            print(name)
        return 0
    if mode == 'tree-row':
        return print_point(tree_row(report, args[0]))
    if mode == 'page':
        print(state(report)['page'])
        return 0
    if mode == 'page-row':
        return print_point(page_row(report, int(args[0])))
    if mode == 'list-row':
        return print_point(list_row(report, int(args[0]) if args else None))
    if mode == 'shown-text':
        return print_point(shown_text(report))
    if mode == 'title-bar':
        return print_point(title_bar(report))
    if mode == 'button':
        return print_point(button(report, args[0]))
    if mode == 'dialogs':
        for d in report.get('dialogs', []):
            print(d['title'])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
