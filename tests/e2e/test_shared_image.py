"""The image the program shares with the X server goes with it, however it
ends: in a System V IPC namespace of its own, the program's image is shared
(frames go through shared memory, not the X socket), its segment is marked
for removal and kept from other users in the setup dialog and in the fire,
and after a kill -9 no segment is left. Each one left behind filled the
system's table a little more, until every program on the machine sent its
frames through the socket."""

import os
import signal
import sys

from kindrel_e2e import (Kindrel, Xvfb, check, dialog_shown, fail, in_own_namespace,
                         leave_title_and_setup, program_folder, segments, shares_image, until,
                         wait_screen)

SHM_DEST = 0o1000  # the mode bit of a segment marked for removal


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
            os.kill(app.proc.pid, signal.SIGKILL)
            app.proc.wait(10)
            left = until(lambda: not segments(), 10)
            check(left, "no segment left 10 s after a kill -9 (got %s)" % segments())
        finally:
            app.kill()


if __name__ == "__main__":
    main()
