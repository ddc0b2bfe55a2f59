"""File names that the library's text handling would change, kept or refused:
a letter beyond U+FFFF typed into the file selector (which the library's
keyboard turns into '^') is saved under its own UTF-8 bytes, while a real '^'
stays one, and one typed on a key that carries two such letters, which cannot
tell which, is refused with its reason; a name in the list written in
overlong UTF-8, which the library's own UTF-8 would show as a plain letter,
is shown byte by byte and, picked, asked about and replaced, that very
file, and never makes a file under the plain spelling nor replaces the
file that has it."""

import os
import sys

from kindrel_e2e import (FAILED, Xvfb, bind_keys, bind_two_letters, check, check_pick_replaces,
                         discard, font_glyphs, program_folder)
from test_shot_files import Session, is_picture

OLD = b"the old picture" * 40
OVERLONG = b"x\xc1\x81y.pcx"  # the library's own UTF-8 reads it as xAy.pcx
PLAIN = b"xAy.pcx"

TYPED = [
    # typed          saved as                refused with
    ("a🔥b.pcx",     "a🔥b.pcx".encode(),    None),
    ("c^d.pcx",      b"c^d.pcx",             None),
    ("e🧯f.pcx",     None,                   "a letter typed could not be read"),
]

PICKED = [
    # label                                   files there before the pick
    ("no xAy.pcx beside it",                  [OVERLONG]),
    ("an xAy.pcx of its own beside it",       [OVERLONG, PLAIN]),
]


def main():
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    folder = program_folder(kindrel)
    raw = folder.encode()
    with Xvfb() as x:
        bind_keys(x.display, ["U1F525", "U1F9EF"])
        bind_two_letters(x.display, "U1F9EF", "U1F9F1")
        s = Session(x, folder, glyphs)
        try:
            for typed, saved, why in TYPED:
                before = set(os.listdir(raw))
                lines = s.shoot(typed)
                made = set(os.listdir(raw)) - before
                if why:
                    check(lines and FAILED in lines and why in lines and
                          s.answer("Return") is None and not made,
                          "%s typed: refused, %r, and no file made (%s, made %r)"
                          % (typed, why, lines, made))
                    continue
                check(lines is None, "%s typed: saved with no question (%s)" % (typed, lines))
                check(made == {saved} and is_picture(os.fsdecode(os.path.join(raw, saved))),
                      "%s typed is saved under the bytes %r (made %r)" % (typed, saved, made))
                os.remove(os.path.join(raw, saved))
            for label, names in PICKED:
                for name in names:
                    with open(os.path.join(raw, name), "wb") as f:
                        f.write(OLD)
                check_pick_replaces(s, raw, OVERLONG, "the overlong name, %s" % label)
                for name in names:
                    os.remove(os.path.join(raw, name))
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            discard(folder)


if __name__ == "__main__":
    main()
