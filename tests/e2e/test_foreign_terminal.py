"""The terminal when it is not the program's own, from an interactive shell in
a real terminal (tmux): started with setsid, the program's terminal is the
shell's but not its controlling one, so it reads no key and sets no modes, and
the next command line typed reaches the shell whole; started in the background
under "stty tostop", a run that loses its display or refuses a data file
prints its one line there and ends with status 1 rather than being stopped."""

import os
import subprocess
import sys
import time

from kindrel_e2e import Xvfb, check, fail
from test_background import Shell, state, tmux, wait_for


def kindrel_pids(folder):
    """The programs running from folder, by their executable."""
    pids = []
    for name in os.listdir("/proc"):
        try:
            if name.isdigit() and os.readlink("/proc/%s/exe" % name) == \
                    os.path.join(folder, "kindrel"):
                pids.append(int(name))
        except OSError:
            pass
    return pids


def started_with_setsid(kindrel):
    with Xvfb() as x:
        shell = Shell(kindrel, x, "setsid")
        pid = None
        try:
            before = shell.read("before.txt")
            shell.run("setsid ./kindrel")
            pid = wait_for("kindrel process", lambda: kindrel_pids(shell.folder))[0]
            wait_for("usage screen", lambda: "Press a key" in shell.pane())
            time.sleep(0.5)  # where a read of the terminal would have begun
            shell.run("echo next line > next.txt")
            check(wait_for("next.txt", lambda: shell.read("next.txt"), 5) == "next line",
                  "setsid ./kindrel: the next command line typed reaches the shell whole")
            shell.window()
            check(state(pid) not in ("T", "gone", "Z"),
                  "setsid ./kindrel: goes on to its window without a key (state %s)"
                  % state(pid))
            check(shell.settings("after.txt") == before,
                  "setsid ./kindrel: the terminal's settings are the shell's")
        finally:
            shell.close(pid)


def refuse_a_data_file(shell, x):
    with open(os.path.join(shell.folder, "pal1.pal"), "wb") as f:
        f.write(b"not a palette")


def lose_the_display(shell, x):
    shell.window()
    x.proc.kill()
    x.proc.wait()


CASES = [
    # what ends it              how                 its line
    ("a data file refused",     refuse_a_data_file, "kindrel: cannot use"),
    ("the display lost",        lose_the_display,   "kindrel: lost the connection"),
]


def ended_in_background(kindrel, label, act, line):
    label = "in the background under stty tostop, %s" % label
    with Xvfb() as x:
        shell = Shell(kindrel, x, "tostop-%d" % len(line))
        pid = None
        try:
            shell.run("stty tostop")
            before = shell.settings("set.txt")
            if act is refuse_a_data_file:
                act(shell, x)
            shell.run("(./kindrel; echo $? > status.txt) &")
            if act is not refuse_a_data_file:
                pid = wait_for("kindrel process", lambda: kindrel_pids(shell.folder))[0]
                act(shell, x)
            # a refused data file ends it at once, so its process may never
            # be seen; a stopped one stays to be seen
            end = time.time() + 10
            while not shell.read("status.txt") and time.time() < end:
                for p in kindrel_pids(shell.folder):
                    pid = p
                    if state(p) == "T":
                        fail("%s: stopped (%s)" % (label, shell.pane().strip()[-200:]))
                time.sleep(0.05)
            check(shell.read("status.txt") == "1" and line in shell.pane(),
                  "%s: %r printed and status 1 (status %r)"
                  % (label, line, shell.read("status.txt")))
            check(shell.settings("after.txt") == before,
                  "%s: the terminal's settings are the shell's" % label)
        finally:
            shell.close(pid)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    try:
        started_with_setsid(kindrel)
        for label, act, line in CASES:
            ended_in_background(kindrel, label, act, line)
    finally:
        tmux("kill-server")


if __name__ == "__main__":
    main()
