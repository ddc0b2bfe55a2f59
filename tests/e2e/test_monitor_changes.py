"""Monitors that come and go while the fire runs, with no key pressed: on two
monitors, the fire full screen on the right one (or in a window there), the
right monitor is taken away, the screen narrowed past it or the monitor made
smaller, and the window must be where it belongs within half a second and
stay there, full screen with nothing of the manager's over it, under no
window manager and each manager named (none and openbox when none is):
    test_monitor_changes.py KINDREL [MANAGER...]
Prints how long each took, to the last move onto its place."""

import os
import subprocess
import sys
import time

from kindrel_e2e import (Xvfb, check, dialog_shown, fit, mode_size, program_folder, until, use_program,
                         wait_screen, xdotool)
from test_monitors import start, two_monitors
from test_scaled import alt_enter
from test_window_place import geometry
from window_managers import Manager

LEFT = (0, 0, 1920, 1080)
RIGHT = (1920, 0, 1920, 1080)
WINDOW_ON_RIGHT = (2400, 180, 960, 720)  # the first window, centred on the right monitor

# The screen narrows with its one output, which takes a mode of that size first.
NARROW_MODE = [["--newmode", "narrow", "0", "1920", "0", "0", "0", "1080", "0", "0", "0"],
               ["--addmode", "screen", "narrow"]]
NARROWED = [["--output", "screen", "--mode", "narrow", "--fb", "1920x1080"]]

# what, full screen, the xrandr commands before the start and of the change,
# where the window goes
CASES = [
    ("the right monitor removed", True, [], [["--delmonitor", "R"]], LEFT),
    ("the screen narrowed to the left monitor", True, [], NARROWED, LEFT),
    # a monitor is not changed in place: a smaller one comes, then R goes
    ("the right monitor made smaller", True, [],
     [["--setmonitor", "S", "1280/338x1024/270+1920+0", "none"], ["--delmonitor", "R"]],
     (1920, 0, 1280, 1024)),
    ("a window left off the narrowed screen", False, [], NARROWED, (480, 180, 960, 720)),
]


def placed(at, where, full_screen):
    """Full screen is at where; a window is back when it is wholly on the
    monitor it is centred on at where, at its size: a manager may bring it
    back itself, elsewhere on that monitor (icewm 3.7, at its right edge)."""
    if full_screen:
        return at == where
    m = LEFT if where[0] < LEFT[2] else RIGHT
    return at[2:] == where[2:] and m[0] <= at[0] and at[0] + at[2] <= m[0] + m[2] and \
        m[1] <= at[1] and at[1] + at[3] <= m[1] + m[3]


def settled(x, window, where, full_screen):
    """The seconds from now to the window's last move onto where, once it
    has stayed there half a second and a second has gone by (a manager that
    moves it away again late is seen), or None when it is elsewhere at the
    end of three."""
    start = time.time()
    arrived = None
    while time.time() - start < 3:
        at = geometry(x, window)
        now = time.time() - start
        if not placed(at, where, full_screen):
            arrived = None
        elif arrived is None:
            arrived = now
        if arrived is not None and now >= max(1.0, arrived + 0.5):
            return arrived
        time.sleep(0.01)
    return None


def uncovered(app, where):
    """The screen over where shows the fire's picture with black around it,
    looked at every 8th pixel: no panel or other window of the manager's is
    over the full-screen fire. (The screen is read through ImageMagick, as xwd
    gives another format where windows of other visuals overlap.)"""
    wx, wy, ww, wh = where
    rgb = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                          "%dx%d+%d+%d" % (ww, wh, wx, wy), "-depth", "8", "rgb:-"],
                         env=app.x.env, capture_output=True, check=True, timeout=30).stdout
    bx, by, bw, bh = fit(*mode_size(app.x, app.window), ww, wh)
    return len(rgb) == ww * wh * 3 and not any(
        rgb[(py * ww + px) * 3:(py * ww + px) * 3 + 3] != b"\0\0\0" for py in range(0, wh, 8)
        for px in range(0, ww, 8) if not (bx <= px < bx + bw and by <= py < by + bh))


def xrandr(x, commands):
    for args in commands:
        subprocess.run(["xrandr"] + args, env=x.env, check=True, capture_output=True, timeout=30)


def one_change(kindrel, manager, what, full_screen, before, change, where):
    label = "%s, %s" % (manager, what)
    with Xvfb("3840x1080x24") as x:
        two_monitors(x, LEFT, RIGHT)
        xrandr(x, NARROW_MODE + before)
        with Manager(x, manager):
            xdotool(x, "mousemove", RIGHT[0] + 700, RIGHT[1] + 500)
            app = start(x, program_folder(kindrel))
            try:
                wait_screen(app, "setup dialog", dialog_shown, 20)
                app.hold("x", 0.3)
                first = RIGHT if full_screen else WINDOW_ON_RIGHT
                if not full_screen:
                    alt_enter(app)
                check(until(lambda: geometry(x, app.window) == first, 5),
                      "%s: the fire is at %s before the change" % (label, first))
                xrandr(x, change)
                took = settled(x, app.window, where, full_screen)
                goal = ("at %s" if full_screen else "on the monitor of %s, at its size") % (where,)
                check(took is not None and took <= 0.5,
                      "%s: the window is %s within half a second, and stays (it is at %s, "
                      "there from %s)" % (label, goal, geometry(x, app.window),
                                          "never" if took is None else "%.0f ms" % (took * 1000)))
                print("took: %s: %.0f ms" % (label, took * 1000))
                if full_screen:
                    check(until(lambda: uncovered(app, where), 2),
                          "%s: nothing is over the fire" % label)
                check(app.quit() == 0, "%s: Esc ends it with status 0" % label)
            finally:
                app.kill()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    use_program(kindrel)
    for manager in sys.argv[2:] or ["none", "openbox"]:
        for case in CASES:
            one_change(kindrel, manager, *case)


if __name__ == "__main__":
    main()
