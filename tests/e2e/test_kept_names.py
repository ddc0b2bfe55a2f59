"""File names that the library's text handling would change, kept or refused:
a letter beyond U+FFFF typed into the file selector (which the library's
keyboard turns into '^') is saved under its own UTF-8 bytes, while a real '^'
stays one, and one typed on a key that carries two such letters, which cannot
tell which, is refused with its reason; a name in the list written in
overlong UTF-8, which the list shows as a plain letter, is refused with its
reason when picked, and neither makes a file under the plain spelling nor
replaces the file that has it."""

import ctypes
import ctypes.util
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


def bind_two_letters(display_name, first, second):
    """Two letters on one free keycode (levels one and two), before the
    program starts, as a keyboard with both on one key has them."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    # the keycode bind_keys gave the first letter, so no other is taken
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(first.encode()))
    if not code:
        fail("%s has no keycode to share with %s" % (first, second))
    syms = (ctypes.c_ulong * 2)(x.XStringToKeysym(first.encode()),
                                x.XStringToKeysym(second.encode()))
    x.XChangeKeyboardMapping(d, code, 2, syms, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def files(folder):
    return {n: open(os.path.join(folder, n), "rb").read()
            for n in os.listdir(folder) if n.endswith(b".pcx")}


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
