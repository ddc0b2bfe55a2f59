"""Starts the real program again and again on one private Xvfb and checks
each time that the setup dialog shows, through the usage screen and the
title as a user meets them. A start without the dialog is reported with the
windows named Kindrel, the frames logged meanwhile and each thread's state.

Usage: starts.py PATH/TO/kindrel [STARTS]   (50 by default; XVFB_SCREEN in
       the environment for another X screen than 1024x768x24)
"""

import glob
import os
import shutil
import sys
import tempfile
import time

from tests.e2e import kindrel_e2e as e2e


def thread_states(pid):
    """Each thread's state letter and where in the kernel it waits."""
    lines = []
    for task in sorted(glob.glob("/proc/%d/task/*" % pid)):
        try:
            state = open(os.path.join(task, "stat")).read().rsplit(")", 1)[1].split()[0]
            wchan = open(os.path.join(task, "wchan")).read().strip()
        except OSError:
            continue
        lines.append("  thread %s: %s %s" % (os.path.basename(task), state, wchan))
    return lines


def one_start(x, bin_dir, tmp, colours):
    """True when the program shows its setup dialog within 30 s, else the
    report of what there was."""
    frames = os.path.join(tmp, "frames.txt")
    if os.path.exists(frames):
        os.unlink(frames)
    app = e2e.Kindrel(x, bin_dir, env={"KINDREL_FRAME_LOG": frames},
                      errors=os.path.join(tmp, "stderr.txt"))
    try:
        def shown():
            if not app.window:
                found = app.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
                app.window = found[0] if found else None
            if not app.window:
                return False
            app.park_pointer()
            time.sleep(0.3)
            return e2e.setup_dialog_up(app.shot(), colours)
        if e2e.until(shown, 30, 0.25):
            return True
        windows = app.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
        logged = len(open(frames).read().splitlines()) if os.path.exists(frames) else 0
        return "\n".join(["no dialog in 30 s; windows: " + " ".join(windows),
                          "  frames logged: %d" % logged] + thread_states(app.proc.pid))
    finally:
        app.kill()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: starts.py PATH/TO/kindrel [STARTS]")
    kindrel = os.path.abspath(sys.argv[1])
    starts = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    bin_dir = os.path.dirname(kindrel)
    e2e.use_program(kindrel)
    colours = e2e.pcx_colours(os.path.join(bin_dir, "palette.pcx"))
    tmp = tempfile.mkdtemp(prefix="kindrel-starts.")
    missed = 0
    try:
        with e2e.Xvfb(os.environ.get("XVFB_SCREEN", "1024x768x24")) as x:
            for i in range(1, starts + 1):
                outcome = one_start(x, bin_dir, tmp, colours)
                if outcome is not True:
                    missed += 1
                    print("start %d: %s" % (i, outcome))
                    sys.stdout.flush()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("starts: %d, without the dialog: %d" % (starts, missed))
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
