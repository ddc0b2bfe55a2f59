"""SIGINT, SIGTERM, SIGHUP and SIGQUIT at every stage of a run: the usage
screen, the title, the setup dialog, the fire and the file selector, and
Ctrl-C and Ctrl-\\ typed at the usage screen. The program runs in a real
terminal (tmux); each signal must end it within a second, leave the
terminal's settings as they were and leave no window behind."""

import os
import signal
import sys
import time

from kindrel_e2e import (GREY, WHITE, Xvfb, cells_shot, discard, fail, hold, palette_colours,
                         program_folder, tables, tmux, wait_for, xdotool)


def windows(x):
    return xdotool(x, "search", "--name", "^Kindrel$").split()


def alive(pid):
    """True while pid runs: a zombie has ended already."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Run:
    """The program started from a shell in a tmux pane of its own, the
    terminal's settings recorded before and after it."""

    def __init__(self, kindrel, x, name, env=""):
        self.x = x
        self.folder = program_folder(kindrel)
        self.name = name
        # The shell outlives a Ctrl-C or Ctrl-\\ typed for the program, which
        # reaches it too, to record the status.
        script = ("trap : INT QUIT; stty -a > before.txt; echo $$ > shell.txt; "
                  "%s DISPLAY=%s ./kindrel 2>stderr.txt; "
                  "echo $? > status.txt; stty -a > after.txt" % (env, x.display))
        tmux("new-session", "-d", "-x", "100", "-y", "30", "-s", name, "-c", self.folder, script)
        shell = int(wait_for("shell", lambda: self.read("shell.txt")))
        children = "/proc/%d/task/%d/children" % (shell, shell)
        self.pid = int(wait_for("kindrel process",
                                lambda: os.path.exists(children) and open(children).read().split()
                                and open(children).read().split()[0]))

    def read(self, name):
        try:
            return open(os.path.join(self.folder, name)).read().strip()
        except OSError:
            return ""

    def window(self):
        xdotool(self.x, "mousemove", 9999, 9999)  # the library's pointer off the cells read
        return wait_for("Kindrel window", lambda: windows(self.x))[-1]

    def ended(self, label, status, start):
        """Seconds from start (when the program was told to end) until it
        ended, which must be within one, with status and the terminal's
        settings as they were before it."""
        while alive(self.pid) and time.monotonic() - start < 1.0:
            time.sleep(0.01)
        seconds = time.monotonic() - start
        if alive(self.pid):
            fail("%s: still running a second later" % label)
        wait_for("status", lambda: self.read("status.txt") and self.read("after.txt"), 5)
        if self.read("status.txt") != str(status):
            fail("%s: status %s, not %d (%r)" % (label, self.read("status.txt"), status,
                                                self.read("stderr.txt")))
        if self.read("before.txt") != self.read("after.txt"):
            fail("%s: the terminal's settings changed:\n%s\n---\n%s" %
                 (label, self.read("before.txt"), self.read("after.txt")))
        return seconds

    def close(self):
        if alive(self.pid):
            os.kill(self.pid, signal.SIGKILL)
        tmux("kill-session", "-t", self.name)
        discard(self.folder)


def usage_screen(run):
    wait_for("usage screen", lambda: "Press a key" in tmux("capture-pane", "-p", "-t", run.name))
    time.sleep(0.2)  # into the key read, with the terminal in its raw settings


def title(run):
    usage_screen(run)
    tmux("send-keys", "-t", run.name, "Enter")
    w = run.window()
    time.sleep(0.8)
    shot = cells_shot(run.x, w)
    if len(shot.colours()) <= 8:
        fail("%s: the title is not shown" % run.name)


def dialog(run):
    title(run)
    w = run.window()
    wait_for("setup dialog", lambda: cells_shot(run.x, w)[160, 100] == GREY)


def fire(run):
    dialog(run)
    w = run.window()
    hold(run.x, w, "x")
    fury = set(palette_colours(os.path.join(run.folder, tables().palette(1).datafile)))
    wait_for("fire", lambda: len(cells_shot(run.x, w).colours(0, 0, 319, 199) & fury) > 8)


def file_selector(run):
    fire(run)
    w = run.window()
    hold(run.x, w, "F9")
    wait_for("file selector", lambda: cells_shot(run.x, w)[0, 0] == WHITE)


STAGES = [
    # name             how to get there
    ("usage screen",   usage_screen),
    ("title",          title),
    ("setup dialog",   dialog),
    ("fire",           fire),
    ("file selector",  file_selector),
]
SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT]
TYPED = [
    # signal          keys
    (signal.SIGINT,   "C-c"),
    (signal.SIGQUIT,  "C-\\"),
]


def one(kindrel, x, stage, reach, sig, keys=None):
    label = "%s at the %s" % (keys or sig.name, stage)
    run = Run(kindrel, x, "%s-%s" % (sig.name, stage.replace(" ", "-")))
    try:
        reach(run)
        if keys:
            tmux("send-keys", "-t", run.name, keys)
        else:
            os.kill(run.pid, sig)
        # From the signal sent: tmux's client, which types it, may be slow to
        # start on a loaded machine.
        seconds = run.ended(label, 128 + sig, time.monotonic())
        if windows(x):
            fail("%s: a window is left behind" % label)
        err = run.read("stderr.txt")
        if "Sanitizer" in err or "runtime error" in err:
            fail("%s: %s" % (label, err))
        print("ok: %-28s ended in %.2f s, terminal as it was, no window" % (label, seconds))
    finally:
        run.close()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        try:
            for sig in SIGNALS:
                for stage, reach in STAGES:
                    one(kindrel, x, stage, reach, sig)
            for sig, keys in TYPED:
                one(kindrel, x, "usage screen", usage_screen, sig, keys)
        finally:
            tmux("kill-server")
    print("ok: %d signals at each of %d stages, %d typed" % (len(SIGNALS), len(STAGES), len(TYPED)))


if __name__ == "__main__":
    main()
