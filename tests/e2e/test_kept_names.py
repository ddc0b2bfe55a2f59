"""File names that the library's text handling would change, kept or refused:
a letter beyond U+FFFF typed into the file selector (which the library's
keyboard turns into '^') is saved under its own UTF-8 bytes, while a real '^'
stays one; a name in the list written in overlong UTF-8, which the list shows
as a plain letter, is refused with its reason when picked, and neither makes
a file under the plain spelling nor replaces the file that has it."""

import os
import shutil
import sys

from kindrel_e2e import Xvfb, check, fail, font_glyphs, program_folder
from test_shot_files import FAILED, Session, is_picture
from test_utf8_names import bind_keys

OLD = b"the old picture" * 40
OVERLONG = b"x\xc1\x81y.pcx"  # the list shows it as xAy.pcx
PLAIN = b"xAy.pcx"

TYPED = [
    # typed          saved as
    ("a🔥b.pcx",     "a🔥b.pcx".encode()),
    ("c^d.pcx",      b"c^d.pcx"),
]

PICKED = [
    # label                                   files there before the pick
    ("no xAy.pcx beside it",                  [OVERLONG]),
    ("an xAy.pcx of its own beside it",       [OVERLONG, PLAIN]),
]


def files(folder):
    return {n: open(os.path.join(folder, n), "rb").read()
            for n in os.listdir(folder) if n.endswith(b".pcx")}


def main():
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    folder = program_folder(kindrel)
    raw = folder.encode()
    with Xvfb() as x:
        bind_keys(x.display, ["U1F525"])
        s = Session(x, folder, glyphs)
        try:
            for typed, saved in TYPED:
                before = set(os.listdir(raw))
                check(s.shoot(typed) is None, "%s typed: saved with no question" % typed)
                made = set(os.listdir(raw)) - before
                check(made == {saved} and is_picture(os.fsdecode(os.path.join(raw, saved))),
                      "%s typed is saved under the bytes %r (made %r)" % (typed, saved, made))
                os.remove(os.path.join(raw, saved))
            for label, names in PICKED:
                for name in names:
                    with open(os.path.join(raw, name), "wb") as f:
                        f.write(OLD)
                before = files(raw)
                lines = s.selector()
                if "xAy.pcx" not in lines:
                    fail("%s: no overlong name in the list, shown as xAy.pcx: %s" % (label, lines))
                s.click_text("xAy.pcx")
                s.click_text("OK")
                lines = s.after("OK on the overlong name, %s" % label)
                check(lines and FAILED in lines and "the picked name is not UTF-8" in lines,
                      "overlong name picked, %s: refused, \"the picked name is not UTF-8\" (%s)"
                      % (label, lines))
                check(s.answer("Return") is None and files(raw) == before,
                      "overlong name picked, %s: no file made or replaced" % label)
                for name in names:
                    os.remove(os.path.join(raw, name))
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
