"""Names beyond ASCII in the screen shot's file selector, as the desktop
writes them (UTF-8): a name typed with an accented letter or a CJK one is
saved under those very bytes, and an existing UTF-8 name picked in the list
is asked about and replaced, with no second file under another spelling; a
name in Latin-1 bytes, which the list shows with the byte's hex value in a
box, is asked about and replaced when picked, that very file, and never a
file caf^.pcx beside it, the library's own respelling of it."""

import os
import sys

from kindrel_e2e import (QUESTION, Xvfb, bind_keys, check, check_pick_replaces, discard,
                         font_glyphs, pick_in_selector, program_folder)
from test_shot_files import Session, is_picture

OLD = b"the old picture" * 40


def main():
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    folder = program_folder(kindrel)
    with Xvfb() as x:
        bind_keys(x.display, ["eacute", "U706B"])
        s = Session(x, folder, glyphs)
        try:
            for name in ("été.pcx", "火.pcx"):
                before = set(os.listdir(folder))
                check(s.shoot(name) is None, "%s typed: saved with no question" % name)
                made = set(os.listdir(folder)) - before
                check(made == {name} and is_picture(os.path.join(folder, name)),
                      "%s typed is saved under its own UTF-8 bytes %r (made %r)" %
                      (name, name.encode(), [m.encode() for m in made]))
            os.remove(os.path.join(folder, "火.pcx"))  # one name beyond ASCII in the list
            picked = os.path.join(folder, "été.pcx")
            with open(picked, "wb") as f:
                f.write(OLD)
            before = sorted(os.listdir(folder))
            # the list shows it as ".pcx" after the two letters the font
            # reader does not know; a click puts it into the name field
            lines = pick_in_selector(s, ".pcx", "été.pcx")
            check(lines and QUESTION in lines,
                  "an existing été.pcx picked in the list: the overwrite question (%s)" % lines)
            check(s.answer("Overwrite") is None and is_picture(picked) and
                  sorted(os.listdir(folder)) == before,
                  "Overwrite replaces that very file and makes no other")
            os.remove(picked)
            for name in (b"caf\xe9.pcx", b"caf^.pcx"):
                with open(os.path.join(folder.encode(), name), "wb") as f:
                    f.write(OLD)
            check_pick_replaces(s, folder.encode(), b"caf\xe9.pcx",
                                "caf\\xe9.pcx, beside caf^.pcx")
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            discard(folder)


if __name__ == "__main__":
    main()
