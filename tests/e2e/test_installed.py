"""Kindrel as installed: started from an empty folder, it finds its data in
the installed data folder and shows the title and the fire; a data file in
the current folder wins over the installed one; a file in neither place is
reported with both places. A screen shot is refused under every name the
lookup reads, in the current folder and in the installed one, whether the
file is there or not.

  test_installed.py --build BUILD   installs BUILD under a fresh prefix first
  test_installed.py PROGRAM         the program as installed (e.g. /usr/games/kindrel)
"""

import os
import shutil
import subprocess
import sys
import time

from kindrel_e2e import (DATA_FILES, Kindrel, Xvfb, check, discard, fail, font_glyphs,
                         leave_title_and_setup, palette_colours, tables, temporary_folder)
from test_shot_files import FAILED, Session

# Everything an install puts under its prefix.
INSTALLED = (["games/kindrel", "share/man/man6/kindrel.6",
              "share/applications/kindrel.desktop",
              "share/icons/hicolor/64x64/apps/kindrel.png",
              "share/metainfo/org.example.kindrel.metainfo.xml"] +
             ["share/games/kindrel/" + name for name in DATA_FILES])


def data_folder(program):
    return os.path.join(os.path.dirname(os.path.dirname(program)), "share", "games", "kindrel")


def install(build):
    prefix = temporary_folder("prefix")
    r = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("cmake --install: " + r.stderr)
    missing = [p for p in INSTALLED if not os.path.isfile(os.path.join(prefix, p))]
    check(not missing, "cmake --install puts the program, data, man page, menu entry, icon "
          "and metainfo under the prefix (missing: %s)" % missing)
    return prefix, os.path.join(prefix, "games", "kindrel")


def runs_from(x, program, folder, pal1):
    """Title, then the fire in the colours of pal1, then Esc with status 0."""
    app = Kindrel(x, folder, program=program)
    try:
        app.find_window()
        time.sleep(1.0)
        check(len(app.shot().colours()) > 8, "the title picture is shown")
        leave_title_and_setup(app, 2.2)
        time.sleep(1.0)
        shown = app.shot().colours(0, 0, 319, 199)
        fire = set(palette_colours(pal1))
        check(shown <= fire and len(shown) > 40,
              "the fire burns in the colours of %s (%d colours)" % (pal1, len(shown)))
        status = app.quit()
        check(status == 0 and app.stderr() == "",
              "Esc ends it with status 0 (got %s, %r)" % (status, app.stderr()))
    finally:
        app.kill()


def no_shot_as_data_file(x, program, folder, glyphs, paths):
    """Started in folder, F9 to each path is refused as one of Kindrel's own
    files, and the disk is as it was."""
    def disk():
        return ({p: open(p, "rb").read() if os.path.exists(p) else None for p in paths},
                {d: sorted(os.listdir(d)) for d in {os.path.dirname(p) for p in paths}})
    before = disk()
    s = Session(x, folder, glyphs, program=program)
    try:
        for path in paths:
            lines = s.shoot(path, erase=True)
            check(lines and FAILED in lines and "one of Kindrel's own files" in lines,
                  "a shot to %s is refused as one of Kindrel's own files (%s)" % (path, lines))
            check(s.answer("Return") is None, "Return, and the fire is back")
        check(disk() == before, "nothing was written")
        check(s.app.quit() == 0, "Esc ends it with status 0")
    finally:
        s.app.kill()


def main():
    if sys.argv[1:2] == ["--build"]:
        prefix, program = install(os.path.abspath(sys.argv[2]))
    else:
        prefix, program = None, shutil.which(sys.argv[1]) or sys.argv[1]
    data = data_folder(os.path.realpath(program))
    fury = tables().palette(1).datafile
    with Xvfb() as x:
        empty = temporary_folder("empty")
        runs_from(x, program, empty, os.path.join(data, fury))

        # A palette of greens only, in the current folder, is the one used.
        here = temporary_folder("here")
        with open(os.path.join(here, fury), "wb") as f:
            f.write(bytes(v for i in range(256) for v in (0, i // 4, 0)))
        runs_from(x, program, here, os.path.join(here, fury))

        if prefix:
            glyphs = font_glyphs(os.path.join(os.path.abspath(sys.argv[2]), "bin", "kindrel"))
            no_shot_as_data_file(x, program, empty, glyphs,
                                 [os.path.join(empty, n) for n in DATA_FILES])
            # with a kindrel.pcx of its own here, the installed one is still Kindrel's
            shutil.copy(os.path.join(data, "kindrel.pcx"), here)
            no_shot_as_data_file(x, program, here, glyphs,
                                 [os.path.join(here, "kindrel.pcx"),
                                  os.path.join(here, "palette.pcx"),
                                  os.path.join(data, "kindrel.pcx"),
                                  os.path.join(data, tables().palette(2).datafile)])

        if prefix:
            os.remove(os.path.join(data, "splash.pcx"))
            app = Kindrel(x, empty, program=program)
            status = app.wait(5)
            app.kill()
            want = ("kindrel: cannot use 'splash.pcx': not in the current folder (%s) nor in %s\n"
                    % (empty, data))
            check(status == 1 and app.stderr() == want,
                  "a file in neither place names both (status %s, %r)" % (status, app.stderr()))
            discard(prefix)
        discard(empty)
        discard(here)


if __name__ == "__main__":
    main()
