"""No thread is started while the program waits or takes keys: strace follows
every thread of the running program and counts the clone calls in the setup
dialog, an alert, the fire and the file selector, each at rest and with a
key held down (the X server repeats it 25 times a second). A thread started
and ended between two looks at /proc is seen here too."""

import os
import shutil
import sys
import tempfile
import time

from kindrel_e2e import (Clones, Kindrel, Xvfb, alert_shown, check, dialog_shown, fail,
                         held_repeating, program_folder, wait_screen)

WHITE = (255, 255, 255)  # the file selector's backdrop
REST_SECONDS = 3  # three of the waits' one-second safety bound
HOLD_SECONDS = 2  # past the repeat's delay, some 30 repeats


def no_clones(app, folder, state, during):
    """during() run with strace on the program: no thread may start."""
    try:
        watch = Clones(app.proc.pid, folder)
    except RuntimeError as e:
        print("skipped: strace cannot follow the program here: %s" % e)
        sys.exit(77)
    during()
    n, first = watch.count()
    check(n == 0, "%s: %d threads started (0 expected)%s" %
          (state, n, ": " + first if n else ""))


def at_rest_and_held(app, folder, what, key):
    """what at rest, then with key held down."""
    no_clones(app, folder, "%s at rest for %d s" % (what, REST_SECONDS),
              lambda: time.sleep(REST_SECONDS))
    no_clones(app, folder, "%s with %s held for %d s" % (what, key, HOLD_SECONDS),
              lambda: held_repeating(app, key, HOLD_SECONDS))


def main():
    kindrel = os.path.abspath(sys.argv[1])
    if not shutil.which("strace"):
        print("skipped: no strace")
        sys.exit(77)
    folder = program_folder(kindrel)
    scratch = tempfile.mkdtemp(prefix="kindrel-clones-")
    try:
        with Xvfb() as x:
            app = Kindrel(x, folder)
            try:
                app.find_window()
                wait_screen(app, "setup dialog", dialog_shown, 10)
                time.sleep(0.5)
                at_rest_and_held(app, scratch, "the setup dialog", "Down")

                # too small for the 320 by 200 fire the dialog opens with
                app.click_row("160x120")
                app.click_row("SETUP_EXIT")
                wait_screen(app, "the alert of a width too big", alert_shown, 5)
                at_rest_and_held(app, scratch, "an alert", "a")
                for which in ("width", "height"):
                    wait_screen(app, "the alert of a %s too big" % which, alert_shown, 5)
                    held_repeating(app, "Return", 0.2)
                    time.sleep(0.3)
                wait_screen(app, "setup dialog after the alerts", dialog_shown, 5)

                app.click_row("320x200")
                held_repeating(app, "x", 0.3)
                if not app.mode_window(320, 200):
                    fail("no fire after the setup dialog")
                time.sleep(0.5)
                at_rest_and_held(app, scratch, "the fire", "F1")

                held_repeating(app, "F9", 0.2)
                wait_screen(app, "file selector", lambda s: s[0, 0] == WHITE)
                time.sleep(0.5)
                at_rest_and_held(app, scratch, "the file selector", "a")
                held_repeating(app, "Escape", 0.3)
                if not app.mode_window(320, 200):
                    fail("no fire after the file selector")
                check(app.quit() == 0, "Esc ends the program with status 0")
            finally:
                app.kill()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
