"""The picture scaled at 4:3 on screens of three shapes: on 1600x1200, 5 by 6
pixels a cell, every block one colour, which gives the cells as drawn; on
1024x768 and 1280x1024 (letterboxed) the box where it belongs and every cell
of the dialog's first showing, read at its block's centre, the same. Then,
on 1280x1024: clicks at scaled places, Alt+Enter to a window and back, a
resized window, the choice kept across a mode set, F9's cells and the
window's class."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (GREY, Kindrel, Xvfb, check, dialog_shown, fit, program_folder,
                         read_picture, tables, until, wait_screen)

BLACK = (0, 0, 0)


def black_outside(img, box):
    """Every pixel of the window outside the box is black."""
    bx, by, bw, bh = box
    return all(img[x, y] == BLACK for y in range(img.height) for x in range(img.width)
               if not (bx <= x < bx + bw and by <= y < by + bh))


def first_showing(app):
    wait_screen(app, "setup dialog", dialog_shown, 15)
    time.sleep(0.3)
    return app.raw_shot(), app.shot()


def alt_enter(app):
    app.xdo("keydown", "--window", app.window, "Alt_L")
    app.xdo("keydown", "--window", app.window, "Return")
    time.sleep(0.2)
    app.xdo("keyup", "--window", app.window, "Return")
    app.xdo("keyup", "--window", app.window, "Alt_L")
    time.sleep(0.6)


def fire_moves(app):
    a = app.shot()
    time.sleep(0.3)
    b = app.shot()
    return a.pixels != b.pixels and GREY not in a.colours()


def reference(kindrel):
    """The dialog's cells from 1600x1200, where each is a block of 5 by 6."""
    with Xvfb("1600x1200x24") as x:
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            raw, cells = first_showing(app)
            check(app.window_size() == (1600, 1200), "1600x1200: the window is the whole screen")
            solid = all(len({raw[5 * cx + i, 6 * cy + j] for i in range(5) for j in range(6)}) == 1
                        for cy in range(200) for cx in range(320))
            check(solid, "1600x1200: every cell a solid block of 5 by 6 pixels")
            return cells
        finally:
            app.kill()


def same_cells(screen, want, kindrel):
    with Xvfb(screen + "x24") as x:
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            raw, cells = first_showing(app)
            area = tuple(int(v) for v in screen.split("x"))
            check(app.window_size() == area, "%s: the window is the whole screen" % screen)
            box = fit(320, 200, *area)
            check(black_outside(raw, box) and raw[box[0], box[1]] != BLACK,
                  "%s: the picture fills the box %s, black around it" % (screen, box))
            diff = [(i % 320, i // 320) for i, (a, b) in enumerate(zip(cells.pixels, want.pixels))
                    if a != b]
            check(not diff, "%s: every cell has its colour unscaled (%d differ, first %s)"
                  % (screen, len(diff), diff[:3]))
        finally:
            app.kill()


def interactions(kindrel):
    with Xvfb("1280x1024x24") as x:
        folder = program_folder(kindrel)
        app = Kindrel(x, folder)
        try:
            app.find_window()
            _raw, before = first_showing(app)
            t = tables()
            app.click_row("160x120")
            app.click_row("Ice")
            after = app.shot()
            for chosen, was in (("160x120", "320x200"), ("Ice", "Fury")):
                new, old = t.row(chosen).mark(), t.row(was).mark()
                check(before[new] != BLACK and after[new] == BLACK and
                      before[old] == BLACK and after[old] != BLACK,
                      "a click at the scaled place of \"%s\" selects it" % chosen)
            for field, text in (("SETUP_WIDTH_EDIT", "160"), ("SETUP_HEIGHT_EDIT", "120")):
                app.click_row(field)
                app.xdo("key", "--window", app.window, "--delay", "40", "End", "BackSpace",
                        "BackSpace", "BackSpace", *list(text))
            app.click_row("SETUP_EXIT")
            check(until(lambda: app.size() == (160, 120)),
                  "a click on Exit starts the fire in its 160x120 mode")
            check(until(lambda: fire_moves(app)), "the fire burns")
            raw = app.raw_shot()
            check(black_outside(raw, (0, 32, 1280, 960)),
                  "160x120 on 1280x1024: 8 pixels a cell, letterboxed")

            props = subprocess.run(["xprop", "-id", app.window, "WM_CLASS", "WM_NAME"],
                                   env=x.env, capture_output=True, text=True).stdout.split("\n")
            check(props[0].endswith('= "kindrel", "Kindrel"') and props[1].endswith('= "Kindrel"'),
                  "the window's class is \"kindrel\", \"Kindrel\", its title \"Kindrel\"")

            alt_enter(app)
            check(until(lambda: app.window_size() == (960, 720)),
                  "Alt+Enter: a window of 6 times 160x120, within 80%% of the screen (%dx%d)"
                  % app.window_size())
            check(fire_moves(app) and black_outside(app.raw_shot(), (0, 0, 960, 720)),
                  "the fire goes on, filling the window")
            app.xdo("windowsize", app.window, 700, 300)
            box = fit(160, 120, 700, 300)
            check(box == (150, 0, 400, 300) and
                  until(lambda: black_outside(app.raw_shot(), box)),
                  "a window resized to 700x300 shows the picture re-fitted in %s" % (box,))
            check(fire_moves(app), "the fire goes on in the resized window")

            app.hold("F10", 0.15)
            check(until(lambda: app.size() == (320, 200) and
                           app.window_size() == (700, 300)),
                  "F10 in a window: the dialog in the window as resized (%dx%d)"
                  % app.window_size())
            until(lambda: dialog_shown(app.shot()))  # keys before it are dropped
            app.hold("Escape", 0.15)
            check(until(lambda: app.size() == (160, 120) and
                           app.window_size() == (700, 300)),
                  "after the dialog the fire is in the same window again")
            alt_enter(app)
            check(until(lambda: app.window_size() == (1280, 1024)),
                  "Alt+Enter again: full screen")

            app.hold("F9", 0.15)
            check(until(lambda: app.size() == (320, 200)),
                  "F9 opens the file selector, full screen")
            time.sleep(0.5)
            app.type_text("scaled.pcx")
            app.hold("Return", 0.15)
            path = os.path.join(folder, "scaled.pcx")
            check(until(lambda: os.path.exists(path)), "F9 writes the file")
            time.sleep(0.3)
            w, h, _cells, _pal = read_picture(path)
            check((w, h) == (160, 120), "the screen shot holds the fire's own 160x120 cells"
                  " (got %dx%d)" % (w, h))
            check(until(lambda: app.size() == (160, 120) and
                           app.window_size() == (1280, 1024)) and fire_moves(app),
                  "the fire goes on full screen")
            check(app.quit() == 0, "Esc ends it with status 0")
        finally:
            app.kill()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    want = reference(kindrel)
    for screen in ("1024x768", "1280x1024"):
        same_cells(screen, want, kindrel)
    interactions(kindrel)


if __name__ == "__main__":
    main()
