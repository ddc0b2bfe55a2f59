"""Starting in an unusual setting: with standard input, output or error
closed, the program runs with /dev/null in their place and the X connection
on a descriptor of its own; and when the display goes while the usage
screen waits, the start of the graphics library fails with a reason."""

import os
import subprocess
import sys

from kindrel_e2e import Kindrel, Xvfb, check, program_folder, tmux, wait_for
from test_signals import Run, usage_screen

CLOSED = [
    # redirection   descriptors it closes
    ("<&-",         [0]),
    (">&-",         [1]),
    ("2>&-",        [2]),
    ("<&- >&- 2>&-", [0, 1, 2]),
]


class Started(Kindrel):
    """The shared helpers for a program started some other way."""

    def __init__(self, x, proc):
        self.x, self.proc, self.window = x, proc, None


def closed_streams(kindrel, x, redirection, closed):
    folder = program_folder(kindrel)
    proc = subprocess.Popen(["sh", "-c", "exec ./kindrel </dev/null %s" % redirection],
                            cwd=folder, env=x.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    app = Started(x, proc)
    try:
        app.find_window()
        links = {fd: os.readlink("/proc/%d/fd/%d" % (proc.pid, fd)) for fd in range(3)}
        for fd in closed:
            check(links[fd] == "/dev/null", "started with %s, descriptor %d is /dev/null (%s)" %
                  (redirection, fd, links[fd]))
        check(not any(link.startswith("socket:") for link in links.values()),
              "started with %s, the X connection is on none of descriptors 0 to 2" % redirection)
    finally:
        app.kill()


def display_gone_at_usage(kindrel):
    with Xvfb() as x:
        run = Run(kindrel, x, "display-gone")
        try:
            usage_screen(run)
            x.proc.kill()
            x.proc.wait()
            tmux("send-keys", "-t", run.name, "Enter")
            wait_for("status", lambda: run.read("status.txt") and run.read("after.txt"), 5)
            err = run.read("stderr.txt")
            prefix = "kindrel: cannot start the graphics library: "
            check(run.read("status.txt") == "1" and err.startswith(prefix) and
                  len(err.strip()) > len(prefix.strip()),
                  "with the display gone after the usage screen the start fails with a "
                  "reason and status 1 (%r)" % err)
        finally:
            run.close()


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        for redirection, closed in CLOSED:
            closed_streams(kindrel, x, redirection, closed)
    try:
        display_gone_at_usage(kindrel)
    finally:
        tmux("kill-server")


if __name__ == "__main__":
    main()
