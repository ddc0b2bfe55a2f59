"""The image the program shares with the X server goes with it, however it
ends: in a System V IPC namespace of its own, the program's image is shared
(frames go through shared memory, not the X socket), its segment is marked
for removal and kept from other users in the setup dialog and in the fire,
and after a kill -9 no segment is left. Each one left behind filled the
system's table a little more, until every program on the machine sent its
frames through the socket. The image is the X server's pixmap of the picture
too: a fire frame writes the composite alone, no image put."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from kindrel_e2e import (Kindrel, Xvfb, check, dialog_shown, fail, in_own_namespace,
                         leave_title_and_setup, program_folder, segments, shares_image, until,
                         wait_screen)

SHM_DEST = 0o1000  # the mode bit of a segment marked for removal
COMPOSITE_BYTES = 36  # a Render composite request; a shared image put adds 40


def frame_writes(pid, seconds):
    """The sizes of the main thread's writes to the X server over the seconds
    (strace on it alone), or None without strace."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as out:
        proc = subprocess.Popen(["strace", "-qq", "-e", "trace=writev", "-o", out.name,
                                 "-p", str(pid)], stderr=subprocess.DEVNULL)
        time.sleep(seconds)
        proc.send_signal(signal.SIGINT)
        proc.wait(10)
        return [int(n) for n in re.findall(r"^writev\(.*\) = (\d+)$", out.read(), re.M)]


def check_shared(app, state):
    found = segments()
    check(shares_image(app.proc.pid),
          "%s: an image shared by the program and the X server (got %s)" % (state, found))
    check(all(mode & SHM_DEST and mode & 0o077 == 0 for _, mode, _, _ in found),
          "%s: every segment marked for removal and the owner's alone (got %s)" %
          (state, ["%d %o" % (i, m) for i, m, _, _ in found]))


def main():
    kindrel = os.path.abspath(sys.argv[1])
    if not in_own_namespace():
        print("skipped: no IPC namespace of its own with System V shared memory here")
        sys.exit(77)
    if segments():
        fail("the IPC namespace of the test holds segments already: %s" % segments())
    with Xvfb() as x:
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_shown, 10)
            check_shared(app, "the setup dialog")
            leave_title_and_setup(app, title_seconds=0)
            wait_screen(app, "fire", lambda shot: not dialog_shown(shot), 10)
            check_shared(app, "the fire")
            sizes = frame_writes(app.proc.pid, 1.0)
            if sizes is None:
                print("skipped: no strace to see the fire's writes")
            else:
                check(len(sizes) >= 20 and set(sizes) == {COMPOSITE_BYTES},
                      "a fire frame writes one composite of %d bytes, no image put (got %d writes"
                      " of %s bytes in 1 s)" % (COMPOSITE_BYTES, len(sizes), sorted(set(sizes))))
            os.kill(app.proc.pid, signal.SIGKILL)
            app.proc.wait(10)
            left = until(lambda: not segments(), 10)
            check(left, "no segment left 10 s after a kill -9 (got %s)" % segments())
        finally:
            app.kill()


if __name__ == "__main__":
    main()
