#!/usr/bin/env python3
"""Drives the real program under a virtual X server through the accessibility tree.

Each test gets its own private desktop: Xvfb, a session D-Bus, the accessibility bus, and
a worker process that holds the accessibility client (it connects once per process).

    import harness
    folder = harness.new_folder('panel')             # fresh, empty folder for this test
    fixtures.write_teacher_folder(folder)            # (harness.fixtures is tools/fixtures.py)
    before = harness.snapshot(folder)
    with harness.Desktop() as d:
        d.start(folder)                              # the program, cwd = folder, no arguments
        win = d.wait_window(contains=' - 2023-2024')  # a window title (exact: title=...)
        d.grid(win)            # {'headers': [...], 'rows': [[cell texts], ...]}
        d.wait_cells(win, {(0, 1): '8.50'})  # until the grid shows these texts
        d.boxes(win)           # {accessible name: text} of the text boxes
        d.labels(win)          # texts of the shown labels, top to bottom, left to right
        d.button(win, 'Salir') # {'enabled': bool, 'focused': bool} or None when absent
        d.press(win, 'Salir')  # presses the button (or option) with this exact caption
        d.select_row(win, 2)   # clicks row 2 (0-based) of the window's grid
        d.type_cell(win, row, col, '8.5')  # click, F2, Ctrl+A, text, Tab
        d.key(win, 'Escape')   # xdotool key names, sent to that window
        d.close_window(win)    # what the close box does (WM_DELETE_WINDOW)
        m = d.wait_message()   # {'title':..., 'text':..., 'buttons': [...]} of a box
        box = d.wait_box('Seguro')   # the box whose text holds this, past boxes still closing
        d.answer(box, harness.YES)   # the first of these captions that the box shows
        boxes = d.answer_boxes([('Seguro', harness.YES), ('Listo', harness.OK)])  # in turn
        d.status()             # the status window's text, or None
        d.press(m['title'], 'Aceptar')
        rc = d.wait_exit()     # the program's exit code (fails after the timeout)
    harness.changed(before, harness.snapshot(folder))  # {'added', 'removed', 'changed'}

Also: harness.Desktop(width, height, window_manager=True) (openbox on the display),
d.windows() (titles shown), d.wait_gone(title), d.grid(win, index=1) (the second grid),
d.select_row(win, row, col, double=True), d.type_text(win, text), d.focus(win),
d.box_center(win, name) (a text box's centre on the screen, for d.click(x, y)),
d.running(), d.output() (the program's stdout and stderr), d.start(folder, binary=...),
d.start(folder, args=['--form', 'cal_comp']) (the program's arguments).
With a window manager, d.stacking() lists the titles of the managed windows from the bottom
to the top (_NET_CLIENT_LIST_STACKING).
A script in tests/e2e imports harness directly (its folder is on sys.path).

Windows are named by their title. press(), key() and the clicks return once the input is
sent: wait for its effect (wait_window, wait_message, wait_gone, wait_exit) before the next
check. A window blocked by a modal box ignores close_window. Every wait polls until its
timeout (seconds) and raises harness.Failure with what it saw. Every process is ended by
its PID when the block ends. A sanitizer report in the program's output (the clang build of
tools/run-tests.sh) fails the test when the block ends.
A test script is a standalone unittest module (unittest.main()), run by ctest with
TALVERO_BIN and TALVERO_SOURCE_DIR set; a failure makes it exit non-zero. Set KEEP_E2E=1 to
keep the folders and the program's output (program.log in the desktop folder).
"""

import atexit
import ctypes
import hashlib
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get('TALVERO_SOURCE_DIR', os.path.abspath(os.path.join(HERE, '..', '..')))
sys.path.insert(0, os.path.join(SOURCE, 'tools'))
import fixtures  # noqa: E402,F401  (re-exported for tests)

PYTHON = '/usr/bin/python3'
TIMEOUT = 20.0
# The captions of a box's standard buttons, Spanish or not, with or without their mnemonic.
OK = ('Aceptar', 'OK', '&Aceptar', '&OK')
YES = ('Sí', '&Sí', 'Yes', '&Yes')
# The first line of a report of the address, leak or undefined-behaviour sanitizer.
SANITIZER_REPORT = re.compile(r'^==\d+==ERROR: \w+Sanitizer|: runtime error: ', re.M)


class Failure(AssertionError):
    pass


# ---------------------------------------------------------------------------------------------
# Folders

_ROOT = None


def _root():
    global _ROOT
    if _ROOT is None:
        _ROOT = tempfile.mkdtemp(prefix='talvero-e2e-')
        if not os.environ.get('KEEP_E2E'):
            atexit.register(shutil.rmtree, _ROOT, True)
    return _ROOT


def new_folder(name='folder'):
    """A fresh empty folder for this test (removed at exit unless KEEP_E2E is set)."""
    path = tempfile.mkdtemp(prefix=name + '-', dir=_root())
    return path


def snapshot(folder):
    """{relative path: sha256} of every file under the folder."""
    out = {}
    for base, dirs, files in os.walk(folder):
        for f in files:
            p = os.path.join(base, f)
            with open(p, 'rb') as fh:
                out[os.path.relpath(p, folder)] = hashlib.sha256(fh.read()).hexdigest()
    return out


def changed(before, after):
    return {'added': sorted(set(after) - set(before)),
            'removed': sorted(set(before) - set(after)),
            'changed': sorted(k for k in before if k in after and before[k] != after[k])}


def program():
    path = os.environ.get('TALVERO_BIN')
    if not path:
        for cand in ('build/src/app/talvero',):
            p = os.path.join(SOURCE, cand)
            if os.path.exists(p):
                return p
        raise Failure('TALVERO_BIN is not set')
    return path


# ---------------------------------------------------------------------------------------------
# Processes

def _children(pid):
    kids = []
    try:
        for task in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/children' % (pid, task)) as fh:
                kids += [int(x) for x in fh.read().split()]
    except OSError:
        pass
    return kids


def _descendants(pid):
    out = []
    for k in _children(pid):
        out += _descendants(k) + [k]
    return out


def _end(proc, grace=3.0):
    """Ends a process we started, and the processes it started, by their PIDs."""
    if proc is None:
        return
    pids = _descendants(proc.pid)
    if proc.poll() is None:
        try:
            proc.send_signal(signal.SIGTERM)
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(grace)
        except OSError:
            pass
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass


class Desktop:
    """A private X server, session bus and accessibility bus, and the program in it."""

    def __init__(self, width=1280, height=1024, window_manager=False):
        self.dir = tempfile.mkdtemp(prefix='desktop-', dir=_root())
        self.runtime = os.path.join(self.dir, 'run')
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.home = os.path.join(self.dir, 'home')
        os.mkdir(self.home)
        self.size = (width, height)
        self.window_manager = window_manager
        self.procs = []
        self.app = None
        self.log = None
        self.worker = None
        self.env = None
        self.reports = []

    # -- setup ---------------------------------------------------------------------------
    def __enter__(self):
        try:
            self._start_x()
            if self.window_manager:
                self._start_window_manager()
            self._start_buses()
            self._start_worker()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        self.close()
        if self.reports:
            if exc_type is None:
                raise Failure('the program reported:\n' + '\n'.join(self.reports))
            sys.stderr.write('the program reported:\n' + '\n'.join(self.reports) + '\n')
        return False

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ('AT_SPI_BUS_ADDRESS', 'DBUS_SESSION_BUS_ADDRESS', 'DISPLAY',
                            'WAYLAND_DISPLAY', 'XAUTHORITY', 'SESSION_MANAGER')}
        env.update({'XDG_RUNTIME_DIR': self.runtime, 'HOME': self.home,
                    'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
                    'XDG_CACHE_HOME': os.path.join(self.home, '.cache'),
                    'XDG_DATA_HOME': os.path.join(self.home, '.local', 'share'),
                    'NO_AT_BRIDGE': '0', 'GTK_A11Y': 'atspi'})
        env.setdefault('LC_ALL', 'es_EC.UTF-8')
        return env

    def _start_x(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(w), '-nolisten', 'tcp', '+extension', 'XTEST',
             '-screen', '0', '%dx%dx24' % self.size, '-noreset'],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            cwd=self.dir)
        self.procs.append(xvfb)
        os.close(w)
        data = b''
        deadline = time.time() + 20
        while not data.endswith(b'\n'):
            if time.time() > deadline or xvfb.poll() is not None:
                raise Failure('Xvfb did not start')
            ready, _, _ = select.select([r], [], [], 0.5)
            if ready:
                chunk = os.read(r, 64)
                if not chunk:
                    break
                data += chunk
        os.close(r)
        self.display = ':' + data.decode().strip()
        self.env = self._base_env()
        self.env['DISPLAY'] = self.display

    def _root_property(self, name):
        return subprocess.run(['xprop', '-root', name], env=self.env, capture_output=True,
                              text=True).stdout

    def _start_window_manager(self):
        """openbox on the display, ready once it has announced itself on the root window."""
        wm = subprocess.Popen(['openbox', '--sm-disable'], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=self.env, cwd=self.dir)
        self.procs.append(wm)
        deadline = time.time() + 20
        while 'window id #' not in self._root_property('_NET_SUPPORTING_WM_CHECK'):
            if time.time() > deadline or wm.poll() is not None:
                raise Failure('openbox did not start')
            time.sleep(0.1)

    def stacking(self):
        """Titles of the managed windows, from the bottom of the stack to the top."""
        ids = re.findall(r'0x[0-9a-f]+', self._root_property('_NET_CLIENT_LIST_STACKING'))
        names = []
        for wid in ids:
            names.append(subprocess.run(['xdotool', 'getwindowname', str(int(wid, 16))], env=self.env,
                                        capture_output=True, text=True).stdout.rstrip('\n'))
        return names

    def _start_buses(self):
        bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1',
                                '--address=unix:path=%s/bus' % self.runtime],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env)
        self.procs.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure('dbus-daemon did not start')
        self.env['DBUS_SESSION_BUS_ADDRESS'] = address
        launcher = subprocess.Popen(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    env=self.env)
        self.procs.append(launcher)
        deadline = time.time() + 20
        while time.time() < deadline:
            out = subprocess.run(
                ['dbus-send', '--session', '--dest=org.freedesktop.DBus', '--print-reply',
                 '/org/freedesktop/DBus', 'org.freedesktop.DBus.NameHasOwner',
                 'string:org.a11y.Bus'], env=self.env, capture_output=True, text=True)
            if 'boolean true' in out.stdout:
                return
            time.sleep(0.1)
        raise Failure('the accessibility bus did not start')

    def _start_worker(self):
        self.worker = subprocess.Popen([PYTHON, os.path.abspath(__file__), '--worker'],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       env=self.env, cwd=self.dir)
        self.procs.append(self.worker)
        self._call('ping')

    def close(self):
        self.stop()
        for p in reversed(self.procs):
            if p is self.worker and p.poll() is None:
                try:
                    p.stdin.close()
                    p.wait(2)
                except (OSError, subprocess.TimeoutExpired):
                    pass
            _end(p)
            for stream in (p.stdin, p.stdout, p.stderr):
                if stream is not None:
                    try:
                        stream.close()
                    except OSError:
                        pass
        self.procs = []
        if not os.environ.get('KEEP_E2E'):
            shutil.rmtree(self.dir, ignore_errors=True)

    # -- the program -----------------------------------------------------------------------
    def start(self, folder, binary=None, extra_env=None, args=()):
        env = dict(self.env)
        env.update({'QT_LINUX_ACCESSIBILITY_ALWAYS_ON': '1', 'QT_ACCESSIBILITY': '1',
                    'QT_QPA_PLATFORM': 'xcb'})
        env.pop('AT_SPI_BUS_ADDRESS', None)
        env.update(extra_env or {})
        self.stop()
        self.log = open(os.path.join(self.dir, 'program.log'), 'wb')
        binary = binary or program()
        self._call('set_app', name=os.path.basename(binary))
        self.app = subprocess.Popen([binary] + list(args), cwd=folder, env=env,
                                    stdout=self.log, stderr=subprocess.STDOUT)
        self.started = time.time()
        return self.app

    def running(self):
        return self.app is not None and self.app.poll() is None

    def wait_exit(self, timeout=TIMEOUT):
        if self.app is None:
            raise Failure('the program was not started')
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure('the program did not end within %ss; windows: %s'
                          % (timeout, self.windows()))

    def stop(self):
        if self.app is not None:
            _end(self.app)
            self.app = None
        if getattr(self, 'log', None) is not None:
            self.log.close()
            self.log = None
            # A sanitizer build's finding fails the test even when the program went on.
            out = self.output()
            match = SANITIZER_REPORT.search(out)
            if match:
                self.reports.append(out[out.rfind('\n', 0, match.start()) + 1:])

    def output(self):
        path = os.path.join(self.dir, 'program.log')
        try:
            with open(path, 'rb') as fh:
                return fh.read().decode('utf-8', 'replace')
        except OSError:
            return ''

    # -- the accessibility worker ----------------------------------------------------------
    def _call(self, op, **args):
        if self.worker is None or self.worker.poll() is not None:
            raise Failure('accessibility worker is not running')
        self.worker.stdin.write((json.dumps({'op': op, 'args': args}) + '\n').encode())
        self.worker.stdin.flush()
        line = self.worker.stdout.readline()
        if not line:
            raise Failure('accessibility worker ended')
        reply = json.loads(line)
        if 'error' in reply:
            raise Failure('%s: %s' % (op, reply['error']))
        return reply['result']

    def windows(self):
        """Titles of the program's visible windows, top-level in tree order."""
        return self._call('windows')

    def wait_window(self, title=None, contains=None, timeout=TIMEOUT):
        """Waits for a window by exact title (or by a part of it); returns its title."""
        return self._call('wait_window', title=title, contains=contains, timeout=timeout)

    def wait_gone(self, title, timeout=TIMEOUT):
        return self._call('wait_gone', title=title, timeout=timeout)

    def wait_message(self, timeout=TIMEOUT):
        """The first message box shown: {'title', 'text', 'buttons'}."""
        return self._call('wait_message', timeout=timeout)

    def wait_box(self, part, timeout=TIMEOUT):
        """The message box whose text holds `part` (the one before may still be closing)."""
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            try:
                last = self.wait_message(timeout=2)
                if part in last['text']:
                    return last
            except Failure:
                pass
            time.sleep(0.2)
        raise Failure('no box with %r; last: %r; windows: %r' % (part, last, self.windows()))

    def answer(self, box, captions):
        """Presses the first of `captions` (e.g. OK, YES) that the box shows."""
        for c in captions:
            if c in box['buttons']:
                self.press(box['title'], c)
                return
        raise Failure('none of %r in %r' % (captions, box['buttons']))

    def answer_boxes(self, answers, timeout=TIMEOUT):
        """Answers the boxes as they come: `answers` are (text part, captions) pairs in order.
        Returns the boxes seen."""
        boxes = []
        for part, captions in answers:
            box = self.wait_box(part, timeout=timeout)
            boxes.append(box)
            self.answer(box, captions)
        return boxes

    def status(self):
        """The status window's text, or None when it is not shown. (A program busy in
        blocking work answers no accessibility query: read it once the work is done.)"""
        return self._call('status')

    def labels(self, window):
        return self._call('labels', window=window)

    def boxes(self, window):
        return self._call('boxes', window=window)

    def button(self, window, caption):
        return self._call('button', window=window, caption=caption)

    def press(self, window, caption, timeout=TIMEOUT):
        return self._call('press', window=window, caption=caption, timeout=timeout)

    def grid(self, window, index=0):
        return self._call('grid', window=window, index=index)

    def wait_cells(self, window, want, timeout=TIMEOUT):
        """Waits until the grid shows every {(row, col): text} of `want`; returns its rows."""
        deadline = time.time() + timeout
        while True:
            rows = self.grid(window)['rows']
            seen = {rc: rows[rc[0]][rc[1]] for rc in want}
            if seen == want:
                return rows
            if time.time() > deadline:
                raise Failure('grid shows %r, not %r' % (seen, want))
            time.sleep(0.1)

    def cell_center(self, window, row, col, index=0):
        return self._call('cell_center', window=window, row=row, col=col, index=index)

    def box_center(self, window, name):
        """The screen centre of the text box with this accessible name."""
        return self._call('box_center', window=window, name=name)

    # -- real input ------------------------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(['xdotool'] + [str(a) for a in args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _x_windows(self):
        out = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '.'],
                             env=self.env, capture_output=True, text=True).stdout.split()
        for wid in out:
            name = subprocess.run(['xdotool', 'getwindowname', wid], env=self.env,
                                  capture_output=True, text=True).stdout.rstrip('\n')
            yield int(wid), name

    def _x_geometry(self, wid):
        out = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', str(wid)], env=self.env,
                             capture_output=True, text=True).stdout
        g = dict(line.split('=', 1) for line in out.split() if '=' in line)
        return [int(g.get(k, -1)) for k in ('X', 'Y', 'WIDTH', 'HEIGHT')]

    def window_id(self, title, timeout=TIMEOUT):
        """The X window of a window named `title`: by its X title, else by its place (the
        newest of the windows there)."""
        deadline = time.time() + timeout
        while True:
            windows = list(self._x_windows())
            for wid, name in windows:
                if name == title:
                    return wid
            try:
                extents = self._call('window_extents', window=title)
            except Failure:
                extents = None
            if extents:
                # A modal window over another of the same place (two maximised windows) is
                # the newer one.
                placed = [wid for wid, _ in windows if self._x_geometry(wid) == extents]
                if placed:
                    return max(placed)
            if time.time() > deadline:
                raise Failure('no X window for %r; X windows: %r' % (title, [n for _, n in windows]))
            time.sleep(0.1)

    def focus(self, window):
        wid = self.window_id(window)
        self.xdotool('windowraise', wid)
        self.xdotool('windowfocus', '--sync', wid)
        time.sleep(0.1)
        return wid

    def key(self, window, *keys):
        self.focus(window)
        for k in keys:
            self.xdotool('key', '--clearmodifiers', k)
            time.sleep(0.05)

    def type_text(self, window, text):
        self.focus(window)
        self.xdotool('type', '--delay', '20', text)

    def click(self, x, y, double=False):
        self.xdotool('mousemove', '--sync', x, y)
        self.xdotool('click', '--repeat', 2 if double else 1, '--delay', 80, 1)

    def select_row(self, window, row, col=0, index=0, double=False):
        self.focus(window)
        x, y = self.cell_center(window, row, col, index)
        self.click(x, y, double)
        time.sleep(0.15)

    def type_cell(self, window, row, col, text, index=0):
        self.select_row(window, row, col, index)
        for k in ('F2', 'ctrl+a'):
            self.xdotool('key', '--clearmodifiers', k)
        self.xdotool('type', '--delay', '20', text)
        self.xdotool('key', '--clearmodifiers', 'Tab')
        time.sleep(0.15)

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does for the close box."""
        wid = self.window_id(window)
        x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise Failure('cannot open display %s' % self.display)

        class ClientMessage(ctypes.Structure):
            _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong),
                        ('send_event', ctypes.c_int), ('display', ctypes.c_void_p),
                        ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                        ('format', ctypes.c_int), ('data', ctypes.c_long * 5),
                        ('pad', ctypes.c_long * 12)]
        ev = ClientMessage()
        ev.type = 33  # ClientMessage
        ev.send_event = 1
        ev.display = dpy
        ev.window = wid
        ev.message_type = x11.XInternAtom(dpy, b'WM_PROTOCOLS', 0)
        ev.format = 32
        ev.data[0] = x11.XInternAtom(dpy, b'WM_DELETE_WINDOW', 0)
        ev.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, wid, 0, 0, ctypes.byref(ev))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)


# ---------------------------------------------------------------------------------------------
# The worker: the accessibility client, one per desktop

def _worker():
    import pyatspi
    app_name = ['talvero']

    def apps():
        desk = pyatspi.Registry.getDesktop(0)
        out = []
        for i in range(desk.childCount):
            try:
                a = desk.getChildAtIndex(i)
            except Exception:
                continue
            if a is not None and a.name == app_name[0]:
                out.append(a)
        return out

    def showing(acc):
        try:
            return acc.getState().contains(pyatspi.STATE_SHOWING) or \
                acc.getState().contains(pyatspi.STATE_VISIBLE)
        except Exception:
            return False

    def top_windows():
        out = []
        for a in apps():
            for i in range(a.childCount):
                try:
                    w = a.getChildAtIndex(i)
                except Exception:
                    continue
                if w is not None and showing(w):
                    out.append(w)
        return out

    def descendants(acc, pred, out=None, depth=0):
        if out is None:
            out = []
        if depth > 40:
            return out
        try:
            n = acc.childCount
        except Exception:
            return out
        for i in range(n):
            try:
                c = acc.getChildAtIndex(i)
            except Exception:
                continue
            if c is None:
                continue
            try:
                if pred(c):
                    out.append(c)
            except Exception:
                pass
            if c.getRole() not in (pyatspi.ROLE_TABLE_CELL,):
                descendants(c, pred, out, depth + 1)
        return out

    def find_window(title):
        for w in top_windows():
            if w.name == title:
                return w
        raise LookupError('no window %r; windows: %r' % (title, [w.name for w in top_windows()]))

    def poll(fn, timeout, interval=0.1):
        deadline = time.time() + timeout
        last = None
        while True:
            try:
                r = fn()
                if r is not None:
                    return r
            except LookupError as e:
                last = e
            if time.time() > deadline:
                raise LookupError(str(last) if last else 'timed out')
            time.sleep(interval)

    def text_of(acc):
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except Exception:
            return None

    def find_button(w, caption):
        # Push buttons, and the options of an option group.
        found = descendants(w, lambda c: c.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON)
                            and c.name == caption)
        return found[0] if found else None

    def op_windows():
        return [w.name for w in top_windows()]

    def op_wait_window(title, contains, timeout, interval=0.1):
        def f():
            for w in top_windows():
                if (title is not None and w.name == title) or \
                        (contains is not None and contains in w.name):
                    return w.name
            raise LookupError('no window %r; windows: %r'
                              % (title if title is not None else contains, op_windows()))
        return poll(f, timeout, interval)

    def op_wait_gone(title, timeout):
        def f():
            if title in op_windows():
                raise LookupError('window %r still shown' % title)
            return True
        return poll(f, timeout)

    def op_wait_message(timeout):
        def f():
            for w in top_windows():
                if w.getRole() in (pyatspi.ROLE_ALERT,):
                    labels = [c.name for c in descendants(w, lambda c: c.getRole() == pyatspi.ROLE_LABEL)
                              if c.name]
                    buttons = [c.name for c in descendants(w, lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON)]
                    return {'title': w.name, 'text': '\n'.join(labels), 'buttons': buttons}
            raise LookupError('no message box; windows: %r' % op_windows())
        return poll(f, timeout)

    def position(acc):
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (e.y, e.x)
        except Exception:
            return (0, 0)

    def op_window_extents(window):
        e = find_window(window).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]

    def op_status():
        for w in top_windows():
            if w.name == 'Estado':
                texts = [c.name for c in descendants(w, lambda c: c.getRole() == pyatspi.ROLE_LABEL)]
                return '\n'.join(t for t in texts if t)
        return None

    def op_labels(window):
        w = find_window(window)
        found = descendants(w, lambda c: c.getRole() == pyatspi.ROLE_LABEL and showing(c))
        return [c.name for c in sorted(found, key=position)]

    def op_boxes(window):
        w = find_window(window)
        out = {}
        for c in descendants(w, lambda c: c.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
                                                          pyatspi.ROLE_PASSWORD_TEXT)):
            name = c.name
            key, i = name, 2
            while key in out:
                key = '%s#%d' % (name, i)
                i += 1
            out[key] = text_of(c)
        return out

    def op_button(window, caption):
        w = find_window(window)
        b = find_button(w, caption)
        if b is None:
            return None
        st = b.getState()
        return {'enabled': st.contains(pyatspi.STATE_ENABLED) and st.contains(pyatspi.STATE_SENSITIVE),
                'focused': st.contains(pyatspi.STATE_FOCUSED)}

    def op_press(window, caption, timeout):
        def f():
            w = find_window(window)
            b = find_button(w, caption)
            if b is None:
                raise LookupError('no button %r in %r; buttons: %r' % (
                    caption, window, [c.name for c in descendants(
                        w, lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON)]))
            act = b.queryAction()
            for i in range(act.nActions):
                if act.getName(i).lower() in ('press', 'click'):
                    act.doAction(i)
                    return True
            act.doAction(0)
            return True
        return poll(f, timeout)

    def tables(window):
        w = find_window(window)
        return descendants(w, lambda c: c.getRole() == pyatspi.ROLE_TABLE)

    def op_grid(window, index):
        t = tables(window)[index]
        tab = t.queryTable()
        headers = []
        for c in range(tab.nColumns):
            h = tab.getColumnHeader(c)
            headers.append(h.name if h is not None else tab.getColumnDescription(c))
        rows = []
        for r in range(tab.nRows):
            row = []
            for c in range(tab.nColumns):
                cell = tab.getAccessibleAt(r, c)
                row.append(cell.name if cell is not None else None)
            rows.append(row)
        return {'headers': headers, 'rows': rows}

    def op_cell_center(window, row, col, index):
        t = tables(window)[index]
        cell = t.queryTable().getAccessibleAt(row, col)
        e = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x + e.width // 2, e.y + e.height // 2]

    def op_box_center(window, name):
        found = descendants(find_window(window), lambda c: c.getRole() in (
            pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and c.name == name)
        if not found:
            raise LookupError('no box %r in %r' % (name, window))
        e = found[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x + e.width // 2, e.y + e.height // 2]

    ops = {k[3:]: v for k, v in locals().items() if k.startswith('op_')}
    ops['ping'] = lambda: True

    def set_app(name):
        app_name[0] = name
        return True
    ops['set_app'] = set_app
    for line in sys.stdin:
        req = json.loads(line)
        try:
            result = ops[req['op']](**req['args'])
            reply = {'result': result}
        except Exception as e:  # reported to the test
            reply = {'error': '%s: %s' % (type(e).__name__, e)}
        sys.stdout.write(json.dumps(reply) + '\n')
        sys.stdout.flush()


if __name__ == '__main__' and '--worker' in sys.argv:
    _worker()
