"""A screen shot written in place (over a file of two hard links) cannot be
cut in half: with the write slowed half-way through (a preloaded write), a
SIGTERM, a SIGINT, the X server killed or the window destroyed in the middle
leave the old file or the whole new picture, never the start of one and the
tail of the other; the program still ends as asked, at once after the write."""

import os
import shutil
import signal
import subprocess
import sys
import time

from kindrel_e2e import Xvfb, check, fail, font_glyphs, program_folder, read_picture
from test_shot_files import QUESTION, Session

SLOW_WRITE = "../e2e/libslow_write.so"  # beside the program's folder in the build
OLD = b"the old picture " * 16384  # longer than the new one, so a cut shows its tail


def send(sig):
    return lambda s, x: os.kill(s.app.proc.pid, sig)


def kill_server(s, x):
    x.proc.kill()
    x.proc.wait()


def destroy_window(s, x):
    subprocess.run(["xdotool", "windowclose", s.app.window], env=x.env, timeout=10)


CASES = [
    # what comes mid-write       how                   status
    ("SIGTERM",                  send(signal.SIGTERM), -signal.SIGTERM),
    ("SIGINT",                   send(signal.SIGINT),  -signal.SIGINT),
    ("the X server killed",      kill_server,          1),
    ("the window destroyed",     destroy_window,       1),
]


def what_is_left(path):
    data = open(path, "rb").read()
    if data == OLD:
        return "old"
    try:
        w, h, _, _ = read_picture(path)
    except Exception:
        return "neither (%d bytes)" % len(data)
    return "new" if (w, h) == (320, 200) and b"the old picture" not in data else "neither"


def one(kindrel, glyphs, label, act, status):
    folder = program_folder(kindrel)
    shot, mark = os.path.join(folder, "shot.pcx"), os.path.join(folder, "writing")
    with open(shot, "wb") as f:
        f.write(OLD)
    os.link(shot, os.path.join(folder, "link.pcx"))  # two links: written in place
    preload = os.path.normpath(os.path.join(os.path.dirname(kindrel), SLOW_WRITE))
    with Xvfb() as x:
        s = Session(x, folder, glyphs, env={"LD_PRELOAD": preload,
                                            "KINDREL_SLOW_WRITE_MARK": mark})
        try:
            lines = s.shoot("shot.pcx")
            if not lines or QUESTION not in lines:
                fail("%s: no question before the overwrite (%s)" % (label, lines))
            s.click_text("Overwrite")
            end = time.time() + 5
            while not os.path.exists(mark):
                if time.time() > end or s.app.proc.poll() is not None:
                    fail("%s: the slowed write never began" % label)
                time.sleep(0.02)
            start = time.monotonic()
            act(s, x)
            got = s.app.wait(8)
            seconds = time.monotonic() - start
            left = what_is_left(shot)
            check(got == status and left in ("old", "new") and seconds < 3,
                  "%s in the middle of an in-place save: the file is the %s one, whole; "
                  "status %s in %.2f s" % (label, left, got, seconds))
            check(os.stat(shot).st_nlink == 2, "%s: the two links stay joined" % label)
        finally:
            s.app.kill()
            shutil.rmtree(folder)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(os.path.dirname(kindrel), SLOW_WRITE)):
        fail("no %s beside the program" % SLOW_WRITE)
    glyphs = font_glyphs(kindrel)
    for label, act, status in CASES:
        one(kindrel, glyphs, label, act, status)


if __name__ == "__main__":
    main()
