"""Job control at the usage screen, from an interactive shell in a real
terminal (tmux): started with &, with and without "stty tostop", the program
shows its keys, is not stopped and opens its window; Ctrl-Z then fg waits
again for one key, without echo; Ctrl-Z then bg goes on as a start in the
background does. The terminal's settings are the shell's all through."""

import os
import signal
import subprocess
import sys
import time

from kindrel_e2e import Xvfb, check, discard, program_folder, tmux, wait_for


def state(pid):
    """The process's state letter: S sleeping, T stopped, Z ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


class Shell:
    """An interactive bash with job control in a tmux pane, in a folder with
    the program."""

    def __init__(self, kindrel, x, name):
        self.x, self.name = x, name
        self.folder = program_folder(kindrel)
        tmux("new-session", "-d", "-x", "100", "-y", "30", "-s", name, "-c", self.folder,
             "env -i PATH=%s HOME=%s TERM=screen PS1='$ ' DISPLAY=%s bash --norc --noprofile -i"
             % (os.environ["PATH"], self.folder, x.display))
        self.run("stty -a > before.txt")
        wait_for("shell", lambda: self.read("before.txt"))

    def run(self, line):
        tmux("send-keys", "-t", self.name, "-l", line)
        tmux("send-keys", "-t", self.name, "Enter")

    def keys(self, *keys):
        tmux("send-keys", "-t", self.name, *keys)

    def pane(self):
        return tmux("capture-pane", "-p", "-t", self.name)

    def read(self, name):
        try:
            return open(os.path.join(self.folder, name)).read().strip()
        except OSError:
            return ""

    def settings(self, name):
        """The terminal's settings as the shell sees them now."""
        path = os.path.join(self.folder, name)
        self.run("stty -a > %s.tmp && mv %s.tmp %s" % (name, name, name))
        wait_for(name, lambda: os.path.exists(path))
        return self.read(name)

    def kindrel_pid(self):
        return int(wait_for("kindrel process", lambda: self.read("pid.txt")))

    def window(self):
        return wait_for("Kindrel window", lambda: subprocess.run(
            ["xdotool", "search", "--name", "^Kindrel$"], env=self.x.env,
            capture_output=True, text=True).stdout.split(), 10)

    def close(self, pid=None):
        if pid and state(pid) not in ("gone", "Z"):
            os.kill(pid, signal.SIGKILL)
        tmux("kill-session", "-t", self.name)
        discard(self.folder)


def never_stopped(pid, seconds):
    """The process stays out of state T for the given time: through the
    title, whose fades and wait are where a stopped program would hang."""
    end = time.time() + seconds
    while time.time() < end:
        if state(pid) == "T":
            return False
        time.sleep(0.05)
    return True


def started_in_background(kindrel, x, tostop):
    label = "kindrel & (stty %stostop)" % ("" if tostop else "-")
    shell = Shell(kindrel, x, "bg-%s" % ("tostop" if tostop else "plain"))
    pid = None
    try:
        shell.run("stty %stostop" % ("" if tostop else "-"))
        before = shell.settings("set.txt")
        shell.run("./kindrel & echo $! > pid.txt")
        pid = shell.kindrel_pid()
        shell.window()
        check(never_stopped(pid, 3.5), "%s: the window opens and the process is never stopped"
              " (state %s)" % (label, state(pid)))
        check("Press a key to start Kindrel!" in shell.pane(),
              "%s: the keys are shown in the terminal" % label)
        check(shell.settings("after.txt") == before,
              "%s: the terminal's settings are the shell's" % label)
    finally:
        shell.close(pid)


def stopped_at_usage(kindrel, x, resume):
    label = "Ctrl-Z at the usage screen, then %s" % resume
    shell = Shell(kindrel, x, "stop-%s" % resume)
    pid = None
    try:
        before = shell.read("before.txt")
        shell.run("echo $$ > shell.txt; ./kindrel")
        shell_pid = int(wait_for("shell", lambda: shell.read("shell.txt")))
        children = "/proc/%d/task/%d/children" % (shell_pid, shell_pid)
        pid = int(wait_for("kindrel process", lambda: open(children).read().split()
                           and open(children).read().split()[0]))
        wait_for("usage screen", lambda: "Press a key" in shell.pane())
        time.sleep(0.3)  # into the key read, in the raw modes
        shell.keys("C-z")
        wait_for("stop", lambda: state(pid) == "T" and "Stopped" in shell.pane())
        check(shell.settings("stopped.txt") == before,
              "%s: stopped, the terminal has the shell's settings" % label)
        if resume == "fg":
            shell.run("fg")
            wait_for("kindrel again", lambda: state(pid) in ("S", "R"))
            time.sleep(0.5)
            check(not subprocess.run(["xdotool", "search", "--name", "^Kindrel$"],
                                     env=x.env, capture_output=True, text=True).stdout,
                  "%s: the usage screen waits again" % label)
            shell.keys("q")
            shell.window()
            after_fg = shell.pane().split("fg\n", 1)[-1]
            check("q" not in after_fg, "%s: one key goes on, and it is not echoed (%r)"
                  % (label, after_fg.strip()))
            os.kill(pid, signal.SIGTERM)
            wait_for("end", lambda: state(pid) in ("gone", "Z"))
        else:
            shell.run("bg")
            shell.window()
            check(never_stopped(pid, 3.5), "%s: it goes on to the window without a key and"
                  " is not stopped again (state %s)" % (label, state(pid)))
        check(shell.settings("after.txt") == before,
              "%s: the terminal's settings are the shell's" % label)
    finally:
        shell.close(pid)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        try:
            for tostop in (False, True):
                started_in_background(kindrel, x, tostop)
            for resume in ("fg", "bg"):
                stopped_at_usage(kindrel, x, resume)
        finally:
            tmux("kill-server")


if __name__ == "__main__":
    main()
