"""The harness's held key is released at the X server even when the focus
leaves the window during the hold, as it does when a mode set moves it: a
key left down there would go on repeating into every test after."""

import ctypes
import ctypes.util
import os
import sys
import threading
import time

from kindrel_e2e import Kindrel, Xvfb, check, discard, hold, program_folder


def keys_down(display_name):
    """The keycodes the X server holds down."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    bits = ctypes.create_string_buffer(32)
    x.XQueryKeymap(d, bits)
    x.XCloseDisplay(d)
    return [i * 8 + b for i, byte in enumerate(bits.raw) for b in range(8) if byte & (1 << b)]


def focus_to_root(display_name, after):
    """The focus moved to the root window after that many seconds."""
    time.sleep(after)
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    x.XSetInputFocus(d, x.XDefaultRootWindow(d), 1, 0)  # RevertToPointerRoot, CurrentTime
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def main():
    folder = program_folder(os.path.abspath(sys.argv[1]))
    with Xvfb() as x:
        app = Kindrel(x, folder)
        try:
            app.find_window()
            time.sleep(1)
            display = x.env["DISPLAY"]
            # the window has the focus at the press, as a window manager gives it
            app.xdo("windowfocus", "--sync", app.window)
            mover = threading.Thread(target=focus_to_root, args=(display, 0.2))
            mover.start()
            check(hold(x, app.window, "Shift_L", 0.6) is None, "the key is pressed")
            mover.join()
            time.sleep(0.2)
            check(keys_down(display) == [],
                  "no key held at the server after the hold (down: %s)" % keys_down(display))
        finally:
            app.kill()
    discard(folder)


if __name__ == "__main__":
    main()
