"""A screen shot written in place (over a file of two hard links) cannot be
cut in half by an ending that comes in the middle of the write: the file is
the old one or the whole new picture, never the new picture's head on the old
one's tail, and the program ends as asked once the write is done. Two slowed
writes, each preloaded: "cut" stops half-way for a second (a PCX), then a
SIGTERM, a SIGINT, the X server killed or the window destroyed must end the
program at once after it; "slow" is a disk of 1 KiB per 100 ms (a 65 KB BMP,
over 6 s), and a SIGTERM or the X server killed a second in must wait for the
whole write, however long, then end soon after."""

import os
import signal
import subprocess
import sys
import time

from kindrel_e2e import Xvfb, check, discard, fail, font_glyphs, program_folder, read_picture
from test_shot_files import QUESTION, Session

OLD = b"the old picture " * 16384  # longer than the new one, so a cut shows its tail


def send(sig):
    return lambda s, x: os.kill(s.app.proc.pid, sig)


def kill_server(s, x):
    x.proc.kill()
    x.proc.wait()


def destroy_window(s, x):
    subprocess.run(["xdotool", "windowclose", s.app.window], env=x.env, timeout=10)


class Slowed:
    """A slowed write: its preload (beside the program's folder in the build),
    the variable naming the mark it leaves once the write has begun, the
    picture's extension, how long after the mark the ending comes, how long
    the write takes at the most after that and what the ending may add."""

    def __init__(self, preload, mark_variable, extension, delay, write_seconds, after,
                 cases):
        self.preload, self.mark_variable, self.extension = preload, mark_variable, extension
        self.delay, self.write_seconds, self.after = delay, write_seconds, after
        self.cases = cases


KINDS = {
    "cut": Slowed("../e2e/libslow_write.so", "KINDREL_SLOW_WRITE_MARK", "pcx",
                  delay=0, write_seconds=1, after=2, cases=[
                      # what comes mid-write       how                   status
                      ("SIGTERM",                  send(signal.SIGTERM), -signal.SIGTERM),
                      ("SIGINT",                   send(signal.SIGINT),  -signal.SIGINT),
                      ("the X server killed",      kill_server,          1),
                      ("the window destroyed",     destroy_window,       1),
                  ]),
    # 64 KiB at 1 KiB per 100 ms, from the mark on
    "slow": Slowed("../e2e/libtrickle_write.so", "KINDREL_TRICKLE_MARK", "bmp",
                   delay=1, write_seconds=6.4, after=3, cases=[
                       ("SIGTERM",                 send(signal.SIGTERM), -signal.SIGTERM),
                       ("the X server killed",     kill_server,          1),
                   ]),
}


def what_is_left(path):
    data = open(path, "rb").read()
    if data == OLD:
        return "old"
    try:
        w, h, _, _ = read_picture(path)
    except Exception:
        return "neither (%d bytes)" % len(data)
    whole = (w, h) == (320, 200) and b"the old picture" not in data
    return "new" if whole else "neither (%d bytes)" % len(data)


def one(kindrel, glyphs, kind, label, act, status):
    """An in-place save of the slowed kind, act(session, server) in the
    middle of it, and what the program and the file do then."""
    folder = program_folder(kindrel)
    name = "shot." + kind.extension
    shot, mark = os.path.join(folder, name), os.path.join(folder, "writing")
    with open(shot, "wb") as f:
        f.write(OLD)
    os.link(shot, os.path.join(folder, "link." + kind.extension))  # two links: in place
    preload = os.path.normpath(os.path.join(os.path.dirname(kindrel), kind.preload))
    with Xvfb() as x:
        s = Session(x, folder, glyphs, env={"LD_PRELOAD": preload, kind.mark_variable: mark})
        try:
            lines = s.shoot(name)
            if not lines or QUESTION not in lines:
                fail("%s: no question before the overwrite (%s)" % (label, lines))
            s.click_text("Overwrite")
            end = time.time() + 5
            while not os.path.exists(mark):
                if time.time() > end or s.app.proc.poll() is not None:
                    fail("%s: the slowed write never began" % label)
                time.sleep(0.02)
            began = time.monotonic()
            time.sleep(kind.delay)
            act(s, x)
            got = s.app.wait(kind.write_seconds + 10)
            seconds = time.monotonic() - began
            left = what_is_left(shot)
            check(got == status and left in ("old", "new"),
                  "%s %.0f s into a slowed in-place %s save: the file is the %s one, whole; "
                  "status %s" % (label, kind.delay, kind.extension, left, got))
            check(seconds < kind.write_seconds + kind.after,
                  "%s: the program ends soon after the write (%.1f s after it began)"
                  % (label, seconds))
            check(os.stat(shot).st_nlink == 2, "%s: the two links stay joined" % label)
        finally:
            s.app.kill()
            discard(folder)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    kind = KINDS[sys.argv[2]]
    if not os.path.exists(os.path.join(os.path.dirname(kindrel), kind.preload)):
        fail("no %s beside the program" % kind.preload)
    glyphs = font_glyphs(kindrel)
    for label, act, status in kind.cases:
        one(kindrel, glyphs, kind, label, act, status)


if __name__ == "__main__":
    main()
