"""A data file swapped underneath the running program: another process swaps
it with a crafted picture (a header of 65536 by 65536, 65535 bytes a line,
which the library's loader cannot survive) as fast as renameat2 with
RENAME_EXCHANGE goes, so the file the check reads and the file a second open
would read differ. The backdrop through several F10s, and the title, the
sprite and a palette at start: the program never crashes; at start it may
refuse the file with a message and status 1."""

import os
import struct
import subprocess
import sys
import time

from kindrel_e2e import Kindrel, Xvfb, check, discard, fail, leave_title_and_setup, program_folder

SWAPPER = r"""
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
RENAME_EXCHANGE, AT_FDCWD = 2, -100
names = [n.encode() for n in sys.argv[1:]]
while True:
    for n in names:
        if libc.renameat2(AT_FDCWD, n, AT_FDCWD, b"crafted-" + n, RENAME_EXCHANGE) != 0:
            sys.exit("renameat2: " + os.strerror(ctypes.get_errno()))
"""


def crafted_picture():
    """A 256-colour PCX header whose size and line length the loader trusts."""
    header = struct.pack("<BBBBHHHH", 10, 5, 1, 8, 0, 0, 65535, 65535)
    header += bytes(53) + bytes([1]) + struct.pack("<H", 65535)
    header += bytes(128 - len(header))
    return header + bytes([0xC1, 7]) * 64 + bytes([0x0C]) + bytes(768)


class Swapper:
    """Swaps each named file of folder with its crafted- twin, in a loop."""

    def __init__(self, folder, *names):
        for name in names:
            with open(os.path.join(folder, "crafted-" + name), "wb") as f:
                f.write(crafted_picture())
        self.proc = subprocess.Popen([sys.executable, "-c", SWAPPER] + list(names), cwd=folder)
        time.sleep(0.2)
        if self.proc.poll() is not None:
            fail("the swapper did not run")

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def backdrop_through_f10(kindrel, x):
    folder = program_folder(kindrel)
    app = Kindrel(x, folder)
    swapper = None
    try:
        app.find_window()
        leave_title_and_setup(app)
        swapper = Swapper(folder, "palette.pcx")
        for _ in range(8):
            app.hold("F10", 0.2)
            time.sleep(0.8)
            app.find_window()
            app.hold("x", 0.3)
            time.sleep(0.4)
            if app.proc.poll() is not None:
                break
        check(app.proc.poll() is None,
              "eight F10s with palette.pcx swapped underneath: still running (status %s, %r)" %
              (app.proc.returncode, app.stderr()[-300:]))
        swapper.stop()
        swapper = None
        check(app.quit() == 0, "then Esc ends it with status 0")
    finally:
        if swapper:
            swapper.stop()
        app.kill()
        discard(folder)


def files_at_start(kindrel, x, name):
    """Six starts with name swapped underneath: each runs, or refuses a
    file with one line and status 1."""
    folder = program_folder(kindrel)
    swapper = Swapper(folder, name)
    outcomes = {"ran": 0, "refused": 0}
    faults = []
    try:
        for run in range(6):
            app = Kindrel(x, folder)
            try:
                end = time.time() + 10
                while time.time() < end and app.proc.poll() is None:
                    if app.xdo("search", "--name", "^Kindrel$", check_ok=False):
                        break
                    time.sleep(0.05)
                status = app.proc.poll()
                err = app.stderr()
                if status is None:
                    outcomes["ran"] += 1
                elif status == 1 and err.startswith("kindrel: cannot use '") and \
                        len(err.splitlines()) == 1:
                    outcomes["refused"] += 1
                else:
                    faults.append("start %d: status %s, %r" % (run, status, err[-300:]))
            finally:
                app.kill()
        check(not faults, "six starts with %s swapped underneath: no crash (%d ran, %d refused "
              "it with its reason)%s" % (name, outcomes["ran"], outcomes["refused"],
                                          "".join("; " + f for f in faults)))
    finally:
        swapper.stop()
        discard(folder)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        backdrop_through_f10(kindrel, x)
        for name in ("kindrel.pcx", "splash.pcx", "pal2.pal"):
            files_at_start(kindrel, x, name)


if __name__ == "__main__":
    main()
