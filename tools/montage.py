"""Makes the README's picture of the fire: the eight effects (across) in the
four palettes (down), each a real F9 screen shot of the running program
under a private Xvfb, put together with ImageMagick's montage.

  python3 -m tools.montage [PROGRAM [OUT]]   from the checkout; by default
      build/bin/kindrel and docs/fire-montage.png

The effects and the palettes, with their names and keys, come from the
program's own tables, as the build's list_tables prints them. The palettes
run side by side, each in a program and X server of its own. The shots stay
in build/montage for a closer look."""

import os
import shutil
import subprocess
import sys
import threading
import time

from tests.e2e.kindrel_e2e import (Kindrel, Xvfb, discard, fail, leave_title_and_setup,
                                   program_folder, tables, use_program, wait_screen)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SETTLE = 2.5  # seconds for a cleared fire to grow to its full height


def shots_in(kindrel, effects, palette, out, errors):
    """F9 shots of the effects in the palette of key palette, as out/P-E.pcx."""
    try:
        with Xvfb() as x:
            folder = program_folder(kindrel)
            app = Kindrel(x, folder)
            try:
                app.find_window()
                leave_title_and_setup(app)
                app.hold(str(palette))
                for effect, _ in effects:
                    app.hold("F%d" % effect)
                    time.sleep(SETTLE)
                    name = "%d-%d.pcx" % (palette, effect)
                    app.hold("F9", 0.15)
                    time.sleep(0.8)
                    app.type_text(name)
                    app.hold("Return", 0.15)
                    path = os.path.join(folder, name)
                    end = time.time() + 5
                    while not os.path.exists(path) and time.time() < end:
                        time.sleep(0.1)
                    if not os.path.exists(path):
                        raise RuntimeError("no screen shot %s" % name)
                    wait_screen(app, "fire after the shot", lambda img: len(img.colours()) > 8)
                    shutil.move(path, os.path.join(out, name))
                app.quit()
            finally:
                app.kill()
                discard(folder)
    except BaseException as e:  # a thread's failure is reported by main
        errors.append("palette %d: %r" % (palette, e))


def main():
    kindrel = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "bin", "kindrel"))
    target = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                             os.path.join(ROOT, "docs", "fire-montage.png"))
    out = os.path.join(ROOT, "build", "montage")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    use_program(kindrel)
    effects, palettes = tables().effects, tables().palettes
    errors = []
    threads = [threading.Thread(target=shots_in, args=(kindrel, effects, p.key, out, errors))
               for p in palettes]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        fail("; ".join(errors))

    tiles = []
    for palette in palettes:
        for e, effect in effects:
            png = os.path.join(out, "%d-%d.png" % (palette.key, e))
            subprocess.run(["convert", os.path.join(out, "%d-%d.pcx" % (palette.key, e)), png],
                           check=True)
            tiles += ["-label", "F%d %s, %s" % (e, effect, palette.name), png]
    subprocess.run(["montage"] + tiles +
                   ["-tile", "%dx%d" % (len(effects), len(palettes)), "-geometry", "160x100+3+3",
                    "-filter", "box", "-background", "#181818", "-fill", "#d0d0d0",
                    "-font", "DejaVu-Sans", "-pointsize", "10",
                    "-depth", "8", "-strip", target], check=True)
    print("wrote " + target)


if __name__ == "__main__":
    main()
