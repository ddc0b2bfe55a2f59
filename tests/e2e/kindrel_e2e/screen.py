"""Reading the screen as a user does: a window's pixels through xwd, the
mode's cells at their blocks' centres, the text shown in the library's
built-in font, and waits for a look to pass."""

import subprocess
import time

from .build import run_tool, use_program
from .checks import fail, until
from .geometry import block_centre, picture_box
from .listing import tables
from .pictures import Image, parse_xwd


def screenshot(x, window):
    """The window's pixels; looked at again when the server answered with no
    picture of the window's own format (a window being remapped)."""
    for _ in range(20):
        data = subprocess.run(["xwd", "-silent", "-id", str(window)], env=x.env,
                              capture_output=True, check=True, timeout=30).stdout
        img = parse_xwd(data)
        if img:
            return img
        time.sleep(0.1)
    fail("no picture of window %s in the expected format" % window)


def cells_of(img, cells_w, cells_h, box):
    """The cells of a mode read from a window picture, at their blocks' centres."""
    bx, by, bw, bh = box
    xs = [bx + block_centre(c, bw, cells_w) for c in range(cells_w)]
    ys = [by + block_centre(r, bh, cells_h) for r in range(cells_h)]
    return Image(cells_w, cells_h, [img[x, y] for y in ys for x in xs])


def cells_shot(x, window):
    """The mode's cells on a window, each read at the centre of its block. In
    the middle of a mode set the window may not have the size its picture is
    placed for yet: the look is taken again."""
    for _ in range(30):
        (mw, mh), box = picture_box(x, window)
        img = screenshot(x, window)
        if box[0] + box[2] <= img.width and box[1] + box[3] <= img.height:
            return cells_of(img, mw, mh, box)
        time.sleep(0.1)
    fail("the window's picture never had the size of its box %s" % (box,))


def font_glyphs(kindrel):
    """The program's font as {eight row bytes: text}, printed by the
    font_glyphs tool of the build: a character for each letter, and for a
    byte of a name that is not UTF-8, shown as its hex digits in a box of
    two cells, "\\x" and its first digit for the left cell, its second for
    the right, so that the name reads as Python's backslashreplace spells
    it (shown_name)."""
    use_program(kindrel)
    out = run_tool("font_glyphs")
    glyphs = {}
    for line in out.splitlines():
        if line.startswith("b "):
            byte, *rows = map(int, line.split()[1:])
            glyphs.setdefault(tuple(rows[:8]), "\\x%x" % (byte >> 4))
            glyphs.setdefault(tuple(rows[8:]), "%x" % (byte & 15))
            continue
        code, *rows = map(int, line.split())
        glyphs.setdefault(tuple(rows), chr(code))
    return glyphs


def shown_name(name):
    """A name's bytes as read_text reads them off the screen: UTF-8 as its
    letters, any other byte as \\x and its two hex digits."""
    return name.decode("utf-8", "backslashreplace")


def read_text(img, glyphs):
    """The runs of text that img shows in the built-in font, dark on light, as
    (text, x, y) of their top-left corners, top to bottom: what a user reads."""
    ink = []
    for y in range(img.height):
        row = 0
        for x in range(img.width):
            if sum(img[x, y]) < 384:
                row |= 1 << x
        ink.append(row)

    def glyph(x, y):
        return glyphs.get(tuple((ink[y + k] >> x) & 0xFF for k in range(8)))

    found = []
    y = 0
    while y <= img.height - 8:
        x, line = 0, False
        while x <= img.width - 8:
            if glyph(x, y) in (None, " "):
                x += 1
                continue
            start, text = x, ""
            while x <= img.width - 8 and glyph(x, y) is not None:
                text += glyph(x, y)
                x += 8
            if len(text.strip()) >= 2 and set(text) - {"_", " "}:  # not a frame's edge
                found.append((text.strip(), start, y))
                line = True
            else:
                x = start + 1
        y += 8 if line else 1
    return found


# The setup dialog's face as the screen shows it: the backdrop's colour 7.
GREY = (170, 170, 170)


def dialog_shown(img):
    """In the dialog's own 320 by 200 mode, the grey face in the screen's
    middle, between the group frames, and Exit's."""
    return img.width == 320 and img[img.width // 2, img.height // 2] == GREY and \
        exit_face(img) == GREY


def exit_face(img):
    return img[tables().cell("SETUP_EXIT")]


def alert_shown(img):
    """An alert over the dialog: it covers the screen's middle."""
    return img[img.width // 2, img.height // 2] != GREY


def setup_dialog_up(img, colours):
    """The setup dialog is up when its frames are, in colours (palette.pcx's
    as the screen shows them): the Exit button, the first group frame's
    dark corner and the last one's light corner, the backdrop left of Exit."""
    bg, lo, hi = colours[7], colours[8], colours[15]
    t = tables()
    e = t.row("SETUP_EXIT")
    frames = [r for r in t.rows if r.proc == "zov_shadow_box_proc"]
    first, last = frames[0], frames[-1]
    return img.width == 320 and img[e.x, e.y] == hi and img[e.x + e.w, e.y + e.h] == lo and \
        img[first.x, first.y] == lo and img[last.x + last.w, last.y + last.h] == hi and \
        img[2, e.y - 20] == bg


def screen_shows(app, what, test, timeout=5):
    """True once a screenshot passes test, False when none does within
    timeout seconds; the program must stay alive meanwhile."""
    def look():
        if app.proc.poll() is not None:
            fail("kindrel ended (status %s) waiting for the %s: %s" %
                 (app.proc.returncode, what, app.stderr()[-2000:]))
        return test(app.shot())
    return bool(until(look, timeout, 0.05))


def wait_screen(app, what, test, timeout=5):
    """Waits until a screenshot passes test; the program must stay alive."""
    if not screen_shows(app, what, test, timeout):
        fail("no %s within %s s" % (what, timeout))
