"""A screen shot written in place on a slow disk (a preloaded write that takes
1 KiB per 100 ms, so the 65 KB BMP takes over 6 s): a SIGTERM or the X server
killed a second into the write ends the program only once the write is done,
leaving the whole new picture (or the old one), never the new picture's head
on the old one's tail, and the program ends soon after the write."""

import os
import shutil
import signal
import sys
import time

from kindrel_e2e import Xvfb, check, fail, font_glyphs, program_folder, read_picture
from test_shot_files import QUESTION, Session

TRICKLE_WRITE = "../e2e/libtrickle_write.so"  # beside the program's folder in the build
OLD = b"the old picture " * 16384  # longer than the new one, so a cut shows its tail
WRITE_SECONDS = 6.4  # 64 KiB at 1 KiB per 100 ms


def send_term(s, x):
    os.kill(s.app.proc.pid, signal.SIGTERM)


def kill_server(s, x):
    x.proc.kill()
    x.proc.wait()


CASES = [
    # what comes mid-write      how           status
    ("SIGTERM",                 send_term,    -signal.SIGTERM),
    ("the X server killed",     kill_server,  1),
]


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


def one(kindrel, glyphs, label, act, status):
    folder = program_folder(kindrel)
    shot, mark = os.path.join(folder, "shot.bmp"), os.path.join(folder, "writing")
    with open(shot, "wb") as f:
        f.write(OLD)
    os.link(shot, os.path.join(folder, "link.bmp"))  # two links: written in place
    preload = os.path.normpath(os.path.join(os.path.dirname(kindrel), TRICKLE_WRITE))
    with Xvfb() as x:
        s = Session(x, folder, glyphs, env={"LD_PRELOAD": preload,
                                            "KINDREL_TRICKLE_MARK": mark})
        try:
            lines = s.shoot("shot.bmp")
            if not lines or QUESTION not in lines:
                fail("%s: no question before the overwrite (%s)" % (label, lines))
            s.click_text("Overwrite")
            end = time.time() + 5
            while not os.path.exists(mark):
                if time.time() > end or s.app.proc.poll() is not None:
                    fail("%s: the slowed write never began" % label)
                time.sleep(0.02)
            began = time.monotonic()
            time.sleep(1)
            act(s, x)
            got = s.app.wait(WRITE_SECONDS + 10)
            seconds = time.monotonic() - began
            left = what_is_left(shot)
            check(got == status and left in ("old", "new"),
                  "%s a second into a slow in-place save: the file is the %s one, whole; "
                  "status %s" % (label, left, got))
            check(seconds < WRITE_SECONDS + 3,
                  "%s: the program ends soon after the write (%.1f s after it began)"
                  % (label, seconds))
            check(os.stat(shot).st_nlink == 2, "%s: the two links stay joined" % label)
        finally:
            s.app.kill()
            shutil.rmtree(folder)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(os.path.dirname(kindrel), TRICKLE_WRITE)):
        fail("no %s beside the program" % TRICKLE_WRITE)
    glyphs = font_glyphs(kindrel)
    for label, act, status in CASES:
        one(kindrel, glyphs, label, act, status)


if __name__ == "__main__":
    main()
