"""F9 where the file checked and the file written could part: links from a
folder with its own data files to the installed ones, a link planted while
"File exists. Overwrite?" is up, a file that appears at a free name during a
slowed save (and two programs saving one name at once), a kill in the middle
of a save, a new shot in a folder with a default ACL, and, as root, a disk
without fallocate (an ext2 loop image) and an append-only folder. Each part
runs the real program; a part that cannot get what it needs here says so and
ends with status 77, which CTest shows as skipped."""

import os
import shutil
import signal
import subprocess
import sys
import time

from kindrel_e2e import DATA_FILES, Xvfb, check, discard, fail, font_glyphs, program_folder
from test_shot_files import FAILED, OLD, QUESTION, ROOT, Session, is_picture, leftovers

SLOW_WRITE = "../e2e/libslow_write.so"  # beside the program's folder in the build
OWN = "one of Kindrel's own files"
SWAPPED = "the file was replaced meanwhile"
SKIP = 77


def skip(why):
    print("skip: " + why)
    sys.exit(SKIP)


def contents(path):
    with open(path, "rb") as f:
        return f.read()


def installed_tree(kindrel, folder):
    """The program under folder/prefix/games with its data files in
    prefix/share/games/kindrel, as an install lays them out."""
    games = os.path.join(folder, "prefix", "games")
    data = os.path.join(folder, "prefix", "share", "games", "kindrel")
    os.makedirs(games)
    os.makedirs(data)
    shutil.copy2(kindrel, games)
    for name in DATA_FILES:
        shutil.copy2(os.path.join(os.path.dirname(kindrel), name), data)
    return os.path.join(games, "kindrel"), data


def acl_of(path):
    return subprocess.run(["getfacl", "--omit-header", "--absolute-names", path],
                          capture_output=True, text=True, check=True).stdout


def checks_part(kindrel, glyphs):
    """Started from a folder with its own copies of the data files, the
    installed program: links to the installed files refused; files swapped
    for a link during the question not followed; a new file in a folder with
    a default ACL made as touch makes one."""
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    program, data = installed_tree(kindrel, folder)
    os.symlink(os.path.join(data, "splash.pcx"), f("sprite.pcx"))
    os.link(os.path.join(data, "pal1.pal"), f("fire.pcx"))
    installed = {n: contents(os.path.join(data, n)) for n in DATA_FILES}
    own = {n: contents(f(n)) for n in DATA_FILES}
    with open(f("one.pcx"), "wb") as o:
        o.write(OLD)
    with open(f("two.pcx"), "wb") as o:
        o.write(OLD)
    os.link(f("two.pcx"), f("two-link.pcx"))  # two links: written in place
    os.mkdir(f("acl"))
    subprocess.run(["setfacl", "-d", "-m", "u:1234:rw,g:2345:rw", f("acl")], check=True)
    with Xvfb() as x:
        s = Session(x, folder, glyphs, program=program)
        try:
            for name, what in (("sprite.pcx", "a symbolic link to the installed sprite"),
                               ("fire.pcx", "a hard link to the installed pal1.pal")):
                lines = s.shoot(name)
                check(lines and FAILED in lines and OWN in lines and QUESTION not in lines,
                      "%s, %s: refused at once as %r (%s)" % (name, what, OWN, lines))
                check(s.answer("Return") is None, "%s: Ok, and the fire is back" % name)
            for name, how in (("one.pcx", "through a temporary file"), ("two.pcx", "in place")):
                lines = s.shoot(name)
                check(lines and QUESTION in lines, "%s: the question" % name)
                os.symlink("palette.pcx", f("planted"))
                os.rename(f("planted"), f(name))
                lines = s.answer("Overwrite")
                check(lines and FAILED in lines and SWAPPED in lines,
                      "%s (written %s) swapped for a link to palette.pcx during the question: "
                      "refused, %r (%s)" % (name, how, SWAPPED, lines))
                check(s.answer("Ok") is None, "%s: Ok, and the fire is back" % name)
            check(s.shoot("acl/new.pcx") is None and is_picture(f("acl", "new.pcx")),
                  "a new shot in a folder with a default ACL is saved")
            subprocess.run(["touch", f("acl", "touched")], check=True)
            shot, touched = acl_of(f("acl", "new.pcx")), acl_of(f("acl", "touched"))
            check(shot.replace("new.pcx", "touched") == touched,
                  "it has the ACL that touch gives a new file there:\n%s" % shot)
            check(all(contents(os.path.join(data, n)) == installed[n] for n in DATA_FILES) and
                  all(contents(f(n)) == own[n] for n in DATA_FILES),
                  "every data file of both places is as it was")
            check(contents(f("two-link.pcx")) == OLD and not leftovers(folder),
                  "the old file behind the planted link is whole; no temporary file")
            check(s.app.quit() == 0, "Esc ends the run with status 0")
        finally:
            s.app.kill()
            discard(folder)


def slowed(kindrel, folder, mark):
    preload = os.path.normpath(os.path.join(os.path.dirname(kindrel), SLOW_WRITE))
    if not os.path.exists(preload):
        fail("no %s beside the program" % SLOW_WRITE)
    return {"LD_PRELOAD": preload, "KINDREL_SLOW_WRITE_MARK": os.path.join(folder, mark)}


def wait_for_mark(s, path, label):
    end = time.time() + 5
    while not os.path.exists(path):
        if time.time() > end or s.app.proc.poll() is not None:
            fail("%s: the slowed write never began" % label)
        time.sleep(0.02)


def start_save(s, name):
    """F9 and the name, without waiting for what follows."""
    s.selector()
    s.app.type_quickly(name)
    time.sleep(0.2)
    s.app.hold("Return", 0.15)


def appeared_part(kindrel, glyphs):
    """A write slowed half-way (a preloaded write): a file another program
    writes at the free name meanwhile is asked about and kept; a kill in the
    middle leaves no copy of the picture, for a new file or an overwrite."""
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    env = slowed(kindrel, folder, "writing")
    try:
        with Xvfb() as x:
            s = Session(x, folder, glyphs, env=env)
            try:
                start_save(s, "new.pcx")
                wait_for_mark(s, f("writing"), "new.pcx")
                with open(f("new.pcx"), "wb") as o:
                    o.write(b"theirs")
                lines = s.after("the slowed save")
                check(lines and QUESTION in lines,
                      "a file that appeared at the name during the save is asked about (%s)" %
                      lines)
                check(s.answer("Return") is None and contents(f("new.pcx")) == b"theirs" and
                      not leftovers(folder),
                      "Cancel keeps the other program's file; no temporary file")
                check(s.app.quit() == 0, "Esc ends the run with status 0")
            finally:
                s.app.kill()
        with open(f("old.pcx"), "wb") as o:
            o.write(OLD)
        for name, existing in (("killed.pcx", False), ("old.pcx", True)):
            os.unlink(f("writing"))
            with Xvfb() as x:
                s = Session(x, folder, glyphs, env=env)
                try:
                    start_save(s, name)
                    if existing:
                        lines = s.after("F9 on " + name)
                        check(lines and QUESTION in lines, "%s: the question" % name)
                        s.click_text("Overwrite")
                    wait_for_mark(s, f("writing"), name)
                    os.kill(s.app.proc.pid, signal.SIGKILL)
                    s.app.wait(5)
                    left = leftovers(folder)
                    kept = contents(f(name)) == OLD if existing else not os.path.exists(f(name))
                    check(not left and kept,
                          "SIGKILL in the middle of saving %s: %s, no copy of the picture left "
                          "(%s)" % (name, "the old file whole" if existing else "no file", left))
                finally:
                    s.app.kill()
    finally:
        discard(folder)


def two_part(kindrel, glyphs):
    """Two programs save same.pcx at the same moment, both writes slowed so
    that each checks the free name before the other is done: one saves, the
    other asks before it replaces that shot."""
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    try:
        with Xvfb() as xa, Xvfb() as xb:
            a = Session(xa, folder, glyphs, env=slowed(kindrel, folder, "writing-a"))
            b = Session(xb, folder, glyphs, env=slowed(kindrel, folder, "writing-b"))
            try:
                for s in (a, b):
                    s.selector()
                for s in (a, b):
                    s.app.type_quickly("same.pcx")
                time.sleep(0.2)
                for s in (a, b):
                    s.app.hold("Return", 0.1)
                wait_for_mark(a, f("writing-a"), "the first program")
                wait_for_mark(b, f("writing-b"), "the second program")
                answers = [a.after("the first save"), b.after("the second save")]
                asked = [lines is not None and QUESTION in lines for lines in answers]
                check(sorted(asked) == [False, True] and is_picture(f("same.pcx")),
                      "one program saved same.pcx, the other asks before replacing it (%s)" %
                      answers)
                shot = contents(f("same.pcx"))
                asker = a if asked[0] else b
                check(asker.answer("Return") is None and contents(f("same.pcx")) == shot,
                      "Cancel there keeps the first one's shot")
                check(not leftovers(folder), "no temporary file")
                check(a.app.quit() == 0 and b.app.quit() == 0, "both end with status 0")
            finally:
                a.app.kill()
                b.app.kill()
    finally:
        discard(folder)


def fill(path):
    """A file that takes all the room left on its disk."""
    try:
        with open(path, "wb") as filler:
            while True:
                filler.write(b"\0" * 4096)
                filler.flush()
    except OSError:
        pass


def disks_part(kindrel, glyphs):
    """As root: an in-place save on ext2, which has no fallocate, and saves in
    an append-only folder, which keeps every file made in it."""
    if not ROOT:
        skip("the ext2 loop image and the append-only folder need root")
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    image, ext2, append = f("ext2.img"), f("ext2"), f("append")
    os.mkdir(ext2)
    os.mkdir(append)
    mounted = False
    try:
        with open(image, "wb") as o:
            o.truncate(8 << 20)
        made = subprocess.run(["mkfs.ext2", "-q", "-F", image], capture_output=True, text=True)
        if made.returncode != 0:
            skip("mkfs.ext2 (e2fsprogs) failed: " + made.stderr.strip())
        mount = subprocess.run(["mount", "-o", "loop", image, ext2], capture_output=True,
                               text=True)
        if mount.returncode != 0:
            skip("no loop device to mount an ext2 image: " + mount.stderr.strip())
        mounted = True
        # Two links each, so written in place: one longer than any new
        # picture (where glibc's stand-in for fallocate reads the old bytes
        # through the write-only descriptor), one shorter.
        for name, old in (("long.pcx", OLD * 400), ("short.pcx", OLD)):
            with open(f("ext2", name), "wb") as o:
                o.write(old)
            os.link(f("ext2", name), f("ext2", "link-" + name))
        with open(f("append", "old.pcx"), "wb") as o:
            o.write(OLD)
        chattr = subprocess.run(["chattr", "+a", append], capture_output=True, text=True)
        if chattr.returncode != 0:
            skip("chattr +a refused: " + chattr.stderr.strip())
        inode = {p: os.stat(p).st_ino
                 for p in (f("ext2", "long.pcx"), f("ext2", "short.pcx"), f("append", "old.pcx"))}
        with Xvfb() as x:
            s = Session(x, folder, glyphs)
            try:
                for name in ("long.pcx", "short.pcx"):
                    lines = s.shoot("ext2/" + name)
                    check(lines and QUESTION in lines, "ext2, %s of two links: the question" % name)
                    lines = s.answer("Overwrite")
                    check(lines is None and is_picture(f("ext2", "link-" + name)) and
                          os.stat(f("ext2", name)).st_ino == inode[f("ext2", name)],
                          "on ext2, without fallocate, %s is written in place (%s)" % (name, lines))
                # the disk full: the part beyond the old end, written first,
                # fails, and the old picture stays
                with open(f("ext2", "tight.pcx"), "wb") as o:
                    o.write(OLD)
                os.link(f("ext2", "tight.pcx"), f("ext2", "link-tight.pcx"))
                fill(f("ext2", "filler"))
                lines = s.shoot("ext2/tight.pcx")
                check(lines and QUESTION in lines, "ext2 full, tight.pcx: the question")
                lines = s.answer("Overwrite")
                check(lines and FAILED in lines and "no space left" in lines,
                      "ext2 full: \"Could not save\", \"no space left\" (%s)" % lines)
                check(s.answer("Ok") is None and contents(f("ext2", "tight.pcx")) == OLD,
                      "ext2 full: Ok, the fire is back, and the old picture is whole")
                lines = s.shoot("append/old.pcx")
                check(lines and QUESTION in lines, "append-only folder: the question")
                check(s.answer("Overwrite") is None and is_picture(f("append", "old.pcx")) and
                      os.stat(f("append", "old.pcx")).st_ino == inode[f("append", "old.pcx")],
                      "in an append-only folder the old file is written in place")
                check(s.shoot("append/new.pcx") is None and is_picture(f("append", "new.pcx")),
                      "and a new shot is saved there")
                check(sorted(os.listdir(append)) == ["new.pcx", "old.pcx"] and
                      not leftovers(ext2),
                      "no temporary file left in either (%s)" % os.listdir(append))
                check(s.app.quit() == 0, "Esc ends the run with status 0")
            finally:
                s.app.kill()
    finally:
        subprocess.run(["chattr", "-a", append], capture_output=True)
        if mounted:
            subprocess.run(["umount", ext2])
        discard(folder)


PARTS = {
    "checks": checks_part,
    "appeared": appeared_part,
    "two": two_part,
    "disks": disks_part,
}


def main():
    """The program, then the parts to run (all of them when none is named)."""
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    for part in sys.argv[2:] or list(PARTS):
        PARTS[part](kindrel, glyphs)


if __name__ == "__main__":
    main()
