"""The setup dialog of the real program: the first showing drawn at key
pixels of every row of the program's table (list_tables), no row over
another, both size alerts in order, a valid choice starting the fire at its
window size, and Esc leaving the setup as Exit does."""

import os
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, discard, fail, pcx_colours, program_folder,
                         setup_dialog_up, tables, until)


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


def extent(row):
    """(x, y, w, h) of what a row draws: a box or button to its far edge, a
    text as wide as its letters (centred on x for a heading), a radio button
    its mark and its label; None for the row that clears the screen."""
    letters = 8 * len(row.shown())
    if row.proc == "zov_clear_proc":
        return None
    if row.proc in ("zov_box_proc", "zov_shadow_box_proc", "zov_button_proc"):
        return row.x, row.y, row.w + 1, row.h + 1
    if row.proc == "zov_ctext_proc":
        return row.x - letters // 2, row.y, letters, 8
    if row.proc == "zov_text_proc":
        return row.x, row.y, letters, 8
    if row.proc == "zov_radio_proc":
        return row.x, row.y, 16 + letters, 8
    return row.x, row.y, row.w, row.h


def inside(a, b):
    return b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and \
        a[1] + a[3] <= b[1] + b[3]


def overlaps(rows):
    """Each pair of rows whose drawings meet, other than a frame or box and
    what it holds, as one line each."""
    drawn = [(r, extent(r)) for r in rows if extent(r)]
    found = []
    for i, (a, ea) in enumerate(drawn):
        for b, eb in drawn[i + 1:]:
            meet = ea[0] < eb[0] + eb[2] and eb[0] < ea[0] + ea[2] and \
                ea[1] < eb[1] + eb[3] and eb[1] < ea[1] + ea[3]
            if meet and not inside(ea, eb) and not inside(eb, ea):
                found.append("row %d (%s %r, %dx%d+%d+%d) meets row %d (%s %r, %dx%d+%d+%d)" %
                             (a.index, a.proc, a.text, ea[2], ea[3], ea[0], ea[1],
                              b.index, b.proc, b.text, eb[2], eb[3], eb[0], eb[1]))
    return found


def row_drawn(lk, row, chosen):
    """The pixels that show a row drawn where the table has it."""
    x, y, w, h, what = row.x, row.y, row.w, row.h, row.shown() or "row %d" % row.index
    letters = 8 * len(row.shown())
    if row.proc == "zov_button_proc":
        # raised: light top-left, dark elsewhere, face, its key letter underlined
        for px, py, colour, part in [(x, y, lk.hi, "top-left"),
                                     (x + w - 1, y, lk.hi, "top edge"),
                                     (x + w, y, lk.lo, "top-right"),
                                     (x, y + h, lk.lo, "bottom-left"),
                                     (x + w, y + h, lk.lo, "bottom-right"),
                                     (x + 1, y + 1, lk.bg, "face")]:
            lk.px(px, py, colour, "%s %s" % (what, part))
        tx, ty = x + (w - letters) // 2, y + (h - 8) // 2
        lk.ink(tx, ty, letters, 8, what + " label")
        key = row.text.index("&")
        if lk.count(tx + 8 * key, ty + 8, 8, 1, lk.fg) < 6:
            lk.errors.append("the %s of %s is not underlined" % (row.text[key + 1], what))
        lk.ink(tx, ty + 9, letters, 4, "below the %s label" % what, False)
    elif row.proc == "zov_shadow_box_proc":
        # a group frame: dark with light inside at the top left, light
        # outside at the bottom right
        for px, py, colour, part in [(x, y, lk.lo, "outer top-left"),
                                     (x + 1, y + 1, lk.hi, "inner top-left"),
                                     (x + w - 1, y + h - 1, lk.lo, "dark bottom-right"),
                                     (x + w, y + h, lk.hi, "light bottom-right"),
                                     (x + w, y, lk.bg, "top-right left out"),
                                     (x + w // 2, y + h - 5, lk.bg, "face")]:
            lk.px(px, py, colour, "frame at %d, %s" % (x, part))
    elif row.proc == "zov_box_proc":
        # sunken, behind a field
        for px, py, colour, part in [(x, y, lk.lo, "top-left"), (x + w, y, lk.hi, "top-right"),
                                     (x, y + h, lk.hi, "bottom-left"),
                                     (x + 1, y + 1, lk.bg, "face")]:
            lk.px(px, py, colour, "field box at %d, %s" % (y, part))
    elif row.proc == "zov_ctext_proc":
        # a heading: ink where its letters are, none just left and right
        ex, ey, ew, eh = extent(row)
        lk.ink(ex, ey, ew, eh, what)
        lk.ink(ex - 7, ey, 7, eh, "left of " + what, False)
        lk.ink(ex + ew, ey, 7, eh, "right of " + what, False)
    elif row.proc == "zov_text_proc":
        lk.ink(*extent(row), what)
    elif row.proc == "zov_radio_proc":
        # the light circle's top, the mark of the chosen one, the label
        mx, my = row.mark()
        lk.px(mx, y, lk.hi, what + " indicator")
        lk.px(mx, my, lk.fg if chosen else lk.bg, what + " mark")
        lk.ink(x + 16, y, 16, 8, what + " label")


def digits_of(label, k):
    """(x, y, w, h) of the k-th three-digit number in a radio button's label
    ("320x200": 320 is the 0th, 200 the 1st)."""
    return label.x + 16 + 32 * k, label.y, 24, 8


def field_text(field):
    return field.x, field.y, 24, 8


def first_showing(look, t):
    """Every row drawn where the table has it, none over another, 320x200
    and Fury chosen, 320 and 200 in the fields."""
    lk = look
    lk.errors += overlaps(t.rows)
    lk.px(2, 150, lk.bg, "cleared screen")
    lk.px(316, 196, lk.bg, "cleared screen")
    for row in t.rows:
        row_drawn(lk, row, row.text in ("320x200", "Fury"))
    # the fields hold 320 and 200: the digits of the 320x200 label
    label, width, height = t.row("320x200"), t.row("SETUP_WIDTH_EDIT"), t.row("SETUP_HEIGHT_EDIT")
    lk.same(field_text(width), digits_of(label, 0), "the width field does not show 320")
    lk.same(field_text(height), digits_of(label, 1), "the height field does not show 200")
    lk.px(width.x + 40, width.y + 4, lk.bg, "width field after its text")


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

    def click(self, which):
        """A click on a row of the table, by its text or named index."""
        self.app.click(*tables().cell(which))
        time.sleep(0.2)

    def retype(self, field, text):
        """Into a field, after what it holds."""
        self.click(field)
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
        discard(self.folder)


def layout_then_a_valid_choice(kindrel, x):
    s = Setup(kindrel, x)
    try:
        lk = s.dialog("at the first start")
        check(lk.img.width == 320, "the dialog's mode is 320 cells wide (%d)" % lk.img.width)
        t = tables()
        first_showing(lk, t)
        check(not lk.errors, "first showing: every row where it belongs and none over another, "
              "320x200 and Fury chosen, 320 and 200 typed%s" %
              "".join("\n  " + e for e in lk.errors))

        s.click("160x120")
        lk = s.look()
        lk.px(*t.row("160x120").mark(), lk.fg, "160x120 mark")
        lk.px(*t.row("320x200").mark(), lk.bg, "320x200 mark gone")
        check(not lk.errors, "a click on 160x120 moves the video-mode choice%s" %
              "".join("\n  " + e for e in lk.errors))
        s.click("SETUP_EXIT")
        s.both_alerts("Exit with 160x120, 320 and 200")

        s.retype("SETUP_WIDTH_EDIT", "160")
        s.retype("SETUP_HEIGHT_EDIT", "120")
        lk = s.look()
        label = t.row("160x120")
        lk.same(field_text(t.row("SETUP_WIDTH_EDIT")), digits_of(label, 0),
                "the width field does not show 160")
        lk.same(field_text(t.row("SETUP_HEIGHT_EDIT")), digits_of(label, 1),
                "the height field does not show 120")
        check(not lk.errors, "160 and 120 typed into the fields show there%s" %
              "".join("\n  " + e for e in lk.errors))
        s.click("SETUP_EXIT")
        check(s.fire_runs(160, 120),
              "160x120 with 160 and 120: the fire runs in a 160 x 120 window")
        s.quit_fire()
    finally:
        s.close()


def escape_as_exit(kindrel, x):
    s = Setup(kindrel, x)
    try:
        s.dialog("at the second start")
        s.click("160x120")
        s.press("Escape")
        s.both_alerts("Esc with 160x120, 320 and 200")
        s.click("320x200")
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
