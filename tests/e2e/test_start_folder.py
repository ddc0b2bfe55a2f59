"""Started in a folder whose name is not UTF-8 (caf\\xe9, in Latin-1), which the
library's file selector can only show respelled (caf^), and offers so: a name
typed after the folder offered is refused with the reason while a folder
caf^ is beside it, which the name would stand for as well, and is saved into
caf\\xe9 once there is none; never into caf^."""

import os
import shutil
import sys

from kindrel_e2e import (DATA_FILES, Kindrel, Xvfb, check, discard, font_glyphs,
                         leave_title_and_setup, program_folder)
from test_shot_files import FAILED, OLD, QUESTION, Session, is_picture

NOT_UTF8 = "the folder's name is not UTF-8"


class StartedIn(Session):
    """A Session started in a folder given as bytes, its standard error
    beside it."""

    def __init__(self, x, start, glyphs, errors, home):
        self.glyphs = glyphs
        self.app = Kindrel(x, start, env={"HOME": home}, errors=errors)
        self.app.find_window()
        leave_title_and_setup(self.app)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    folder = program_folder(kindrel)
    start = os.path.join(folder.encode(), b"caf\xe9")
    trap = os.path.join(folder, "caf^")
    os.mkdir(start)
    os.mkdir(trap)
    for name in DATA_FILES + ["kindrel"]:
        shutil.copy2(os.path.join(folder, name), os.path.join(start, name.encode()))
    ok, mine = os.path.join(start, b"ok.pcx"), os.path.join(start, b"mine.pcx")
    with open(mine, "wb") as f:
        f.write(OLD)
    with open(os.path.join(trap, "trap.pcx"), "wb") as f:
        f.write(OLD)

    def made():
        return sorted(os.listdir(start)), sorted(os.listdir(trap)) if os.path.isdir(trap) else []

    with Xvfb() as x:
        s = StartedIn(x, start, glyphs, os.path.join(folder, "stderr.txt"), folder)
        try:
            before = made()
            lines = s.shoot("ok.pcx")
            check(lines and FAILED in lines and NOT_UTF8 in lines and made() == before,
                  "with a folder caf^ beside it, ok.pcx typed after the folder offered: "
                  "refused, %r, and nothing saved in either (%s)" % (NOT_UTF8, lines))
            check(s.answer("Return") is None, "Return, and the fire is back")
            os.remove(os.path.join(trap, "trap.pcx"))
            os.rmdir(trap)
            check(s.shoot("ok.pcx") is None and is_picture(os.fsdecode(ok)) and
                  made()[0] == sorted(before[0] + [b"ok.pcx"]),
                  "with none beside it: saved into caf\\xe9 (%s)" % made()[0])
            lines = s.shoot("mine.pcx")
            check(lines and QUESTION in lines, "mine.pcx there: the overwrite question (%s)" %
                  lines)
            check(s.answer("Overwrite") is None and is_picture(os.fsdecode(mine)),
                  "Overwrite replaces caf\\xe9/mine.pcx")
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            discard(folder)


if __name__ == "__main__":
    main()
