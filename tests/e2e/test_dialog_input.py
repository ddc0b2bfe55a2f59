"""The setup dialog and its alerts as input reaches them: the dialog looks
the same whether or not the pointer was over the window as it opened; keys
pressed before a dialog shows do not act in it; and the close button ends
the program during either of the two size alerts."""

import os
import sys
import time

from kindrel_e2e import (GREY, Kindrel, Xvfb, alert_shown, check, dialog_shown, exit_face, fail,
                         program_folder, wait_screen)
from test_close_button import press_close_button


def differing_box(a, b):
    xs, ys = [], []
    for y in range(min(a.height, b.height)):
        for x in range(min(a.width, b.width)):
            if a[x, y] != b[x, y]:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def still_up(app, what, test, seconds):
    """True when the screen passes test for the whole of seconds, False once
    it does not; the program must stay alive meanwhile."""
    end = time.time() + seconds
    while time.time() < end:
        if app.proc.poll() is not None:
            fail("kindrel ended (status %s) during the %s" % (app.proc.returncode, what))
        if not test(app.shot()):
            return False
        time.sleep(0.1)
    return True


def dialog_stays_up(app, what):
    """The dialog shows within 10 s; True when it then stays for 1.5 s."""
    wait_screen(app, what, dialog_shown, 10)
    return still_up(app, what, dialog_shown, 1.5)


def pointer_over_dialog(kindrel, x):
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        wait_screen(app, "first setup dialog", dialog_shown, 10)
        app.park_pointer()
        time.sleep(0.3)
        away = app.shot()
        app.hold("x", 0.3)
        time.sleep(0.8)
        app.point(160, 150)  # over the fire, where the dialog will open
        app.hold("F10", 0.3)
        wait_screen(app, "setup dialog after F10", lambda img: exit_face(img) == GREY, 10)
        time.sleep(0.3)
        app.point(250, 160)  # the first move after the dialog opened
        time.sleep(0.2)
        app.park_pointer()
        time.sleep(0.3)
        box = differing_box(away, app.shot())
        check(box is None, "the dialog opened under the pointer looks as the one opened without "
              "it (differs in %s)" % (box,))
        app.quit()
    finally:
        app.kill()


def early_keys(kindrel, x):
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        time.sleep(1.0)  # the title is up
        app.hold("Escape", 0.3)
        check(dialog_stays_up(app, "setup dialog after Esc in the title"),
              "Esc pressed during the title leaves the setup dialog up")
        app.hold("x", 0.3)
        time.sleep(1.0)
        app.hold("x", 0.3)  # in the fire: no key of its own there
        time.sleep(0.3)
        app.hold("F10", 0.3)
        check(dialog_stays_up(app, "setup dialog after F10"),
              "x typed in the fire does not close the next F10 dialog")
        app.hold("Escape", 0.3)
        time.sleep(1.0)
        app.quit()
    finally:
        app.kill()


def close_during_alert(kindrel, x, returns):
    which = ("first", "second")[returns]
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        wait_screen(app, "setup dialog", dialog_shown, 10)
        app.click_row("160x120")  # both 320 and 200 are too big for it
        app.click_row("SETUP_EXIT")
        wait_screen(app, "width alert", alert_shown, 5)
        for _ in range(returns):
            app.hold("Return", 0.2)
            time.sleep(0.5)
            wait_screen(app, "height alert", alert_shown, 5)
        press_close_button(x.display, app.window)
        start = time.monotonic()
        status = app.wait(1.0)
        check(status == 0, "the close button during the %s of two alerts ends the program in "
              "%.2f s with status 0 (got %s)" % (which, time.monotonic() - start, status))
    finally:
        app.kill()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        pointer_over_dialog(kindrel, x)
        early_keys(kindrel, x)
        for returns in (0, 1):
            close_during_alert(kindrel, x, returns)


if __name__ == "__main__":
    main()
