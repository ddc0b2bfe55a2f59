"""Names beyond ASCII in the screen shot's file selector, as the desktop
writes them (UTF-8): a name typed with an accented letter or a CJK one is
saved under those very bytes, and an existing UTF-8 name picked in the list
is asked about and replaced, with no second file under another spelling; a
name in Latin-1 bytes, which the list can only show with a stand-in, is
refused when picked rather than saved under that stand-in."""

import ctypes
import ctypes.util
import os
import shutil
import sys

from kindrel_e2e import Xvfb, check, fail, font_glyphs, program_folder
from test_shot_files import FAILED, QUESTION, Session, is_picture

OLD = b"the old picture" * 40


def bind_keys(display_name, keysyms):
    """Each keysym on a keycode of its own that had none, before the program
    starts, as a keyboard with those letters has them: else xdotool binds
    one for each letter it types, and the program may see a letter before
    the binding."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(d, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    table = x.XGetKeyboardMapping(d, low.value, count, ctypes.byref(per))
    free = [low.value + k for k in range(count)
            if all(table[k * per.value + j] == 0 for j in range(per.value))]
    if len(free) < len(keysyms):
        fail("no free keycodes to bind %s to" % keysyms)
    for code, name in zip(free, keysyms):
        sym = (ctypes.c_ulong * 1)(x.XStringToKeysym(name.encode()))
        x.XChangeKeyboardMapping(d, code, 1, sym, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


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
            lines = s.selector()
            # the list shows it as ".pcx" after the two letters the font
            # reader does not know; a click puts it into the name field
            if ".pcx" not in lines:
                fail("no été.pcx in the list: %s" % lines)
            s.click_text(".pcx")
            s.click_text("OK")
            lines = s.after("OK on the picked name")
            check(lines and QUESTION in lines,
                  "an existing été.pcx picked in the list: the overwrite question (%s)" % lines)
            check(s.answer("Overwrite") is None and is_picture(picked) and
                  sorted(os.listdir(folder)) == before,
                  "Overwrite replaces that very file and makes no other")
            os.remove(picked)
            with open(os.path.join(folder.encode(), b"caf\xe9.pcx"), "wb") as f:
                f.write(OLD)
            before = sorted(os.listdir(folder.encode()))
            lines = s.selector()
            if "caf^.pcx" not in lines:
                fail("no caf\\xe9.pcx in the list, shown as caf^.pcx: %s" % lines)
            s.click_text("caf^.pcx")
            s.click_text("OK")
            lines = s.after("OK on the picked Latin-1 name")
            check(lines and FAILED in lines and "the picked name is not UTF-8" in lines,
                  "a Latin-1 name picked: refused, \"the picked name is not UTF-8\" (%s)" % lines)
            check(s.answer("Return") is None and sorted(os.listdir(folder.encode())) == before,
                  "no file under the stand-in's spelling")
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()
