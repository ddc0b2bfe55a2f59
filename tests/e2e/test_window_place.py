"""The window keeps the size and place the user gave it, under a window
manager (openbox) and without one: the first Alt+Enter gives the default
window, centred; once resized and moved, it keeps that size and place
through F9's file selector, F10's dialog, a change of mode and Alt+Enter to
full screen and back, each mode's picture fitted into it. A window smaller
than a mode grows to the mode's size and goes back with the smaller mode."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (Kindrel, WHITE, Xvfb, check, dialog_shown, end_window_manager, fit,
                         program_folder, until, wait_screen, window_manager)
from test_scaled import alt_enter, black_outside


def geometry(x, window):
    """(x, y, width, height) of the window itself on the screen, without the
    window manager's frame."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=x.env, capture_output=True,
                         text=True, timeout=30).stdout
    fields = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(": ")
        fields[key] = value.strip()
    return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def stays(app, where, what):
    """The window is at where, and stays there a moment after settling."""
    ok = until(lambda: geometry(app.x, app.window) == where) and \
        (time.sleep(0.4) or geometry(app.x, app.window) == where)
    check(ok, "%s: the window stays at %s (it is at %s)" % (what, where,
                                                            geometry(app.x, app.window)))


def fitted(app, mode, what):
    """The mode's picture fitted in the window as it is, black around it."""
    size = geometry(app.x, app.window)[2:]
    box = fit(mode[0], mode[1], *size)
    check(until(lambda: app.size() == mode and black_outside(app.raw_shot(), box)),
          "%s: the %dx%d picture is fitted in the %dx%d window at %s" %
          ((what,) + tuple(mode) + tuple(size) + (box,)))


def through_setup(app, mode):
    """F10, a click on a mode's radio button, then Exit with x."""
    app.hold("F10", 0.15)
    wait_screen(app, "setup dialog", dialog_shown, 10)
    time.sleep(0.3)
    app.click_row(mode)
    app.hold("x", 0.3)


def user_place(kindrel, wm):
    label = "with openbox" if wm else "without a window manager"
    with Xvfb("1024x768x24") as x:
        manager = window_manager(x, wm)
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_shown, 15)
            app.hold("x", 0.3)
            check(until(lambda: geometry(x, app.window) == (0, 0, 1024, 768)),
                  "%s: the fire starts full screen" % label)
            alt_enter(app)
            stays(app, (192, 144, 640, 480), "%s, the first Alt+Enter" % label)

            app.xdo("windowsize", app.window, 800, 600)
            app.xdo("windowmove", app.window, 50, 60)
            time.sleep(0.5)
            place = geometry(x, app.window)
            check(place[2:] == (800, 600) and place[:2] != (192, 144),
                  "%s: the user resized the window to 800x600 and moved it to %s"
                  % (label, place[:2]))
            fitted(app, (320, 200), "%s, resized" % label)

            app.hold("F9", 0.15)
            wait_screen(app, "file selector", lambda cells: cells[0, 0] == WHITE, 10)
            stays(app, place, "%s, F9's file selector" % label)
            app.hold("Escape", 0.15)
            until(lambda: app.size() == (320, 200) and WHITE not in app.shot().colours())
            stays(app, place, "%s, back from the file selector" % label)

            app.hold("F10", 0.15)
            wait_screen(app, "setup dialog", dialog_shown, 10)
            stays(app, place, "%s, F10's dialog" % label)
            time.sleep(0.3)
            app.click_row("640x480")
            app.hold("x", 0.3)
            check(until(lambda: app.size() == (640, 480)), "%s: the mode is now 640x480" % label)
            stays(app, place, "%s, in the 640x480 mode" % label)
            fitted(app, (640, 480), "%s, in the 640x480 mode" % label)

            alt_enter(app)
            stays(app, (0, 0, 1024, 768), "%s, Alt+Enter to full screen" % label)
            alt_enter(app)
            stays(app, place, "%s, Alt+Enter back to a window" % label)
            fitted(app, (640, 480), "%s, Alt+Enter back to a window" % label)

            # Smaller than the next mode: grown for it, and back after it.
            through_setup(app, "320x200")
            check(until(lambda: app.size() == (320, 200)), "%s: the mode is 320x200 again"
                  % label)
            stays(app, place, "%s, in the 320x200 mode again" % label)
            app.xdo("windowsize", app.window, 500, 380)
            time.sleep(0.5)
            small = geometry(x, app.window)
            check(small[2:] == (500, 380), "%s: the window resized to 500x380" % label)
            through_setup(app, "640x480")
            check(until(lambda: app.size() == (640, 480)), "%s: the mode is 640x480 again"
                  % label)
            stays(app, small[:2] + (640, 480), "%s, 500x380 in the 640x480 mode" % label)
            through_setup(app, "320x200")
            check(until(lambda: app.size() == (320, 200)), "%s: and 320x200 again" % label)
            stays(app, small, "%s, back in the 320x200 mode" % label)
            fitted(app, (320, 200), "%s, back in the 320x200 mode" % label)
            check(app.quit() == 0, "%s: Esc ends it with status 0" % label)
        finally:
            app.kill()
            end_window_manager(manager)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    for wm in (False, True):
        user_place(kindrel, wm)


if __name__ == "__main__":
    main()
