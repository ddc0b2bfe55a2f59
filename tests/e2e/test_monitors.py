"""Kindrel on two monitors (xrandr --setmonitor), with and without openbox:
full screen on the pointer's monitor alone, the picture centred in it; the
first window centred there; moved to the other monitor, it stays there
through Alt+Enter, F10, a mode change and Alt+Enter twice."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, dialog_shown, end_window_manager, fail, fit,
                         program_folder, tool_path, until, use_program, wait_screen, window_manager)
from test_scaled import alt_enter
from test_window_place import geometry

BLACK = (0, 0, 0)
TOOL = None  # the desktop tool of the build, set in main

# name: (screen, left monitor, right monitor) as x, y, width, height
LAYOUTS = {
    "two halves": ("3840x1080", (0, 0, 1920, 1080), (1920, 0, 1920, 1080)),
    "1920 beside 1280": ("3200x1080", (0, 0, 1920, 1080), (1920, 0, 1280, 1024)),
}


def two_monitors(x, left, right, output_on_right=False):
    """The X screen split into the monitors left and right; Xvfb's one output
    goes on the left one, or on the right one for managers that count only
    monitors with an output."""
    outputs = ("none", "screen") if output_on_right else ("screen", "none")
    for name, (mx, my, mw, mh), output in zip("LR", (left, right), outputs):
        subprocess.run(["xrandr", "--setmonitor", name, "%d/508x%d/286+%d+%d" % (mw, mh, mx, my),
                        output], env=x.env, check=True, capture_output=True, timeout=30)
    listed = subprocess.run(["xrandr", "--listmonitors"], env=x.env, capture_output=True,
                            text=True, timeout=30).stdout
    if not listed.startswith("Monitors: 2"):
        fail("the X server did not take two monitors: %s" % listed)


def centred(monitor, w, h):
    mx, my, mw, mh = monitor
    return (mx + (mw - w) // 2, my + (mh - h) // 2, w, h)


def picture_centred(app, monitor, mode):
    """The window covers the monitor and the mode's 4:3 picture sits in its
    box there: the cells read at their places show the dialog or the fire,
    and what is outside the box (looked at every 8th pixel) is black."""
    box = fit(mode[0], mode[1], monitor[2], monitor[3])
    bx, by, bw, bh = box

    def black_outside():
        img = app.raw_shot()
        return (img.width, img.height) == tuple(monitor[2:]) and all(
            img[px, py] == BLACK for py in range(0, img.height, 8) for px in range(0, img.width, 8)
            if not (bx <= px < bx + bw and by <= py < by + bh))
    return until(lambda: app.size() == mode and black_outside())


def on(app, where, what):
    """The window is at where (x, y, width, height), and stays."""
    ok = until(lambda: geometry(app.x, app.window) == where) and \
        (time.sleep(0.4) or geometry(app.x, app.window) == where)
    check(ok, "%s: the window is at %s (it is at %s)" % (what, where,
                                                         geometry(app.x, app.window)))


def start(x, folder):
    """The program started with the pointer where it is, and its window,
    found without moving the pointer (which would choose the monitor)."""
    app = Kindrel(x, folder)
    end = time.time() + 15
    while time.time() < end and app.proc.poll() is None:
        out = app.xdo("search", "--name", "^Kindrel$", check_ok=False)
        if out:
            app.window = out.split()[-1]
            return app
        time.sleep(0.05)
    fail("no Kindrel window: %s" % app.stderr())


def maps_of(watch):
    """The places of the maps the watcher saw."""
    out = watch.communicate(timeout=60)[0]
    return [tuple(map(int, line.split()[1:])) for line in out.splitlines()
            if line.startswith("map ")]


def inside(monitor, place):
    mx, my, mw, mh = monitor
    x, y, w, h = place
    return mx <= x and my <= y and x + w <= mx + mw and y + h <= my + mh


def one_desktop(kindrel, layout, wm, start_right=False):
    """The program started on one monitor (the left, or the right), then moved
    to the other."""
    screen, left, right = LAYOUTS[layout]
    label = "%s, %s, from the %s" % (layout, "openbox" if wm else "no window manager",
                                   "right" if start_right else "left")
    first, other = (right, left) if start_right else (left, right)
    with Xvfb(screen + "x24") as x:
        two_monitors(x, left, right)
        manager = window_manager(x, wm)
        # The pointer on the first monitor: the program starts there.
        subprocess.run(["xdotool", "mousemove", str(first[0] + 300), str(first[1] + 300)],
                       env=x.env, check=True, timeout=30)
        app = start(x, program_folder(kindrel))
        try:
            wait_screen(app, "setup dialog", dialog_shown, 15)
            on(app, first, "%s: the setup dialog, full screen" % label)
            check(picture_centred(app, first, (320, 200)),
                  "%s: the dialog's picture is centred in the first monitor" % label)
            app.hold("x", 0.3)
            on(app, first, "%s: the fire, full screen" % label)
            check(picture_centred(app, first, (320, 200)),
                  "%s: the fire's picture is centred in the first monitor" % label)

            alt_enter(app)
            on(app, centred(first, 960, 720), "%s: the first Alt+Enter" % label)

            place = (other[0] + 120, other[1] + 90, 960, 720)
            app.xdo("windowmove", app.window, place[0], place[1])
            on(app, place, "%s: moved to the other monitor" % label)
            alt_enter(app)
            on(app, other, "%s: Alt+Enter on the other monitor" % label)
            check(picture_centred(app, other, (320, 200)),
                  "%s: the picture is centred in the other monitor" % label)

            watch = subprocess.Popen([TOOL, "watch", app.window, "8"], env=x.env,
                                     stdout=subprocess.PIPE, text=True)
            time.sleep(0.3)
            app.hold("F10", 0.15)
            wait_screen(app, "setup dialog", dialog_shown, 10)
            on(app, other, "%s: F10's dialog" % label)
            time.sleep(0.3)
            app.click_row("640x480")
            app.hold("x", 0.3)
            check(until(lambda: app.size() == (640, 480)),
                  "%s: the mode is now 640x480" % label)
            on(app, other, "%s: the fire in the 640x480 mode" % label)
            check(picture_centred(app, other, (640, 480)),
                  "%s: the 640x480 picture is centred in the other monitor" % label)
            maps = maps_of(watch)
            if not wm:
                # the window stays mapped through mode sets: a map is a fault
                # only where it lands elsewhere
                check(all(inside(other, m) for m in maps),
                      "%s: every map of the mode sets lands on the other monitor: %s"
                      % (label, maps))

            alt_enter(app)
            on(app, place, "%s: Alt+Enter back to the window's place" % label)
            alt_enter(app)
            on(app, other, "%s: and Alt+Enter to full screen again" % label)
            check(app.quit() == 0, "%s: Esc ends it with status 0" % label)
        finally:
            app.kill()
            end_window_manager(manager)


def main():
    global TOOL
    kindrel = os.path.abspath(sys.argv[1])
    use_program(kindrel)
    TOOL = tool_path("desktop_tool")
    one_desktop(kindrel, "two halves", False)
    one_desktop(kindrel, "two halves", True)
    one_desktop(kindrel, "1920 beside 1280", False, start_right=True)
    one_desktop(kindrel, "1920 beside 1280", True, start_right=True)


if __name__ == "__main__":
    main()
