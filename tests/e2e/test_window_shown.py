"""The window shows nowhere but where it goes: on two monitors, the pointer
on the right one, a watcher of the root window lists every place and size the
window (or its frame) had while mapped, at the start and through ten F10s and
their Exits; every one must be the right monitor, full screen. Then on one
monitor, through the start and two rounds: the whole screen. Under no window
manager and each manager named (all of them when none is):
    test_window_shown.py KINDREL [MANAGER...] [--report]
--report prints the places seen, with how long, and fails nothing."""

import os
import sys

from kindrel_e2e import (Xvfb, check, dialog_shown, program_folder, until, use_program,
                         wait_screen, xdotool)
from test_monitors import start, two_monitors
from window_managers import MANAGERS, Manager, Watcher

LEFT = (0, 0, 1920, 1080)
RIGHT = (1920, 0, 1920, 1080)
ROUNDS = 10

# Xvfb has one output, and a monitor made by --setmonitor may have it or none.
# xfwm4 (through GTK) counts only a monitor with an output, so under it the
# right monitor has the output; the others count both, and the left has it.
OUTPUT_ON_RIGHT = {"xfwm4"}


def fire_up(app):
    """The fire shows: the dialog has gone from the screen."""
    return until(lambda: not dialog_shown(app.shot()), 10)


def run(kindrel, manager, two, rounds):
    """The stretches the watcher saw, on two monitors or one, from the start
    to the end of the last round; fails when the program did not get through
    them."""
    with Xvfb("3840x1080x24" if two else "1920x1080x24") as x:
        if two:
            two_monitors(x, LEFT, RIGHT, manager in OUTPUT_ON_RIGHT)
        with Manager(x, manager):
            xdotool(x, "mousemove", RIGHT[0] + 700 if two else 700, RIGHT[1] + 500)
            watcher = Watcher(x)
            app = start(x, program_folder(kindrel))
            try:
                wait_screen(app, "setup dialog", dialog_shown, 20)
                app.hold("x", 0.3)
                check(fire_up(app), "%s: the fire starts" % manager)
                for _ in range(rounds):
                    app.hold("F10", 0.15)
                    wait_screen(app, "setup dialog", dialog_shown, 10)
                    app.hold("x", 0.3)
                    if not fire_up(app):
                        check(False, "%s: the fire is back after F10's Exit" % manager)
                check(app.quit() == 0, "%s: Esc ends it with status 0" % manager)
            finally:
                app.kill()
                stretches = watcher.stop()
    return stretches


def describe(stretches):
    return ", ".join("%dx%d+%d+%d for %.1f ms" % (w, h, sx, sy, length)
                     for sx, sy, w, h, _, length, _ in stretches)


def main():
    args = [a for a in sys.argv[1:] if a != "--report"]
    report = "--report" in sys.argv
    kindrel = os.path.abspath(args[0])
    use_program(kindrel)
    # monitors, rounds, the one place the window may show
    layouts = [("two monitors", True, ROUNDS, RIGHT), ("one monitor", False, 2, LEFT)]
    for manager in args[1:] or ["none"] + list(MANAGERS):
        for layout, two, rounds, place in layouts:
            stretches = run(kindrel, manager, two, rounds)
            wrong = [s for s in stretches if tuple(s[:4]) != place]
            label = "%s, %s" % (manager, layout)
            if report:
                print("%s: %d stretches shown, %d elsewhere: %s" %
                      (label, len(stretches), len(wrong), describe(wrong)))
                continue
            check(stretches, "%s: the watcher saw the window shown" % label)
            check(not wrong, "%s: the window showed only full screen at %s (elsewhere: %s)"
                  % (label, place, describe(wrong)))


if __name__ == "__main__":
    main()
