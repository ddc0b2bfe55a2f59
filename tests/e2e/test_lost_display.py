"""A lost display at every stage of a run: the X server killed, or the
window destroyed by another client (xdotool windowclose), at the title, the
setup dialog, a size alert, the file selector, the fire and in the middle
of writing a screen shot. The program runs in a real terminal (tmux); it
must end within a second with one line on standard error and status 1,
leave the terminal's settings as they were and no half-written file."""

import glob
import os
import sys
import time

from kindrel_e2e import Kindrel, Xvfb, fail, tmux, wait_for, xdotool
from test_signals import GREY, Run, dialog, file_selector, fire, title

SLOW_FSYNC = "../e2e/libslow_fsync.so"  # beside the program's folder in the build


class Pane(Kindrel):
    """The shared key and click helpers for a program that a Run started."""

    def __init__(self, x, window):
        self.x = x
        self.window = window


def alert(run):
    dialog(run)
    pane = Pane(run.x, run.window())
    pane.click_row("160x120")  # both 320 and 200 are too big for it
    pane.click_row("SETUP_EXIT")
    wait_for("width alert", lambda: pane.shot()[160, 100] != GREY)


def temporary_files(run):
    return glob.glob(os.path.join(run.folder, ".kindrel-*"))


def shot_being_written(run):
    """The shot's temporary file open in the program: named, or unnamed (a
    file of the folder that no name leads to)."""
    fds = "/proc/%d/fd" % run.pid
    for fd in os.listdir(fds):
        try:
            target = os.readlink(os.path.join(fds, fd))
        except OSError:
            continue
        if target.startswith(run.folder + "/") and (target.endswith(" (deleted)") or
                                                    "/.kindrel-" in target):
            return True
    return False


def saving(run):
    file_selector(run)
    pane = Pane(run.x, run.window())
    pane.type_text("shot.pcx")
    pane.hold("Return", 0.2)
    wait_for("half-written screen shot", lambda: shot_being_written(run), 3)


STAGES = [
    # name                  how to get there
    ("title",               title),
    ("setup dialog",        dialog),
    ("size alert",          alert),
    ("file selector",       file_selector),
    ("fire",                fire),
    ("screen shot save",    saving),
]


def kill_server(run, window):
    run.x.proc.kill()
    run.x.proc.wait()


def destroy_window(run, window):
    xdotool(run.x, "windowclose", window)


LOSSES = [
    # how the display goes         what does it
    ("the X server killed",        kill_server),
    ("the window destroyed",       destroy_window),
]


def one(kindrel, stage, reach, loss, lose):
    label = "%s at the %s" % (loss, stage)
    with Xvfb() as x:
        preload = os.path.normpath(os.path.join(os.path.dirname(kindrel), SLOW_FSYNC))
        run = Run(kindrel, x, "%s-%s" % (lose.__name__, stage.replace(" ", "-")),
                  "LD_PRELOAD=%s" % preload if reach is saving else "")
        try:
            reach(run)
            window = run.window()
            lose(run, window)
            # The second is counted from the loss: the tool that brings it
            # may itself take that long to start on a loaded machine.
            seconds = run.ended(label, 1, time.monotonic())
            err = run.read("stderr.txt")
            if len(err.splitlines()) != 1 or not err.startswith("kindrel: "):
                fail("%s: not one line on standard error: %r" % (label, err))
            left = temporary_files(run) + glob.glob(os.path.join(run.folder, "shot.pcx"))
            if left:
                fail("%s: left %s" % (label, [os.path.basename(f) for f in left]))
            print("ok: %-44s ended in %.2f s, status 1, %r" % (label, seconds, err.strip()))
        finally:
            run.close()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(os.path.dirname(kindrel), SLOW_FSYNC)):
        fail("no %s beside the program" % SLOW_FSYNC)
    try:
        for loss, lose in LOSSES:
            for stage, reach in STAGES:
                one(kindrel, stage, reach, loss, lose)
    finally:
        tmux("kill-server")
    print("ok: %d ways of losing the display at each of %d stages" % (len(LOSSES), len(STAGES)))


if __name__ == "__main__":
    main()
