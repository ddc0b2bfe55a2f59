"""The program driven as a user drives it: a copy of it and its data files
in a folder of its own, started on an X server, its window found, keys held,
text typed, cells clicked and read back, and its memory and files watched."""

import contextlib
import os
import shutil
import subprocess
import time

from .build import use_program
from .checks import fail, until
from .folders import discard, temporary_folder
from .geometry import block_centre, mode_size, picture_box, window_size
from .listing import tables
from .screen import cells_shot, screenshot
from .servers import Xvfb, hold, run_xdotool


def program_folder(kindrel):
    """A copy of the program and its data files in a fresh folder, so a test
    can break a file or write screen shots without touching the build; it
    goes when the test ends green."""
    use_program(kindrel)
    folder = temporary_folder()
    src = os.path.dirname(os.path.abspath(kindrel))
    shutil.copy2(kindrel, folder)
    for name in tables().datafiles:
        shutil.copy2(os.path.join(src, name), folder)
    return folder


class Kindrel:
    """The program (by default the copy in folder) running in folder on an X
    server, stdin from /dev/null unless given, so the usage screen's key is
    the end of input."""

    def __init__(self, x, folder, stdin=subprocess.DEVNULL, env=None, program="./kindrel",
                 as_user=None, errors=None):
        """as_user: a numeric user id to run it as (through setpriv, as root);
        errors: the file for its standard error, stderr.txt in folder unless
        given."""
        self.x = x
        self.folder = folder
        self.errors = open(errors or os.path.join(folder, "stderr.txt"), "w+")
        command = [program]
        if as_user is not None:
            command = ["setpriv", "--reuid", str(as_user), "--regid", str(as_user),
                       "--clear-groups"] + command
        self.proc = subprocess.Popen(command, cwd=folder, stdin=stdin,
                                     stdout=subprocess.DEVNULL, stderr=self.errors,
                                     env=dict(x.env, **(env or {})))
        self.window = None

    def xdo(self, *args, check_ok=True):
        r = run_xdotool(self.x, *args)
        if check_ok and r.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout.strip()

    def find_window(self, timeout=10):
        """The program's window once it shows a mode: the library names its
        window before the first mode set gives it the mode's size hints, and
        a slow program (under the sanitizers) is seen in between."""
        def look():
            if self.proc.poll() is not None:
                fail("kindrel ended early with status %s: %s" %
                     (self.proc.returncode, self.stderr()))
            found = self.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
            return found and mode_size(self.x, found[-1]) and found[-1]
        found = until(look, timeout)
        if not found:
            fail("no Kindrel window showing a mode within %s s" % timeout)
        self.window = found
        self.park_pointer()
        self.xdo("windowfocus", "--sync", self.window, check_ok=False)
        return self.window

    def mode_window(self, width, height, timeout=20, other=None):
        """The window showing a mode of width by height cells, which becomes
        the one this drives, or None when none does within timeout seconds;
        other: a window of another program to pass over."""
        def look():
            ids = self.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
            for wid in ids:
                try:
                    if wid != other and mode_size(self.x, wid) == (width, height):
                        return wid
                except subprocess.CalledProcessError:
                    pass  # the window went meanwhile
            return None
        found = until(look, timeout, 0.25)
        if found:
            self.window = found
        return found

    def hold(self, keyname, seconds=0.25):
        error = hold(self.x, self.window, keyname, seconds)
        if error:
            fail("xdotool keydown --window %s %s: %s" % (self.window, keyname, error))

    KEY_NAMES = {".": "period", "/": "slash", "-": "minus", " ": "space", "_": "underscore"}

    def type_text(self, text):
        for ch in text:
            self.hold(self.KEY_NAMES.get(ch, ch), 0.08)
            time.sleep(0.05)

    def type_quickly(self, text):
        """Text into an edit field, which reads the keyboard buffer rather
        than the held keys."""
        self.xdo("type", "--window", self.window, "--delay", 40, text)

    def click(self, x, y):
        """A click on cell (x, y) of the mode, at the centre of its scaled block,
        the button held long enough to be seen."""
        px, py = self.cell_pixel(x, y)
        self.xdo("mousemove", "--window", self.window, px, py)
        time.sleep(0.1)
        self.xdo("mousedown", 1)
        time.sleep(0.1)
        self.xdo("mouseup", 1)
        time.sleep(0.1)
        self.park_pointer()

    def double_click(self, x, y):
        """Two clicks on cell (x, y), close enough together for the dialogs'
        double click, each button press held long enough to be seen: one
        xdotool run, so that starting a second one cannot part them."""
        px, py = self.cell_pixel(x, y)
        self.xdo("mousemove", "--window", self.window, px, py)
        time.sleep(0.1)
        self.xdo("mousedown", 1, "sleep", 0.05, "mouseup", 1, "sleep", 0.05,
                 "mousedown", 1, "sleep", 0.05, "mouseup", 1)
        time.sleep(0.1)
        self.park_pointer()

    def click_row(self, which):
        """A click on a row of the setup dialog, by its text ("640x480") or its
        named index ("SETUP_EXIT"), where the table has it."""
        self.click(*tables().cell(which))

    def park_pointer(self):
        """The pointer to the screen's last pixel: off the window when it is
        one, else over the picture's last cell, where the library's pointer
        shows no more than its tip, in the last two cells of the last two
        rows."""
        self.xdo("mousemove", 9999, 9999)

    def window_size(self):
        """The window's size in pixels."""
        return window_size(self.x, self.window)

    def point(self, x, y):
        """The pointer over cell (x, y) of the mode, no button pressed."""
        px, py = self.cell_pixel(x, y)
        self.xdo("mousemove", "--window", self.window, px, py)
        time.sleep(0.1)

    def size(self):
        """The mode's size in cells: the window's minimum size."""
        return mode_size(self.x, self.window)

    def box(self):
        """(mode, box): the mode's size and where its picture is in the window."""
        return picture_box(self.x, self.window)

    def cell_pixel(self, x, y):
        """The window pixel at the centre of cell (x, y)'s block."""
        (mw, mh), (bx, by, bw, bh) = self.box()
        return bx + block_centre(x, bw, mw), by + block_centre(y, bh, mh)

    def raw_shot(self):
        """The window's pixels as they are."""
        return screenshot(self.x, self.window)

    def shot(self):
        """The mode's cells, each read at the centre of its block."""
        return cells_shot(self.x, self.window)

    def wait(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read()

    def quit(self):
        if self.proc.poll() is None:
            self.hold("Escape", 0.3)
        status = self.wait(5)
        if status is None:
            self.proc.kill()
            self.proc.wait()
        return status

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def held_repeating(app, key, seconds):
    """key held through the X server's test extension, which repeats it as a
    keyboard does (a key sent to the window alone is not repeated), after
    the window is given the focus."""
    app.xdo("windowfocus", "--sync", app.window)
    app.xdo("keydown", key)
    time.sleep(seconds)
    app.xdo("keyup", key)


def leave_title_and_setup(app, title_seconds=3.2):
    """Waits out the title, then leaves the setup dialog with its x key."""
    time.sleep(title_seconds)
    app.hold("x", 0.3)
    time.sleep(0.5)


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    fail("no %s for process %d" % (field, pid))


def open_files(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


@contextlib.contextmanager
def in_the_fire(kindrel):
    """(x, folder, app): the program under an X server of its own, in a
    folder of its own, past the title and the setup dialog; at the end it is
    killed if still running and its folder discarded."""
    with Xvfb() as x:
        folder = program_folder(os.path.abspath(kindrel))
        app = Kindrel(x, folder)
        try:
            app.find_window()
            leave_title_and_setup(app)
            yield x, folder, app
        finally:
            app.kill()
            discard(folder)
