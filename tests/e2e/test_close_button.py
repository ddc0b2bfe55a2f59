"""The window's close button quits as Esc does: the window manager's delete
request, sent as a window manager would, during the title, the fire and the
setup dialog, ends the program with status 0, and at once: within a second
even in the title's two-second rest."""

import ctypes
import ctypes.util
import os
import sys
import time

from kindrel_e2e import Kindrel, Xvfb, check, leave_title_and_setup, program_folder


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def press_close_button(display_name, window):
    """What a window manager sends when the user clicks the close button."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    x.XFlush(d)
    x.XCloseDisplay(d)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        for stage in ("title", "fire", "setup dialog"):
            app = Kindrel(x, program_folder(kindrel))
            try:
                app.find_window()
                if stage == "title":
                    time.sleep(0.6)  # the fade in is over, the rest has begun
                elif stage == "fire":
                    leave_title_and_setup(app)
                else:
                    time.sleep(3.5)
                # From the press sent: finding libX11 to send it runs ldconfig,
                # which may be slow to start on a loaded machine.
                press_close_button(x.display, app.window)
                start = time.monotonic()
                status = app.wait(3)
                seconds = time.monotonic() - start
                check(status == 0 and seconds < 1.0,
                      "the close button during the %s ends the program with status 0 at once "
                      "(got %s in %.2f s)" % (stage, status, seconds))
            finally:
                app.kill()


if __name__ == "__main__":
    main()
