"""The setup dialog of the real program: the layout of the first showing at
key pixels of every row, both size alerts in order, a valid choice starting
the fire at its window size, and Esc leaving the setup as Exit does."""

import os
import shutil
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, fail, pcx_colours, program_folder,
                         setup_dialog_up, until)

EXIT = (160, 180)
MODE_160 = (25, 54)
MODE_320 = (25, 69)
WIDTH_Y, HEIGHT_Y = 53, 68  # the rows of the two fields


class Look:
    """A screenshot of the dialog's cells with the backdrop's colours: text
    and marks (fg), faces (bg), dark and light edges (lo, hi). Differences
    from what is expected gather in errors, so one look reports them all."""

    def __init__(self, img, colours):
        self.img = img
        self.fg, self.bg, self.lo, self.hi = (colours[i] for i in (0, 7, 8, 15))
        self.errors = []

    def cells(self, x, y, w, h):
        return [self.img[i, j] for j in range(y, y + h) for i in range(x, x + w)]

    def count(self, x, y, w, h, colour):
        return self.cells(x, y, w, h).count(colour)

    def px(self, x, y, colour, what):
        got = self.img[x, y]
        if got != colour:
            self.errors.append("(%d, %d) is %s, expected %s: %s" % (x, y, got, colour, what))

    def ink(self, x, y, w, h, what, wanted=True):
        """Some text pixels in the rectangle (none when wanted is False)."""
        if (self.count(x, y, w, h, self.fg) > 0) != wanted:
            self.errors.append("%s in %dx%d+%d+%d: %s" %
                               ("no text" if wanted else "text", w, h, x, y, what))

    def same(self, a, b, what):
        """Two rectangles x y w h with the same pixels: a field's text against
        the same digits in a label."""
        if self.cells(*a) != self.cells(*b):
            self.errors.append(what)

    def alert_width(self):
        """The widest run of alert-box black through column 160 in rows 60 to
        139: the inner width of an alert box, which follows its longest line."""
        best = 0
        for y in range(60, 140):
            if self.img[160, y] != self.fg:
                continue
            a = b = 160
            while a > 0 and self.img[a - 1, y] == self.fg:
                a -= 1
            while b < 319 and self.img[b + 1, y] == self.fg:
                b += 1
            best = max(best, b - a + 1)
        return best


def first_showing(look):
    lk = look
    lk.px(2, 150, lk.bg, "cleared screen")
    lk.px(316, 196, lk.bg, "cleared screen")
    # Exit, raised: light top-left, dark elsewhere, face, its x underlined
    for x, y, colour, what in [(140, 170, lk.hi, "Exit top-left"),
                               (179, 170, lk.hi, "Exit top edge"),
                               (180, 170, lk.lo, "Exit top-right"),
                               (140, 190, lk.lo, "Exit bottom-left"),
                               (180, 190, lk.lo, "Exit bottom-right"),
                               (141, 171, lk.bg, "Exit face")]:
        lk.px(x, y, colour, what)
    lk.ink(144, 176, 32, 8, "Exit label")
    if lk.count(152, 184, 8, 1, lk.fg) < 6:
        lk.errors.append("the x of Exit is not underlined")
    lk.ink(144, 185, 32, 4, "below the Exit label", False)
    # the group frames: dark with light inside at the top left, light outside
    # at the bottom right
    for x in (10, 170):
        lk.px(x, 30, lk.lo, "frame at %d, outer top-left" % x)
        lk.px(x + 1, 31, lk.hi, "frame at %d, inner top-left" % x)
        lk.px(x + 139, 129, lk.lo, "frame at %d, dark bottom-right" % x)
        lk.px(x + 140, 130, lk.hi, "frame at %d, light bottom-right" % x)
        lk.px(x + 140, 30, lk.bg, "frame at %d, top-right left out" % x)
        lk.px(x + 70, 125, lk.bg, "frame at %d, face" % x)
    # headings centred on their x, the title, the field labels: ink inside,
    # none just left and right of them
    for x, y, w, what, left, right in [(40, 35, 80, "VIDEO MODE", 10, 10),
                                       (180, 35, 120, "VORN RESOLUTION", 7, 8),
                                       (212, 80, 56, "PALETTE", 12, 12),
                                       (92, 1, 136, "the title", 12, 12)]:
        lk.ink(x, y, w, 8, what)
        lk.ink(x - left, y, left, 8, "left of " + what, False)
        lk.ink(x + w, y, right, 8, "right of " + what, False)
    lk.ink(180, 50, 48, 8, "Width:")
    lk.ink(180, 65, 56, 8, "Height:")
    # the sunken boxes behind the fields
    for y in (48, 63):
        lk.px(238, y, lk.lo, "field box at %d, top-left" % y)
        lk.px(300, y, lk.hi, "field box at %d, top-right" % y)
        lk.px(238, y + 11, lk.hi, "field box at %d, bottom-left" % y)
        lk.px(239, y + 1, lk.bg, "field box at %d, face" % y)
    # the fields hold 320 and 200: the digits of the 320x200 label
    lk.same((240, 50, 24, 8), (36, 65, 24, 8), "the width field does not show 320")
    lk.same((240, 65, 24, 8), (68, 65, 24, 8), "the height field does not show 200")
    lk.px(280, 54, lk.bg, "width field after its text")
    # radio buttons: the light circle's top, the mark of the chosen one, the label
    for x, y, chosen, label in [(20, 50, False, "160x120"), (20, 65, True, "320x200"),
                                (20, 80, False, "320x240"), (20, 95, False, "320x400"),
                                (20, 110, False, "640x480"), (180, 95, True, "Fury"),
                                (180, 110, False, "Toxic"), (240, 95, False, "Ice"),
                                (240, 110, False, "Groovy")]:
        lk.px(x + 4, y, lk.hi, label + " indicator")
        lk.px(x + 4, y + 4, lk.fg if chosen else lk.bg, label + " mark")
        lk.ink(x + 16, y, 16, 8, label + " label")


class Setup:
    """The program at its setup dialog, as a user drives it."""

    def __init__(self, kindrel, x):
        self.folder = program_folder(kindrel)
        self.colours = pcx_colours(os.path.join(self.folder, "palette.pcx"))
        self.app = Kindrel(x, self.folder)
        self.app.find_window()

    def look(self):
        self.app.park_pointer()
        time.sleep(0.3)
        return Look(self.app.shot(), self.colours)

    def wait(self, seconds, test):
        """The first look that passes test within seconds, else None; the
        program must stay alive."""
        def passing():
            if self.app.proc.poll() is not None:
                fail("kindrel ended early (status %s): %s" %
                     (self.app.proc.returncode, self.app.stderr()))
            lk = self.look()
            return lk if test(lk) else None
        return until(passing, seconds, 0.25)

    def dialog(self, what):
        lk = self.wait(20, lambda lk: setup_dialog_up(lk.img, self.colours))
        if not lk:
            fail("the setup dialog did not appear " + what)
        return lk

    def press(self, key, seconds=0.15):
        self.app.hold(key, seconds)
        time.sleep(0.15)

    def click(self, cell):
        self.app.click(*cell)
        time.sleep(0.2)

    def retype(self, y, text):
        """Into the field on row y, after what it holds."""
        self.click((285, y))
        for _ in range(3):
            self.press("BackSpace")
        for ch in text:
            self.press(ch)

    def both_alerts(self, what):
        """"Invalid width" then "Invalid height", each answered with Return,
        then the dialog again: the height alert's box is 8 pixels wider, as
        its text is one character longer."""
        first = self.wait(5, lambda lk: lk.alert_width() > 100)
        check(first, "%s: an alert after leaving the dialog" % what)
        self.press("Return")
        width = first.alert_width()
        second = self.wait(5, lambda lk: lk.alert_width() > 100 and lk.alert_width() != width)
        check(second, "%s: a second alert of another width after the first (%d pixels)" %
              (what, width))
        check(second.alert_width() - width == 8,
              "%s: alerts %d then %d pixels wide, the width's then the height's (8 wider)" %
              (what, width, second.alert_width()))
        self.press("Return")
        again = self.wait(5, lambda lk: lk.alert_width() == 0 and
                          setup_dialog_up(lk.img, self.colours))
        check(again, "%s: the dialog comes back after the alerts" % what)

    def fire_runs(self, width, height):
        """The fire in a mode of width by height: its picture moves and is no
        longer the dialog's grey."""
        def burning():
            if not self.app.mode_window(width, height, 0.5):
                return False
            a = self.look()
            time.sleep(0.3)
            b = self.look()
            return a.count(0, 0, width, height, a.bg) < width * height // 2 and \
                a.cells(0, 0, width, height) != b.cells(0, 0, width, height)
        return until(burning, 10, 0.25)

    def quit_fire(self):
        self.press("Escape")
        status = self.app.wait(5)
        check(status == 0, "Esc ends the fire with status 0 (got %s)" % status)

    def close(self):
        self.app.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


def layout_then_a_valid_choice(kindrel, x):
    s = Setup(kindrel, x)
    try:
        lk = s.dialog("at the first start")
        check(lk.img.width == 320, "the dialog's mode is 320 cells wide (%d)" % lk.img.width)
        first_showing(lk)
        check(not lk.errors, "first showing: every row where it belongs, 320x200 and Fury "
              "chosen, 320 and 200 typed%s" % "".join("\n  " + e for e in lk.errors))

        s.click(MODE_160)
        lk = s.look()
        lk.px(24, 54, lk.fg, "160x120 mark")
        lk.px(24, 69, lk.bg, "320x200 mark gone")
        check(not lk.errors, "a click on 160x120 moves the video-mode choice%s" %
              "".join("\n  " + e for e in lk.errors))
        s.click(EXIT)
        s.both_alerts("Exit with 160x120, 320 and 200")

        s.retype(WIDTH_Y, "160")
        s.retype(HEIGHT_Y, "120")
        lk = s.look()
        lk.same((240, 50, 24, 8), (36, 50, 24, 8), "the width field does not show 160")
        lk.same((240, 65, 24, 8), (68, 50, 24, 8), "the height field does not show 120")
        check(not lk.errors, "160 and 120 typed into the fields show there%s" %
              "".join("\n  " + e for e in lk.errors))
        s.click(EXIT)
        check(s.fire_runs(160, 120),
              "160x120 with 160 and 120: the fire runs in a 160 x 120 window")
        s.quit_fire()
    finally:
        s.close()


def escape_as_exit(kindrel, x):
    s = Setup(kindrel, x)
    try:
        s.dialog("at the second start")
        s.click(MODE_160)
        s.press("Escape")
        s.both_alerts("Esc with 160x120, 320 and 200")
        s.click(MODE_320)
        # held longer than a tap: the frame loop must not take it for its own Esc
        s.press("Escape", 0.6)
        check(s.fire_runs(320, 200),
              "Esc with 320x200, 320 and 200: the fire runs in a 320 x 200 window")
        s.quit_fire()
    finally:
        s.close()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        layout_then_a_valid_choice(kindrel, x)
        escape_as_exit(kindrel, x)


if __name__ == "__main__":
    main()
