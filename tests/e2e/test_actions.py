"""The frame-loop actions on the real program: screen shots through the file
selector in three formats, Cancel, a failed save, an existing name, the setup
dialog again at 640x480, the sprite and the particles."""

import os
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, leave_title_and_setup, palette_colours,
                         program_folder, read_picture, tables)


def screen_shot(app, name, *answer):
    """F9, the name typed after the folder the selector offers, Return; then,
    if given, the keys that answer the alert."""
    app.hold("F9", 0.15)
    time.sleep(0.8)
    selector = app.shot()
    app.type_text(name)
    app.hold("Return", 0.15)
    time.sleep(0.6)
    alert = None
    if answer:
        alert = app.shot()
        for key in answer:
            app.hold(key, 0.15)
            time.sleep(0.3)
        time.sleep(0.3)
    time.sleep(0.4)
    return selector, alert


def hot_cells(img, x0, y0, x1, y1):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(img[x, y]) > 150)


# The straight rise: each cell one row up a frame, 4 cooler, never below 0.
RISE_COOLING = 4


def stamped(sprite, stamps):
    """The columns of the sprite in the buffer right after the last of
    stamps frames with F11 held, over a buffer black before the first, each
    frame the straight rise and then the sprite, whose colour 0 lets the
    buffer show through: {(x, y): heat}, x and y from the sprite's corner."""
    w, h, cells = sprite
    heat = {}
    for _ in range(stamps):
        heat = {(x, y - 1): v - RISE_COOLING for (x, y), v in heat.items() if v > RISE_COOLING}
        for y in range(h):
            for x in range(w):
                if cells[y * w + x]:
                    heat[x, y] = cells[y * w + x]
    return heat


def stamp_seen(img, sprite, corner, colours, rows):
    """(stamps, risen) when the top rows of img are, cell for cell, the
    sprite stamped at corner that many frames running and then risen that
    many rows with the straight rise, over black, else None."""
    w = sprite[0]
    black = colours[0]
    if any(img[x, y] != black for y in range(rows) for x in range(img.width - 1)
           if not corner <= x < corner + w):
        return None  # something outside the sprite's columns
    strip = [[img[corner + x, y] for x in range(w)] for y in range(rows)]
    for stamps in range(1, 12):
        heat = stamped(sprite, stamps)
        for risen in range(0, 60):
            want = [[black] * w for _ in range(rows)]
            for (x, y), v in heat.items():
                v -= RISE_COOLING * risen
                y += corner - risen
                if v > 0 and 0 <= y < rows:
                    want[y][x] = colours[v]
            if want == strip:
                return stamps, risen
    return None


def listing(folder):
    return sorted(n for n in os.listdir(folder) if n != "stderr.txt")


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        folder = program_folder(kindrel)
        app = Kindrel(x, folder)
        try:
            app.find_window()
            leave_title_and_setup(app)
            app.hold("2")
            toxic = palette_colours(os.path.join(folder, tables().palette(2).datafile))
            fire_cells = set(toxic)
            files = listing(folder)

            for name in ("shot.pcx", "shot.bmp", "shot.tga"):
                screen_shot(app, name)
                path = os.path.join(folder, name)
                check(os.path.exists(path), "F9 and %s write the file" % name)
                w, h, cells, pal = read_picture(path)
                check((w, h) == (320, 200), "%s holds the 320x200 fire (got %dx%d)" % (name, w, h))
                check([tuple(c >> 2 for c in p) for p in pal] ==
                      [tuple(c >> 2 for c in p) for p in toxic],
                      "%s carries the fire palette in use, not the desktop's" % name)
                bottom = sum(cells[199 * 320:200 * 320]) / 320
                top = sum(cells[0:320]) / 320
                check(bottom > 60 and top < bottom and len(set(cells)) > 40,
                      "%s is the fire: hot at the bottom (%.0f), cool at the top (%.0f)"
                      % (name, bottom, top))
                check(app.size() == (320, 200) and app.shot().colours(0, 0, 319, 199) <= fire_cells,
                      "after %s the fire goes on in its mode and palette" % name)
            files += ["shot.bmp", "shot.pcx", "shot.tga"]

            app.hold("F9", 0.15)
            time.sleep(0.8)
            app.type_text("cancelled.pcx")
            app.hold("Escape", 0.6)  # held on well after the selector has gone
            time.sleep(1.0)
            check(listing(folder) == sorted(files), "Esc in the file selector writes nothing")
            check(app.proc.poll() is None and app.shot().colours(0, 0, 319, 199) <= fire_cells,
                  "after Esc the fire goes on, even while Esc is still held")
            app.hold("F9", 0.15)
            time.sleep(0.8)
            app.type_text("cancelled.pcx")
            app.click(207, 172)  # Cancel
            time.sleep(1.0)
            check(listing(folder) == sorted(files), "Cancel in the file selector writes nothing")
            check(app.shot().colours(0, 0, 319, 199) <= fire_cells, "after Cancel the fire goes on")

            selector, alert = screen_shot(app, "no-such-folder/shot.pcx", "Return")
            check(alert.colours() <= selector.colours() and alert.pixels != selector.pixels,
                  "a failed save brings up an alert in the GUI colours")
            check(listing(folder) == sorted(files), "a failed save leaves no file behind")
            check(app.shot().colours(0, 0, 319, 199) <= fire_cells,
                  "after the alert the fire goes on")

            before = open(os.path.join(folder, "shot.pcx"), "rb").read()
            stamp = os.stat(os.path.join(folder, "shot.pcx")).st_mtime_ns
            selector, alert = screen_shot(app, "shot.pcx", "Escape")
            check(alert.pixels != selector.pixels, "an existing name brings up a question")
            check(open(os.path.join(folder, "shot.pcx"), "rb").read() == before and
                  os.stat(os.path.join(folder, "shot.pcx")).st_mtime_ns == stamp,
                  "declining leaves the existing file as it was")
            selector, alert = screen_shot(app, "shot.pcx", "Return")
            check(open(os.path.join(folder, "shot.pcx"), "rb").read() == before,
                  "Return at the question is Cancel: the file stays as it was")
            selector, alert = screen_shot(app, "shot.pcx", "Tab", "Return")
            check(open(os.path.join(folder, "shot.pcx"), "rb").read() != before,
                  "agreeing (Tab to Overwrite, Return) replaces the file with a new shot")
            check(listing(folder) == sorted(files), "no temporary file is left behind")

            # F10: the dialog with the last accepted values, then 640x480
            app.hold("F10", 0.15)
            time.sleep(1.0)
            dialog = app.shot()
            check(app.size() == (320, 200) and len(dialog.colours()) < 8,
                  "F10 brings back the setup dialog")
            app.click_row("640x480")
            for field in ("SETUP_WIDTH_EDIT", "SETUP_HEIGHT_EDIT"):
                app.click_row(field)
                for _ in range(3):
                    app.hold("BackSpace", 0.1)
            app.click_row("SETUP_WIDTH_EDIT")
            app.type_text("640")
            app.click_row("SETUP_HEIGHT_EDIT")
            app.type_text("480")
            app.click_row("SETUP_EXIT")
            time.sleep(1.5)
            check(app.size() == (640, 480), "640x480 with 640 and 480 gives a 640x480 window")
            app.hold("F1")
            time.sleep(1.5)
            img = app.shot()
            colours = palette_colours(os.path.join(folder, tables().palette(1).datafile))
            check(img.colours(0, 0, 639, 479) <= set(colours),
                  "the palette is the dialog's choice, Fury, as last accepted")
            # the straight rise reaches only about 70 rows up: the upper
            # screen is dark until F11 stamps the sprite at (corner, corner),
            # the middle of the buffer two cells wider than the fire
            w, h, cells, _ = read_picture(os.path.join(folder, "splash.pcx"))
            corner = (640 + 2) // 2 - w // 2
            rows = 480 - 100
            check(hot_cells(img, 0, 0, 639, rows) == 0, "the upper screen is dark before F11")
            app.hold("F11", 0.05)
            seen = stamp_seen(app.shot(), (w, h, cells), corner, colours, rows)
            check(seen, "F11 stamps the sprite at (%d, %d), cell for cell, and nothing else in the "
                  "top %d rows: as stamped in %s frames running and risen %s rows" %
                  ((corner, corner, rows) + (seen or ("no number of", "any number of"))))
            time.sleep(2.0)
            check(hot_cells(app.shot(), 0, 0, 639, rows) == 0,
                  "the sprite burns away under the effect")
            app.hold("F12", 0.2)
            img = app.shot()
            check(hot_cells(img, 0, 0, 639, 350) > 1000, "F12 throws particles all over the fire")
            status = app.quit()
            check(status == 0, "Esc ends it with status 0")
        finally:
            app.kill()


if __name__ == "__main__":
    main()
