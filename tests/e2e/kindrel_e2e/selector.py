"""The screen shot's file selector and its alerts: their words as the
program has them, a session that drives them by what the screen reads, and
a pick in the list, with the file it replaces."""

import os
import time

from .checks import check, fail
from .driver import Kindrel, leave_title_and_setup
from .pictures import read_picture
from .screen import read_text, shown_name, wait_screen

# The alerts of a screen shot, as the program words them.
QUESTION = "File exists. Overwrite?"
FAILED = "Could not save"
WHITE = (255, 255, 255)  # the file selector's backdrop


def is_picture_file(path):
    """Whether path holds a picture that reads as one."""
    try:
        read_picture(path)
        return True
    except Exception:
        return False


def pick_in_selector(session, shown, what, into=()):
    """F9, the folders of into (as the list shows them) opened with a double
    click one after the other, the file the list shows as shown clicked and
    OK pressed: the lines of the alert that follows, as session.after();
    what names the file in a failure."""
    lines = session.selector()
    for folder in into:
        lines = session.open_folder(folder, lambda lines: shown in lines)
    if shown not in lines:
        fail("no %s in the list: %s" % (what, lines))
    session.click_text(shown)
    session.click_text("OK")
    return session.after("OK on %s" % what)


def folder_files(folder):
    """{name: bytes} of the files in folder (bytes), its folders left out."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found[name] = f.read()
    return found


def check_pick_replaces(session, folder, name, what, into=()):
    """The file name (bytes) of folder (bytes) picked in the list, where it
    shows as shown_name(name), after the folders of into are opened: the
    overwrite question, and Overwrite makes that very file a picture and
    leaves every other file of the folder as it was; what names it in a
    failure."""
    before = folder_files(folder)
    lines = pick_in_selector(session, shown_name(name), what, into)
    check(lines and QUESTION in lines and shown_name(name) in " ".join(lines),
          "%s picked: the overwrite question, on its name (%s)" % (what, lines))
    after = session.answer("Overwrite")
    now = folder_files(folder)
    old, new = before.pop(name), now.pop(name, None)
    check(after is None and new != old and
          is_picture_file(os.fsdecode(os.path.join(folder, name))) and
          now == before,
          "%s picked: Overwrite replaces that very file with a picture and no other (%s)" %
          (what, after))


class Session:
    """The program running as uid in folder, with the font to read it by."""

    def __init__(self, x, folder, glyphs, uid=None, home=None, program="./kindrel", env=None):
        self.glyphs = glyphs
        self.app = Kindrel(x, folder, as_user=uid, env=dict(env or {}, HOME=home or folder),
                           program=program)
        self.app.find_window()
        leave_title_and_setup(self.app)

    def texts(self):
        return read_text(self.app.shot(), self.glyphs)

    def lines(self):
        return [t for t, _, _ in self.texts()]

    def click_text(self, text, double=False):
        """A click on the text the screen shows, read as text; double: a
        double click."""
        for t, x, y in self.texts():
            if t == text:
                cells = len(t) - 2 * t.count("\\x")  # a byte's box reads as "\\xN" and N
                (self.app.double_click if double else self.app.click)(x + 4 * cells, y + 4)
                return
        fail("no %r on the screen: %s" % (text, self.lines()))

    def open_folder(self, entry, opened):
        """A double click on the list's entry, tried again (up to three
        times) while the entry is still listed and opened(lines) is not
        true within three seconds, as a double click on a loaded machine can
        come as two clicks: the lines then."""
        for _ in range(3):
            self.click_text(entry, double=True)
            end = time.time() + 3
            while time.time() < end:
                lines = self.lines()
                if opened(lines):
                    return lines
                time.sleep(0.1)
            if entry not in lines:
                break
        return lines

    def selector(self):
        """F9, and the selector's lines once it is up."""
        self.app.hold("F9", 0.15)
        wait_screen(self.app, "file selector", lambda s: s[0, 0] == WHITE)
        time.sleep(0.3)
        return self.lines()

    def after(self, what, gone=None):
        """The lines of the alert that follows, when one says "Could not
        save" or asks, or None once the fire is back without one; a screen
        that reads as gone (the alert answered) is not it yet."""
        end = time.time() + 5
        while time.time() < end:
            if self.app.proc.poll() is not None:
                fail("kindrel ended after %s: %s" % (what, self.app.stderr()[-2000:]))
            img = self.app.shot()
            if img[0, 0] != WHITE:
                time.sleep(0.2)
                return None
            lines = [t for t, _, _ in read_text(img, self.glyphs)]
            if lines != gone and (FAILED in lines or QUESTION in lines):
                time.sleep(0.2)
                return self.lines()
            time.sleep(0.1)
        fail("neither an alert nor the fire after %s: %s" % (what, self.lines()))

    def shoot(self, typed, erase=False, ok=False):
        """F9, the name typed after the folder offered (or in place of it),
        then Return or OK; what follows, as after()."""
        self.selector()
        if erase:
            self.app.xdo("key", "--window", self.app.window, "--repeat", 300, "--delay", 5,
                         "BackSpace")
        if typed:
            self.app.type_quickly(typed)
        time.sleep(0.2)
        if ok:
            self.click_text("OK")
        else:
            self.app.hold("Return", 0.15)
        return self.after(repr(typed))

    def answer(self, how):
        """Return, Escape, or a click on a button by its text; what follows,
        as after()."""
        gone = self.lines()
        if how in ("Return", "Escape"):
            self.app.hold(how, 0.15)
        else:
            self.click_text(how)
        return self.after(how, gone)
