#!/usr/bin/env python3
"""The window walk's driver (scripts/xvfb-window-walk.sh prepares the Xvfb,
openbox and the data folder and calls it): one process for the whole walk.
It starts the program, presses its keys and clicks its windows through the
X test extension as xdotool does (libxdo, xdotool's own library, in this
process instead of a process per key), asks the program for its window
report (TARUVO_WINDOW_REPORT, app/frames/WindowReport.h) and checks every
window after every step (xvfb-window-report.py, read here as a module).

  xvfb-window-walk.py PROGRAM DATA WORK OUTPUT LABEL SCREEN fixed|SEED

WORK: the test's work folder (app.log, app.pid while the program runs,
Xvfb_screen0 for a screenshot); OUTPUT and LABEL: where a failed step's
screenshot goes. A seed orders the steps as the shell's RANDOM seeded with
it would, so a seed walks the same steps as it always has.
"""
import ctypes
import ctypes.util
import importlib.util
import json
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DIALOGS_SH = os.path.join(HERE, 'xvfb-dialogs.sh')


def load_report_module():
    # No bytecode cache beside the scripts in the checkout.
    sys.dont_write_bytecode = True
    spec = importlib.util.spec_from_file_location('window_report', os.path.join(HERE, 'xvfb-window-report.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


wr = load_report_module()

# Every wait is bounded by time, allowing TARUVO_XVFB_PATIENCE (3) times as
# long as an idle machine needs, as the shell tests' waits do.
PATIENCE = float(os.environ.get('TARUVO_XVFB_PATIENCE', '3'))


def deadline(seconds):
    return time.monotonic() + seconds * PATIENCE


# A person who sees nothing come of a key or a click does it again; the
# walk does so too, up to this many times in all, each repetition logged
# ("retried: ..."), so that input lost on a loaded machine does not fail a
# step while a program that ignores its input still does.
ATTEMPTS = 3


def log(text):
    print(text, flush=True)


def warn(text):
    print(text, file=sys.stderr, flush=True)


class BashRandom:
    """The shell's RANDOM (bash 5.1 and later) seeded by RANDOM=SEED: the
    same numbers in the same order, so that the seeds keep their walks."""

    def __init__(self, seed):
        self.seed = seed & 0xffffffff
        self.last = 0

    def _next(self):
        s = self.seed if self.seed != 0 else 123459876
        h = s // 127773
        t = 16807 * (s - 127773 * h) - 2836 * h
        self.seed = t + 0x7fffffff if t < 0 else t
        return ((self.seed >> 16) ^ (self.seed & 65535)) & 32767

    def __call__(self):
        value = self._next()
        while value == self.last:
            value = self._next()
        self.last = value
        return value


class Xdo:
    """A person's input through libxdo, as the xdotool commands give it:
    keys and text with xdotool's 12 ms between strokes, moves, clicks, and
    a window activated through the window manager."""

    def __init__(self):
        name = ctypes.util.find_library('xdo') or 'libxdo.so.3'
        lib = ctypes.CDLL(name)
        xdo_p, window, useconds = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint
        lib.xdo_new.restype = xdo_p
        lib.xdo_new.argtypes = [ctypes.c_char_p]
        signatures = {
            'xdo_move_mouse': [xdo_p, ctypes.c_int, ctypes.c_int, ctypes.c_int],
            'xdo_click_window_multiple': [xdo_p, window, ctypes.c_int, ctypes.c_int, useconds],
            'xdo_send_keysequence_window': [xdo_p, window, ctypes.c_char_p, useconds],
            'xdo_enter_text_window': [xdo_p, window, ctypes.c_char_p, useconds],
            'xdo_activate_window': [xdo_p, window],
            'xdo_set_window_size': [xdo_p, window, ctypes.c_int, ctypes.c_int, ctypes.c_int],
            'xdo_focus_window': [xdo_p, window],
            'xdo_get_active_window': [xdo_p, ctypes.POINTER(window)],
            'xdo_get_focused_window': [xdo_p, ctypes.POINTER(window)],
            'xdo_get_active_modifiers': [xdo_p, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_int)],
            'xdo_clear_active_modifiers': [xdo_p, window, ctypes.c_void_p, ctypes.c_int],
            'xdo_set_active_modifiers': [xdo_p, window, ctypes.c_void_p, ctypes.c_int],
        }
        for function, argtypes in signatures.items():
            getattr(lib, function).argtypes = argtypes
            getattr(lib, function).restype = ctypes.c_int
        self.lib = lib
        self.xdo = lib.xdo_new(None)
        if not self.xdo:
            raise RuntimeError(f'libxdo could not open the display {os.environ.get("DISPLAY")}')
        # An X error (a window that went away under a key) ends an Xlib
        # client by default; here it is the condition the walk waits for.
        x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._handler = handler_type(lambda display, event: 0)
        x11.XSetErrorHandler.argtypes = [handler_type]
        x11.XSetErrorHandler.restype = ctypes.c_void_p
        x11.XSetErrorHandler(self._handler)
        x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        # The xdo_t's first member is its display.
        self.display = ctypes.cast(self.xdo, ctypes.POINTER(ctypes.c_void_p))[0]
        self.libc = ctypes.CDLL(None)

    def flush(self):
        self.x11.XFlush(self.display)

    def _cleared(self, action):
        """ACTION with the held modifiers released around it (--clearmodifiers)."""
        mods, count = ctypes.c_void_p(), ctypes.c_int()
        self.lib.xdo_get_active_modifiers(self.xdo, ctypes.byref(mods), ctypes.byref(count))
        self.lib.xdo_clear_active_modifiers(self.xdo, 0, mods, count)
        try:
            action()
        finally:
            self.lib.xdo_set_active_modifiers(self.xdo, 0, mods, count)
            self.libc.free(mods)
            self.flush()

    def key(self, sequence, clear=False):
        def press():
            self.lib.xdo_send_keysequence_window(self.xdo, 0, sequence.encode(), 12000)
            self.flush()
        self._cleared(press) if clear else press()

    def type(self, text):
        self.lib.xdo_enter_text_window(self.xdo, 0, text.encode(), 12000)
        self.flush()

    def move(self, x, y):
        self.lib.xdo_move_mouse(self.xdo, int(x), int(y), 0)
        self.flush()

    def click(self, button=1, count=1, delay_ms=100):
        self.lib.xdo_click_window_multiple(self.xdo, 0, button, count, delay_ms * 1000)
        self.flush()

    def _window(self, getter):
        window = ctypes.c_ulong()
        return window.value if getter(self.xdo, ctypes.byref(window)) == 0 else None

    def _reached(self, getter, window):
        """Whether GETTER (the active or the focused window) comes to be WINDOW, bounded."""
        until = deadline(5)
        while time.monotonic() < until:
            if self._window(getter) == window:
                return True
            time.sleep(0.03)
        return False

    def activate(self, window):
        """The window activated and waited for (windowactivate --sync), else
        given the focus (windowfocus --sync); bounded, and quiet when it
        fails, as the shell tests' `... || true`."""
        self.lib.xdo_activate_window(self.xdo, window)
        self.flush()
        return self._reached(self.lib.xdo_get_active_window, window) or self.focus(window)

    def focus(self, window):
        self.lib.xdo_focus_window(self.xdo, window)
        self.flush()
        return self._reached(self.lib.xdo_get_focused_window, window)

    def set_size(self, window, width, height):
        """The window's size asked of the window manager (windowsize), as a
        drag of its corner ends."""
        self.lib.xdo_set_window_size(self.xdo, window, width, height, 0)
        self.flush()


class StepFailed(Exception):
    pass


# The main frame dragged down as a person did: its area narrower and lower
# than a mailbox window beside the control center's bar.
SMALL_FRAME = (532, 446)
# The control center's bar at the first start (FRAMES.DAT's default), which
# a long mailbox name does not widen; the dock's own edge may add a little.
DEFAULT_BAR_WIDTH = 200
BAR_EDGE = 8


class Walk:
    def __init__(self, program, data, work, output, label, screen, order):
        self.program, self.data, self.work = program, data, work
        self.output, self.label, self.screen, self.order = output, label, screen, order
        self.report_file = os.environ['TARUVO_WINDOW_REPORT']
        self.request_file = self.report_file + '.request'
        self.keep_going = os.environ.get('TARUVO_WALK_KEEP_GOING', '0') == '1'
        self.app = None
        self.window = None
        self.raw = b''
        self.report = {}
        self.s = wr.state({})
        self.failures = 0
        self.step = 0
        self.step_name = 'start'
        # The arrangement the step just made ('tile', 'cascade'), checked after it.
        self.arranged = None
        # The titles of the mailbox windows shown so far: such a mailbox
        # reopens at the place its window was left.
        self.seen_mailboxes = set()
        # The frame's size before the walk made it small (None: not small).
        self.frame_size = None
        self.xdo = Xdo()

    # The program.
    def alive(self):
        return self.app is not None and self.app.poll() is None

    def start_program(self):
        env = dict(os.environ, QT_QPA_PLATFORM='xcb')
        with open(os.path.join(self.work, 'app.log'), 'ab') as out:
            self.app = subprocess.Popen([self.program, '-N', self.data], stdout=out, stderr=subprocess.STDOUT, env=env)
        with open(os.path.join(self.work, 'app.pid'), 'w') as f:
            f.write(str(self.app.pid))
        # The start's dialogs are answered as in every other test of the program.
        found = subprocess.run(['bash', '-c', '. "$0"; wait_for_main_frame "$1" "$2"', DIALOGS_SH,
                                str(self.app.pid), os.path.join(self.work, 'app.log')],
                               stdout=subprocess.PIPE, text=True)
        if found.returncode != 0 or not found.stdout.strip():
            raise SystemExit(1)
        self.window = int(found.stdout.split()[0])
        self.xdo.activate(self.window)
        time.sleep(1)

    def forget_program(self):
        self.app = None
        os.remove(os.path.join(self.work, 'app.pid'))

    def wait_program(self):
        status = self.app.wait()
        self.forget_program()
        if status != 0:
            log(f'the program ended with status {status}')
            with open(os.path.join(self.work, 'app.log'), errors='replace') as f:
                sys.stdout.write(f.read())
            raise SystemExit(1)

    def stop_program(self):
        """Ends the program as the desktop would (SIGTERM); a status other
        than 0 fails the walk with its log."""
        self.app.send_signal(signal.SIGTERM)
        self.wait_program()

    def end(self):
        """The program, if still running, ended and waited for (a hung one killed)."""
        if not self.alive():
            return
        self.app.terminate()
        try:
            self.app.wait(10 * PATIENCE)
        except subprocess.TimeoutExpired:
            self.app.kill()
            self.app.wait()
        self.forget_program()

    # The report.
    def fetch_report(self, quiet=False):
        """Asks the program for its window report and waits for it."""
        try:
            os.remove(self.report_file)
        except FileNotFoundError:
            pass
        open(self.request_file, 'w').close()
        until = deadline(10)
        while time.monotonic() < until:
            if not os.path.exists(self.request_file):
                try:
                    with open(self.report_file, 'rb') as f:
                        raw = f.read()
                except FileNotFoundError:
                    raw = b''
                if raw:
                    self.raw = raw
                    self.report = json.loads(raw)
                    return True
            if not self.alive():
                if not quiet:
                    warn('the program ended')
                return False
            time.sleep(0.01)
        if not quiet:
            warn('the program wrote no window report')
        return False

    def take_report(self, quiet=False):
        """A report, and what the walk steers by read from it."""
        if not self.fetch_report(quiet):
            return False
        self.s = wr.state(self.report)
        return True

    def settle(self):
        """Reports until two in a row are the same (a step's placements may
        follow it through the event queue)."""
        if not self.fetch_report():
            return False
        previous = self.raw
        until = deadline(10)
        while time.monotonic() < until:
            time.sleep(0.1)
            if not self.fetch_report():
                return False
            if self.raw == previous:
                break
            previous = self.raw
        self.s = wr.state(self.report)
        return True

    def report_until(self, predicate, seconds=15):
        """Reports until the predicate holds; false when it never does."""
        until = deadline(seconds)
        while time.monotonic() < until:
            if not self.take_report():
                return False
            if predicate():
                return True
            time.sleep(0.1)
        return False

    @staticmethod
    def wait_until(seconds, predicate):
        until = deadline(seconds)
        while time.monotonic() < until:
            if predicate():
                return True
            time.sleep(0.1)
        return False

    # Predicates on the last report.
    def dialog_shown(self):
        return self.s['dialogs'] > 0

    def active_is_mailbox(self, name):
        return self.s['kind'] == 'mailbox' and self.s['base'] == name

    def first_row_selected(self):
        rows = (wr.active_window(self.report) or {}).get('panes', {}).get('list', {}).get('rows', [])
        return bool(rows) and rows[0].get('selected', False)

    def menus_at_least(self, count):
        return self.take_report() and self.s['menus'] >= count

    def no_menu_shown(self):
        # A quit without questions ends the program with its menu.
        return not self.alive() or (self.take_report() and self.s['menus'] == 0)

    # Failures: the step, the seed, the faults with the windows' geometry,
    # the report and a screenshot; the walk ends unless told to go on.
    def fail_step(self, *lines):
        self.failures += 1
        shot = os.path.join(self.output, f'{self.label}-step{self.step}.png')
        subprocess.run(['bash', '-c', '. "$0"; xvfb_screen_file=$1; screenshot "$2"', DIALOGS_SH,
                        os.path.join(self.work, 'Xvfb_screen0'), shot])
        text = [f'FAILED: screen {self.screen}, order {self.order}, step {self.step} ({self.step_name}):']
        text += [f'  {line}' for line in lines]
        text.append('  the child windows (kind, active, maximised, x y w h, title):')
        text += [f'    {line}' for line in wr.window_lines(self.report)]
        text.append(f'  the report: {self.raw.decode("utf-8", "replace")}')
        text.append(f'  screenshot: {shot}')
        warn('\n'.join(text))
        if not self.keep_going:
            raise StepFailed()

    def check_windows(self):
        """The invariants over every open window, on a settled report."""
        if not self.settle():
            self.fail_step('no report of the windows')
            return
        faults = wr.check(self.report, self.arranged)
        if faults:
            self.fail_step(*faults)

    def check_new_window(self):
        """A window the step opened is not exactly over another."""
        faults = wr.new_window_faults(self.report, self.seen_mailboxes)
        if faults:
            self.fail_step(*faults)

    # A person's input.
    def focus_frame(self):
        self.xdo.activate(self.window)

    def again(self, what, act, done, seconds=15):
        """ACT, then up to SECONDS for DONE, at most ATTEMPTS times. On a
        loaded machine a key can come before the program can take it (a
        menu that does not hold the keyboard yet) and a click before the
        window manager has put the window under it in place; nothing comes
        of either, and a person, having waited and seen nothing happen,
        does it again. The wait is generous, so that a repetition never
        meets input that was only slow. False when DONE never holds; ACT
        returning False (it failed the step) ends the attempts at once."""
        for attempt in range(1, ATTEMPTS + 1):
            if attempt > 1:
                log(f'  retried: {what} (attempt {attempt} of {ATTEMPTS})')
            if act() is False:
                return False
            if self.wait_until(seconds, done):
                return True
        return False

    def close_menus(self):
        """Escape until the report shows no menu, one at a time; bounded.
        Escape is pressed only while a menu shows: in a window it has a
        meaning of its own (the control center hands the keyboard to a
        child window, a child window to the next one)."""
        until = deadline(10)
        while self.take_report() and self.s['menus'] > 0 and time.monotonic() < until:
            shown = self.s['menus']
            self.xdo.key('Escape')
            self.wait_until(2, lambda: self.take_report() and self.s['menus'] < shown)

    def popup_path(self, what, open_menu, items):
        """A menu opened by OPEN_MENU (which says how), then the items'
        keys, each submenu waited for, the last closing the menus. When a
        key shows no effect, every menu is closed and the whole path done
        again from the start, at most ATTEMPTS times; then the step fails."""
        fault = None
        for attempt in range(1, ATTEMPTS + 1):
            if attempt > 1:
                log(f'  retried: {what}, as {fault} (attempt {attempt} of {ATTEMPTS})')
                self.close_menus()
            fault = self.popup_path_once(open_menu, items)
            if fault is None:
                return True
        self.fail_step(fault)
        return False

    def popup_path_once(self, open_menu, items):
        """One go along a menu path: None when it went through, else what did not happen."""
        how = open_menu()
        if not self.wait_until(10, lambda: self.menus_at_least(1)):
            return f'{how} opened no menu'
        for depth, item in enumerate(items[:-1], start=2):
            self.xdo.key(item)
            if not self.wait_until(10, lambda: self.menus_at_least(depth)):
                return f'the key {item} opened no submenu'
        self.xdo.key(items[-1])
        if not self.wait_until(10, self.no_menu_shown):
            return f'the menu stayed open after the key {items[-1]}'
        return None

    def menu(self, key, *items):
        """The frame's menu by its access key, then the items' keys, each
        submenu waited for; the menus are gone when it returns."""
        def open_menu():
            self.focus_frame()
            self.xdo.key(f'alt+{key}', clear=True)
            return f'Alt+{key}'
        return self.popup_path(f'the menu path Alt+{key} {" ".join(items)}', open_menu, items)

    def click_at(self, point, count=1, button=1):
        """A person's click (two: a double-click)."""
        self.xdo.move(*point)
        time.sleep(0.1)
        self.xdo.click(button, count, 60)

    def shown_dialog(self, window):
        """The last report's entry of the dialog shown in the X window WINDOW, or None."""
        return next((d for d in self.report.get('dialogs', []) if d.get('window') == window), None)

    def dialog_gone(self, window):
        """Whether the dialog in WINDOW is no longer shown (or the program ended with it)."""
        return not self.alive() or (self.take_report(quiet=True) and self.shown_dialog(window) is None)

    def answer(self, text):
        """Clicks the button TEXT (はい, いいえ) of the question shown and
        waits until that question has gone; false (the step failed) when it
        stays."""
        if not self.report_until(self.dialog_shown):
            self.fail_step('no question was asked')
            return False
        # The question as it is asked: every window and its buttons checked,
        # on a settled report, which also gives the buttons' places.
        self.check_windows()
        box = next((d for d in self.report.get('dialogs', []) if wr.dialog_button(d, text)), None)
        if box is None:
            titles = '\n'.join(d['title'] for d in self.report.get('dialogs', []))
            self.fail_step(f'the question has no button {text}: {titles}')
            return False
        window = box.get('window')

        # The program may report the box before the window manager has
        # placed and shown it; a click then meets the window below. The box
        # is brought up first (bounded), as a person's eye would find it, and
        # clicked where the last report has its button; again only while
        # the same box still shows after a generous wait.
        def click():
            shown = self.shown_dialog(window)
            if shown is None:
                return
            self.xdo.activate(window)
            self.click_at(wr.dialog_button(shown, text))
        if self.again(f'a click on {text} in "{box["title"]}"', click, lambda: self.dialog_gone(window)):
            return True
        self.fail_step(f'the question stayed after {text}')
        return False

    def dialog_titled_now(self, title):
        """The X window of a dialog of the last report whose title starts with TITLE, or None."""
        return next((d['window'] for d in self.report.get('dialogs', [])
                     if d['title'].startswith(title) and d.get('window')), None)

    def dialog_titled(self, title):
        """The X window of a shown dialog whose title starts with TITLE,
        waited for up to 30 seconds; None when none shows."""
        until = deadline(30)
        while time.monotonic() < until:
            if not self.fetch_report():
                break
            window = self.dialog_titled_now(title)
            if window is not None:
                return window
            time.sleep(0.1)
        warn(f'no window titled {title}')
        return None

    # The steps. Each waits for what it did to show, then the walk checks.
    def mailbox_page(self):
        self.take_report()
        if self.s['page'] == 'mailboxes':
            return
        self.menu('v', 'g', 'g')
        if not self.report_until(lambda: self.s['page'] == 'mailboxes'):
            self.fail_step('the control center did not show its mailbox page')

    def open_in_tree(self, name):
        self.mailbox_page()

        def double_click():
            self.take_report()
            point = wr.tree_row(self.report, name)
            if point is None:
                names = ','.join(wr.mailbox_names(self.report))
                self.fail_step(f'the tree shows no mailbox {name}: {names},')
                return False
            self.click_at(point, 2)
        if not self.again(f'a double-click on {name} in the tree', double_click,
                          lambda: self.take_report() and self.active_is_mailbox(name), 10):
            self.fail_step(f'a double-click on {name} in the tree opened no window titled {name} '
                           f'(the active one: {self.s["title"]})')

    def open_receiving(self):
        def press():
            self.focus_frame()
            self.xdo.key('ctrl+shift+i', clear=True)
        if not self.again('Ctrl+Shift+I', press, lambda: self.take_report() and self.active_is_mailbox(self.receiving)):
            self.fail_step(f'Ctrl+Shift+I opened no window titled {self.receiving} (the active one: {self.s["title"]})')

    def new_window(self):
        self.take_report()
        before = self.s['mailboxes']
        self.menu('w', 'n')
        if not self.report_until(lambda: self.s['mailboxes'] == before + 1):
            self.fail_step('新しいウィンドウを開く opened no further window')

    # A double-click that the program took as two clicks (the walk's
    # input was held up between them) activates the window; made again.
    def maximize(self):
        def double_click():
            self.take_report()
            point = wr.title_bar(self.report)
            if point is None:
                self.fail_step('no active window to maximise')
                return False
            self.click_at(point, 2)
        if not self.again("a double-click on the active window's title bar", double_click,
                          lambda: self.take_report() and self.s['maximized'] == 1):
            self.fail_step('a double-click on the title bar did not maximise the window')

    def restore(self):
        def click():
            self.take_report()
            corner = self.report.get('controls')
            if not corner:
                self.fail_step('the menu bar shows no buttons of a maximised window')
                return False
            cx, cy, cw, ch = corner
            # The middle of the three buttons (minimise, restore, close).
            self.click_at((cx + cw // 2, cy + ch // 2))
        if not self.again("a click on the menu bar's restore button", click,
                          lambda: self.take_report() and self.s['kind'] != '' and self.s['maximized'] == 0):
            self.fail_step('the restore button did not restore the window')

    # The check after the step holds the arrangement to what it promises.
    def cascade(self):
        self.menu('w', 'c')
        self.arranged = 'cascade'

    def tile(self):
        self.menu('w', 't')
        self.arranged = 'tile'

    def toggle_frame(self):
        """A double-click on the main frame's title bar (the window
        manager's): maximised, or restored when it is; false when the frame
        did not follow."""
        self.settle()
        was = self.report['frame']['maximized']

        def double_click():
            self.settle()
            outer, inner = self.report['frame']['frame'], self.report['frame']['rect']
            self.click_at((outer[0] + outer[2] // 2, outer[1] + max((inner[1] - outer[1]) // 2, 1)), 2)
        if not self.again("a double-click on the main frame's title bar", double_click,
                          lambda: self.take_report() and self.report['frame']['maximized'] != was):
            self.fail_step("a double-click on the main frame's title bar did not " + ('restore' if was else 'maximise') + ' it')
            return False
        return self.settle()

    def maximize_frame(self):
        self.toggle_frame()

    def resize_frame(self):
        """The main frame dragged down to SMALL_FRAME (restored first when
        maximised), or, when the walk made it small, back to the size it had."""
        self.settle()
        if self.report['frame']['maximized'] and not self.toggle_frame():
            return
        before = tuple(self.report['frame']['rect'][2:])
        if self.frame_size is None:
            self.frame_size, wanted = before, SMALL_FRAME
        else:
            wanted, self.frame_size = self.frame_size, None
        log(f'  the main frame from {before[0]}x{before[1]} to {wanted[0]}x{wanted[1]}')
        self.xdo.set_size(self.window, *wanted)
        if not self.report_until(lambda: tuple(self.report['frame']['rect'][2:]) != before):
            self.fail_step(f'the main frame kept its size {before[0]}x{before[1]}')

    def close_all(self):
        self.menu('w', 'x')
        # An editor asks before it closes: はい.
        until = deadline(30)
        while time.monotonic() < until:
            self.take_report()
            if self.s['all'] == 0:
                return
            if self.dialog_shown() and not self.answer('はい'):
                return
            time.sleep(0.1)
        self.fail_step('すべてのウィンドウを閉じる left windows open')

    def send_dialog(self, subject):
        """The send dialog's two steps, each checked as it shows, accepted with Return."""
        dialog = self.dialog_titled('メール送信（１／２）')
        if dialog is None:
            self.fail_step('no send dialog')
            return
        self.xdo.activate(dialog)
        self.check_windows()
        if subject:
            self.xdo.key('alt+o', clear=True)
            self.xdo.type('friend@example.com')
            self.xdo.key('alt+t', clear=True)
            self.xdo.type(subject)
        if not self.accept_dialog(dialog, 'メール送信（１／２）',
                                  lambda: self.dialog_titled_now('メール送信（２／２）') is not None):
            return
        dialog = self.dialog_titled('メール送信（２／２）')
        if dialog is None:
            self.fail_step('no second step of the send dialog')
            return
        self.xdo.activate(dialog)
        self.check_windows()
        if not self.accept_dialog(dialog, 'メール送信（２／２）', lambda: self.s['kind'] == 'editor'):
            return
        if not self.report_until(lambda: self.s['kind'] == 'editor'):
            self.fail_step('the send dialog opened no editor')

    def accept_dialog(self, window, title, followed):
        """Return in the dialog WINDOW (titled TITLE) until it goes or what
        follows it (FOLLOWED, on the last report) shows; false (the step
        failed) when neither happens."""
        def press():
            self.xdo.focus(window)
            self.xdo.key('Return')
        if self.again(f'Return in {title}', press,
                      lambda: self.dialog_gone(window) or followed()):
            return True
        self.fail_step(f'{title} stayed after Return')
        return False

    def editor_new(self):
        if self.menu('a', 'n'):
            self.send_dialog(f'walk {self.step}')

    def editor_reply(self):
        self.take_report()
        point = wr.list_row(self.report)
        if point is None:
            self.fail_step('the mailbox window lists no mail to reply to')
            return
        # As a person sees the mail chosen before pressing the key: the
        # program takes Ctrl+U once it has shown the row selected and has
        # been idle since (it enables its commands when idle).
        if not self.again('a click on the first mail', lambda: self.click_at(point),
                          lambda: self.take_report() and self.first_row_selected()):
            self.fail_step('a click on the first mail did not select it')
            return
        self.settle()
        if not self.again('Ctrl+U', lambda: self.xdo.key('ctrl+u', clear=True),
                          lambda: self.fetch_report() and self.dialog_titled_now('メール送信（１／２）') is not None):
            self.fail_step('Ctrl+U on the chosen mail opened no send dialog')
            return
        self.send_dialog('')

    def editor_text(self):
        self.take_report()
        if self.s['page'] != 'todo':
            self.menu('v', 'g', 'r')
            if not self.report_until(lambda: self.s['page'] == 'todo'):
                self.fail_step('the control center did not show its to-do page')
                return
        if wr.page_row(self.report, 2) is None:
            self.fail_step('the to-do page lists no reservation')
            return

        def open_menu():
            # Row 0 is the root, 1 the first account, 2 its first reservation.
            self.take_report()
            point = wr.page_row(self.report, 2)
            if point is not None:
                self.click_at(point, 1, 3)
            return 'a right-click on the reservation'
        if not self.popup_path("the reservation's menu → テキスト修正", open_menu, ('g',)):
            return
        if not self.report_until(lambda: self.s['kind'] == 'editor'):
            self.fail_step('テキスト修正 opened no editor')

    def arrangement(self):
        """The windows as a cancelled quit must leave them: each one's title,
        kind, state and geometry (the window that asked may come to the
        front, so neither the active one nor the stacking order counts)."""
        parts = []
        for w in self.report.get('windows', []):
            parts.append(f'{w["title"]}|{w["kind"]}|{int(w["maximized"])}|{int(w["minimized"])}|'
                         f'{wr.rect_text(w["global"])}')
        parts += [f'dialog {d["title"]} {wr.rect_text(d["frame"])}' for d in self.report.get('dialogs', [])]
        return ';'.join(sorted(parts)) + ';'

    def quit_cancel(self):
        self.settle()
        before = self.arrangement()
        self.menu('f', 'x')
        if not self.answer('いいえ'):
            return
        if not self.report_until(lambda: self.s['dialogs'] == 0):
            self.fail_step('the question stayed after いいえ')
            return
        self.settle()
        after = self.arrangement()
        if before != after:
            self.fail_step('the cancelled quit changed the windows', f'before: {before}', f'after:  {after}')

    def restart(self):
        self.settle()
        before = self.s['open']
        self.menu('f', 'x')
        # Each question (an open editor's) answered はい, until the program ends.
        until = deadline(60)
        while time.monotonic() < until and self.alive():
            if self.take_report(quiet=True) and self.dialog_shown():
                self.answer('はい')
            time.sleep(0.2)
        if self.alive():
            self.fail_step('the program did not end')
            return
        self.wait_program()
        self.start_program()
        self.settle()
        after = self.s['open']
        if before != after:
            self.fail_step('the saved workspace came back with other mailbox windows',
                           f'before the quit: {before}', f'after the start: {after}')

    def run(self, name, *args):
        """One step of the walk, numbered and checked."""
        began = time.monotonic()
        self.step += 1
        self.step_name = ' '.join((name,) + args)
        log(f'step {self.step}: {self.step_name}')
        self.take_report()
        windows = self.s['all']
        self.arranged = None
        getattr(self, name)(*args)
        self.check_windows()
        if name != 'restart' and self.s['all'] > windows:
            self.check_new_window()
        # A mailbox once shown has a saved place from then on.
        if self.report:
            self.seen_mailboxes |= {w["title"] for w in wr.shown_windows(self.report) if w['kind'] == 'mailbox'}
        log(f'  step {self.step} took {time.monotonic() - began:.1f} s')

    def walk(self):
        began = time.monotonic()
        self.start_program()
        self.take_report()
        self.check_windows()
        # The mailboxes of the tree: the sort made one for each account's mail.
        # Ctrl+Shift+I opens the first account's, where its mail is received.
        mailboxes = wr.mailbox_names(self.report)
        if len(mailboxes) < 2:
            log(f'the tree shows {len(mailboxes)} mailboxes: {" ".join(mailboxes)}')
            return 1
        self.receiving = 'me@example.com'
        first, second = mailboxes[0], mailboxes[1]
        if first != self.receiving:
            log(f"the tree's first mailbox is {first}, not {self.receiving}")
            return 1
        log(f'screen {self.screen}; mailboxes: {" ".join(mailboxes)}; the receiving one: {self.receiving}')
        # The bar opens at its default width at this first start, the second
        # account's long name cut until a person drags the bar wider.
        bar = self.report.get('bar')
        log(f'the control center\'s bar: {wr.rect_text(bar) if bar else "not shown"}')
        if not bar or not DEFAULT_BAR_WIDTH <= bar[2] <= DEFAULT_BAR_WIDTH + BAR_EDGE:
            log(f'the bar is not {DEFAULT_BAR_WIDTH} pixels wide at the first start')
            return 1
        if self.order == 'fixed':
            # Two mailbox windows tiled beside the bar; the frame
            # maximised and two further windows of one mailbox; the frame made
            # small with a window maximised, then the windows restored,
            # arranged and opened in it.
            for step in (('open_receiving',), ('open_in_tree', second), ('tile',), ('maximize_frame',),
                         ('new_window',), ('new_window',),
                         ('open_in_tree', first), ('tile',), ('cascade',), ('maximize',), ('restore',),
                         ('maximize',), ('resize_frame',), ('restore',), ('cascade',), ('tile',), ('close_all',),
                         ('open_in_tree', second), ('new_window',), ('editor_new',), ('tile',), ('cascade',),
                         ('resize_frame',), ('close_all',),
                         ('open_in_tree', second), ('maximize',), ('editor_new',), ('restore',), ('quit_cancel',),
                         ('open_in_tree', first), ('editor_reply',), ('quit_cancel',), ('close_all',),
                         ('editor_text',), ('open_in_tree', second), ('cascade',), ('quit_cancel',),
                         ('restart',), ('tile',), ('restart',)):
                self.run(*step)
        else:
            if not self.order.isdigit():
                log(f'the order is fixed or a seed, not {self.order}')
                return 1
            steps = int(os.environ.get('TARUVO_WALK_STEPS', '60'))
            log(f'seed {self.order}, {steps} steps')
            rand = BashRandom(int(self.order))
            restarted = False
            while self.step < steps:
                self.take_report()
                s = self.s
                # The steps that make sense now, some of them weighted.
                choices = []
                # At most four windows: tiled, each keeps a usable size on the small screen.
                if s['all'] < 4:
                    choices += ['open-first', 'open-second', 'open-receiving', 'open-first']
                if s['kind'] == 'mailbox' and s['all'] < 4:
                    choices.append('new-window')
                if s['kind']:
                    choices += ['restore', 'restore'] if s['maximized'] == 1 else ['maximize']
                if s['all'] > 0:
                    choices += ['cascade', 'tile', 'cascade', 'tile', 'close-all']
                if s['editors'] < 2 and s['all'] < 4:
                    choices.append('editor-text')
                    # A new mail and a reply start from a mailbox window.
                    if s['kind'] == 'mailbox':
                        choices += ['editor-new', 'editor-reply']
                if s['editors'] > 0:
                    choices += ['quit-cancel', 'quit-cancel']
                choices.append('resize-frame')
                # A new start takes as long as several steps: now and then.
                if rand() % 3 == 0:
                    choices.append('restart')
                choice = choices[rand() % len(choices)]
                # Every seed restarts at least once, halfway at the latest,
                # so that each seed's windows are brought back by a new start.
                if not restarted and self.step + 1 >= steps // 2:
                    choice = 'restart'
                restarted = restarted or choice == 'restart'
                step = {'open-first': ('open_in_tree', first), 'open-second': ('open_in_tree', second),
                        'open-receiving': ('open_receiving',)}.get(choice, (choice.replace('-', '_'),))
                self.run(*step)
        self.stop_program()
        if self.failures:
            log(f'{self.failures} step(s) failed (order {self.order}, screen {self.screen})')
            return 1
        log(f'the window walk passed: order {self.order}, {self.step} steps, screen {self.screen}, '
            f'{int(time.monotonic() - began)} s')
        return 0


def main():
    if len(sys.argv) != 8:
        print(__doc__, file=sys.stderr)
        return 2
    # The end of the test (CTest's time limit) ends the program too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    walk = Walk(*sys.argv[1:])
    try:
        return walk.walk()
    except StepFailed:
        return 1
    finally:
        walk.end()


if __name__ == '__main__':
    sys.exit(main())
