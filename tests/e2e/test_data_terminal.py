"""A data file that is a terminal: the program runs under setsid, so it has no
controlling terminal, and palette.pcx is made a link to a pty's slave while
the fire runs. F10 reads it (and refuses it, the dialog then in its own
colours); a ^C typed on that pty afterwards must not reach the program, as
the read must not have made the pty its terminal."""

import os
import sys
import time

from kindrel_e2e import Kindrel, Xvfb, check, discard, leave_title_and_setup, program_folder

UNDER_SETSID = "#!/bin/sh\nexec setsid ./kindrel\n"


def main():
    kindrel = os.path.abspath(sys.argv[1])
    folder = program_folder(kindrel)
    master, slave = os.openpty()
    with open(os.path.join(folder, "under-setsid"), "w") as f:
        f.write(UNDER_SETSID)
    os.chmod(os.path.join(folder, "under-setsid"), 0o755)
    with Xvfb() as x:
        app = Kindrel(x, folder, program="./under-setsid")
        try:
            app.find_window()
            leave_title_and_setup(app)
            palette = os.path.join(folder, "palette.pcx")
            os.remove(palette)
            os.symlink(os.ttyname(slave), palette)
            app.hold("F10", 0.2)
            time.sleep(2.5)  # the fade in
            app.find_window()
            app.hold("x", 0.3)
            time.sleep(0.5)
            check(app.proc.poll() is None, "F10 with palette.pcx a link to %s: still running "
                  "(status %s)" % (os.ttyname(slave), app.proc.returncode))
            os.write(master, b"\x03")
            time.sleep(1)
            check(app.proc.poll() is None,
                  "a ^C typed on that pty does not reach the program (status %s)" %
                  app.proc.returncode)
            check(app.quit() == 0, "Esc then ends it with status 0")
        finally:
            app.kill()
            os.close(master)
            os.close(slave)
            discard(folder)


if __name__ == "__main__":
    main()
