"""The dialogs as a quick user meets them: the setup dialog looks the same
wherever the pointer was as it opened; keys typed fast land in order, in the
control that had the focus, before a click that follows them; keys typed
before an alert showed do not answer it; and Return answers every alert
after the pointer moved."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, alert_shown, check, dialog_shown, fail, font_glyphs,
                         program_folder, screen_shows, tables, wait_screen)
from test_dialog_input import differing_box
from test_shot_files import FAILED, QUESTION, Session

BLACK = (0, 0, 0)


def over(which, dx, dy):
    """A cell where the pointer rests, dx, dy from a row of the dialog."""
    row = tables().row(which)
    return row.x + dx, row.y + dy


def moved_away(app):
    """The pointer over a frame line, over text, then off the picture."""
    frame = next(r for r in tables().rows if r.proc == "zov_shadow_box_proc")
    for cell in ((frame.x, frame.y + 40), over("Height:", 5, 1)):
        app.point(*cell)
        time.sleep(0.15)
    app.park_pointer()
    time.sleep(0.3)


def same_dialog(app, reference, what):
    box = differing_box(reference, app.shot())
    check(box is None, "%s looks as the dialog opened with the pointer away (differs in %s)" %
          (what, box))


def pointer_over_text(kindrel, x):
    plain = Kindrel(x, program_folder(kindrel))
    try:
        plain.find_window()
        wait_screen(plain, "setup dialog", dialog_shown, 10)
        time.sleep(0.3)
        reference = plain.shot()
        plain.quit()
    finally:
        plain.kill()

    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        # the title is up: the dialog opens under it, over VIDEO MODE
        app.point(*over("VIDEO MODE", -30, -9))
        check(not dialog_shown(app.shot()), "the pointer is over VIDEO MODE before the dialog opens")
        wait_screen(app, "setup dialog", dialog_shown, 10)
        time.sleep(0.3)
        moved_away(app)
        same_dialog(app, reference, "the first dialog, opened with the pointer over VIDEO MODE,")
        app.hold("x", 0.2)
        time.sleep(0.8)
        app.point(*over("Width:", 20, 9))
        app.hold("F10", 0.2)
        wait_screen(app, "setup dialog after F10", dialog_shown, 10)
        time.sleep(0.3)
        moved_away(app)
        same_dialog(app, reference, "the F10 dialog, opened with the pointer over Width:,")
        app.quit()
    finally:
        app.kill()


def fire_reaches(img, x0, x1, y0, y1):
    return any(img[x, y] != BLACK for y in range(y0, y1) for x in range(x0, x1, 3))


def keys_at_once(kindrel, app, *keys):
    """Keys that reach the program together, in one write of the X server."""
    tool = os.path.join(os.path.dirname(kindrel), os.pardir, "tests", "send_keys")
    subprocess.run([tool, app.window] + list(keys), env=app.x.env, check=True, timeout=30)


def fast_keys(app, *keys, delay=12):
    app.xdo("key", "--window", app.window, "--delay", delay, *keys)


CLEAR = ["BackSpace"] * 4 + ["Delete"] * 4


def keys_then_click(app, keys, cell, delay):
    """Keys at delay ms each, then a click on cell: 0.1 s after the last key,
    or with delay 0 in the same burst, the pointer moved there with the
    button down, before the program can have looked at the keys."""
    px, py = app.cell_pixel(*cell)
    move = ["mousemove", "--window", app.window, px, py, "mousedown", 1]
    if delay:
        fast_keys(app, *keys, delay=delay)
        time.sleep(0.1)
        app.xdo(*move)
    else:
        app.xdo("key", "--window", app.window, "--delay", 0, *(keys + move))
    time.sleep(0.1)
    app.xdo("mouseup", 1)
    time.sleep(0.1)
    app.park_pointer()


def typed_then_clicked(kindrel, x, delays=(12, 12, 12, 0, 0, 0)):
    """Rounds of typing "640" into Width and "480" into Height, with a click
    on Height between them and one on Exit after."""
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        wait_screen(app, "setup dialog", dialog_shown, 10)
        app.click_row("640x480")
        for r, delay in enumerate(delays):
            if r:
                app.hold("F10", 0.2)
                wait_screen(app, "setup dialog after F10", dialog_shown, 10)
            t = tables()
            app.click(*t.row("SETUP_WIDTH_EDIT").centre())
            app.point(*t.row("SETUP_WIDTH_EDIT").centre())  # the focus follows the pointer
            keys_then_click(app, CLEAR + ["6", "4", "0"], t.row("SETUP_HEIGHT_EDIT").centre(),
                            delay)
            keys_then_click(app, CLEAR + ["4", "8", "0"], t.cell("SETUP_EXIT"), delay)
            pace = "at %d ms a key, the click 0.1 s after" % delay if delay else \
                "in one burst with the click"
            fire = screen_shows(app, "640 by 480 fire after typing %s (round %d)" % (pace, r + 1),
                                lambda s: s.width == 640 and fire_reaches(s, 560, 632, 440, 478)
                                and fire_reaches(s, 0, 60, 440, 478), 10)
            check(fire, "round %d: 640 and 480 typed %s give a fire 640 wide down to row 478 "
                  "of 480" % (r + 1, pace))
        app.quit()
    finally:
        app.kill()


def return_in_size_alerts(kindrel, x):
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        wait_screen(app, "setup dialog", dialog_shown, 10)
        app.click_row("160x120")  # both 320 and 200 are too big for it
        app.click_row("SETUP_EXIT")
        for which in ("width", "height"):
            wait_screen(app, "%s alert" % which, alert_shown, 5)
            before = app.shot()
            app.point(160, 100)
            app.point(100, 80)
            time.sleep(0.2)
            app.hold("Return", 0.15)
            time.sleep(0.5)
            check(differing_box(before, app.shot()) is not None,
                  "Return after a pointer move answers the %s alert" % which)
        wait_screen(app, "dialog again", dialog_shown, 5)
        app.hold("Escape", 0.2)
        app.quit()
    finally:
        app.kill()


def shot_alerts(kindrel, x, glyphs):
    folder = program_folder(kindrel)
    old = os.path.join(folder, "old.pcx")
    with open(old, "wb") as f:
        f.write(b"not a picture, but kept")
    s = Session(x, folder, glyphs)
    app = s.app
    try:
        for name, title in (("old.pcx", QUESTION), ("gone/new.pcx", FAILED)):
            s.selector()
            app.type_quickly(name)
            time.sleep(0.2)
            # the second Return is typed before the alert that the first brings
            keys_at_once(kindrel, app, "Return", "Return")
            lines = s.after("Return Return after %s" % name)
            check(lines is not None and title in lines,
                  "a Return typed before \"%s\" showed does not answer it" % title)
            for cell in ((160, 100), (60, 60)):
                app.point(*cell)
                time.sleep(0.15)
            check(s.answer("Return") is None,
                  "Return after a pointer move answers \"%s\"" % title)
        check(open(old, "rb").read() == b"not a picture, but kept",
              "the overwrite question answered with Return keeps the file")
        app.quit()
    finally:
        app.kill()


PARTS = {
    "pointer": lambda kindrel, x, glyphs: pointer_over_text(kindrel, x),
    "typing": lambda kindrel, x, glyphs: typed_then_clicked(kindrel, x),
    "size_alerts": lambda kindrel, x, glyphs: return_in_size_alerts(kindrel, x),
    "shot_alerts": shot_alerts,
}


def main():
    """The program, then the parts to run (all of them when none is named)."""
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    with Xvfb() as x:
        for part in sys.argv[2:] or list(PARTS):
            PARTS[part](kindrel, x, glyphs)


if __name__ == "__main__":
    main()
