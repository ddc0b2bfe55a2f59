"""F9 on disks of every kind and over files that change while "File exists.
Overwrite?" waits, as a user and a hostile neighbour meet them: a file
removed, or a folder or FIFO put at its name, is refused with that reason; on
ext4, which gives a file made right after a removal the removed one's inode,
a file, link or FIFO made anew at the name is refused as replaced; on FAT
(through FUSE with fusefat, and the kernel's vfat) a new shot and an
overwrite are saved and a quit during the write leaves nothing; without /proc
the saves go on and nothing asks for it to be mounted; and a quit while the
copy replaces the old file leaves no temporary file. A part that cannot have
what it needs here (root, a loop device, FUSE, a mount namespace) says so and
ends with status 77."""

import contextlib
import os
import shutil
import signal
import stat
import subprocess
import sys
import time

from kindrel_e2e import Xvfb, check, discard, fail, font_glyphs, program_folder, sanitized
from test_shot_files import FAILED, OLD, QUESTION, ROOT, Session, is_picture, leftovers
from test_shot_safety import contents, skip, start_save, wait_for_mark

SWAPPED = "the file was replaced meanwhile"
REMOVED = "the file was removed meanwhile"


def preload(kindrel, name):
    path = os.path.normpath(os.path.join(os.path.dirname(kindrel), "..", "e2e", name))
    if not os.path.exists(path):
        fail("no %s beside the program" % path)
    return path


@contextlib.contextmanager
def disk(folder, kind):
    """A disk image of kind (ext4, vfat, fusefat) mounted at folder/kind, as
    root; the part is skipped where that cannot be."""
    if not ROOT:
        skip("a %s image needs root to mount" % kind)
    image, point = os.path.join(folder, kind + ".img"), os.path.join(folder, kind)
    os.mkdir(point)
    with open(image, "wb") as f:
        f.truncate(16 << 20)
    mkfs = ["mkfs.ext4", "-q", "-F"] if kind == "ext4" else ["mkfs.vfat"]
    made = subprocess.run(mkfs + [image], capture_output=True, text=True)
    if made.returncode != 0:
        skip("%s failed: %s" % (mkfs[0], made.stderr.strip()))
    if kind == "fusefat":
        if not shutil.which("fusefat") or not os.path.exists("/dev/fuse"):
            skip("no fusefat or no /dev/fuse")
        mount = ["fusefat", "-o", "rw+", image, point]
    else:
        mount = ["mount", "-t", kind, "-o", "loop", image, point]
    done = subprocess.run(mount, capture_output=True, text=True)
    if done.returncode != 0:
        skip("cannot mount the %s image: %s" % (kind, done.stderr.strip()))
    try:
        yield point
    finally:
        unmount = ["fusermount", "-u", point] if kind == "fusefat" else ["umount", point]
        for _ in range(20):
            if subprocess.run(unmount, capture_output=True).returncode == 0:
                break
            time.sleep(0.25)


def refused_after_change(s, name, change, why, label):
    """F9 on name, change() while the question waits, Overwrite: refused
    with why, then Ok and the fire is back."""
    lines = s.shoot(name)
    if not lines or QUESTION not in lines:
        fail("%s: no question (%s)" % (label, lines))
    change()
    lines = s.answer("Overwrite")
    check(lines and FAILED in lines and why in lines,
          "%s during the question: refused, %r (%s)" % (label, why, lines))
    check(s.answer("Ok") is None, "%s: Ok, and the fire is back" % label)


def reasons_part(kindrel, glyphs):
    """Files of one link (replaced through a copy) and of two (written in
    place) removed, or made a folder or a FIFO, while the question waits."""
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)

    def removed(name):
        return lambda: os.remove(f(name))

    def made_folder(name):
        return lambda: (os.remove(f(name)), os.mkdir(f(name)))

    def made_fifo(name):
        return lambda: (os.remove(f(name)), os.mkfifo(f(name)))

    nothing = lambda p: not os.path.lexists(p)
    fifo = lambda p: stat.S_ISFIFO(os.lstat(p).st_mode)
    cases = [
        # name        links  change          reason    what the name holds after
        ("gone1.pcx", 1,     removed,        REMOVED,  nothing),
        ("gone2.pcx", 2,     removed,        REMOVED,  nothing),
        ("dir1.pcx",  1,     made_folder,    SWAPPED,  os.path.isdir),
        ("dir2.pcx",  2,     made_folder,    SWAPPED,  os.path.isdir),
        ("fifo1.pcx", 1,     made_fifo,      SWAPPED,  fifo),
        ("fifo2.pcx", 2,     made_fifo,      SWAPPED,  fifo),
    ]
    for name, links, _, _, _ in cases:
        with open(f(name), "wb") as o:
            o.write(OLD)
        if links == 2:
            os.link(f(name), f("link-" + name))
    with Xvfb() as x:
        s = Session(x, folder, glyphs)
        try:
            for name, links, change, why, after in cases:
                label = "%s (%d link%s) %s" % (name, links, "s" * (links - 1), change.__name__)
                refused_after_change(s, name, change(name), why, label)
                check(after(f(name)) and not leftovers(folder) and
                      (links == 1 or contents(f("link-" + name)) == OLD),
                      "%s: the name as they left it, no temporary file, the other link whole"
                      % label)
            check(s.app.quit() == 0, "Esc ends the run with status 0")
        finally:
            s.app.kill()
            discard(folder)


def ext4_part(kindrel, glyphs):
    """On ext4, rm and a new file, link or FIFO at once at the name while the
    question waits: the new one may have the old one's inode number, and is
    still refused as replaced and kept."""
    folder = program_folder(kindrel)
    try:
        with disk(folder, "ext4") as point:
            f = lambda *p: os.path.join(point, *p)
            with open(f("precious"), "wb") as o:
                o.write(b"precious")
            cases = [
                # name        what is made           how
                ("file.pcx",  "a file of theirs",    lambda p: open(p, "wb").write(b"theirs")),
                ("link.pcx",  "a symbolic link",     lambda p: os.symlink("precious", p)),
                ("fifo.pcx",  "a FIFO",              os.mkfifo),
            ]
            for name, _, _ in cases:
                with open(f(name), "wb") as o:
                    o.write(OLD)
            with Xvfb() as x:
                s = Session(x, folder, glyphs)
                try:
                    for name, what, make in cases:
                        inode = os.lstat(f(name)).st_ino
                        reused = []

                        def change():
                            os.remove(f(name))
                            make(f(name))
                            reused.append(os.lstat(f(name)).st_ino == inode)
                        refused_after_change(s, "ext4/" + name, change, SWAPPED,
                                             "ext4, %s removed and %s made" % (name, what))
                        st = os.lstat(f(name))
                        kept = {"file.pcx": lambda: contents(f(name)) == b"theirs",
                                "link.pcx": lambda: os.readlink(f(name)) == "precious",
                                "fifo.pcx": lambda: stat.S_ISFIFO(st.st_mode)}[name]()
                        check(kept and contents(f("precious")) == b"precious" and
                              not leftovers(point),
                              "%s: %s kept (the inode number %s), no temporary file" %
                              (name, what, "reused" if reused[0] else "new: %d" % st.st_ino))
                    check(s.app.quit() == 0, "Esc ends the run with status 0")
                finally:
                    s.app.kill()
    finally:
        discard(folder)


def fat_part(kindrel, glyphs, kind):
    """A new shot and an overwrite on FAT, and a quit in the middle of a new
    shot's slowed write, which leaves nothing behind."""
    folder = program_folder(kindrel)
    try:
        with disk(folder, kind) as point:
            f = lambda *p: os.path.join(point, *p)
            with Xvfb() as x:
                s = Session(x, folder, glyphs)
                try:
                    lines = s.shoot(kind + "/new.pcx")
                    check(lines is None and is_picture(f("new.pcx")),
                          "%s: a new shot is saved (%s)" % (kind, lines))
                    with open(f("old.pcx"), "wb") as o:
                        o.write(OLD * 200)  # longer than the new picture
                    for name in ("new.pcx", "old.pcx"):
                        lines = s.shoot(kind + "/" + name)
                        check(lines and QUESTION in lines, "%s, %s: the question" % (kind, name))
                        lines = s.answer("Overwrite")
                        check(lines is None and is_picture(f(name)),
                              "%s: %s is overwritten with the new shot (%s)" % (kind, name, lines))
                    check(sorted(os.listdir(point)) == ["new.pcx", "old.pcx"],
                          "%s: nothing else left on the disk (%s)" % (kind, os.listdir(point)))
                    check(s.app.quit() == 0, "Esc ends the run with status 0")
                finally:
                    s.app.kill()
            env = {"LD_PRELOAD": preload(kindrel, "libslow_write.so"),
                   "KINDREL_SLOW_WRITE_MARK": os.path.join(folder, "writing")}
            if kind == "fusefat":  # the write to the name itself, made exclusively
                env["KINDREL_SLOW_WRITE_NAME"] = "/quit.pcx"
            with Xvfb() as x:
                s = Session(x, folder, glyphs, env=env)
                try:
                    start_save(s, kind + "/quit.pcx")
                    wait_for_mark(s, os.path.join(folder, "writing"), kind + "/quit.pcx")
                    os.kill(s.app.proc.pid, signal.SIGTERM)
                    status = s.app.wait(10)
                    check(status == -signal.SIGTERM and
                          sorted(os.listdir(point)) == ["new.pcx", "old.pcx"],
                          "%s: SIGTERM in the middle of writing quit.pcx ends the program "
                          "(status %s) and leaves nothing of it (%s)" %
                          (kind, status, os.listdir(point)))
                finally:
                    s.app.kill()
    finally:
        discard(folder)


def propagation_without_proc():
    """(propagation, why): how unshare makes a mount namespace in which /proc
    can be unmounted without the unmount reaching any other namespace, or
    None and why not. Private where it can be; in a chroot whose root is no
    mount point of its own (CI's roots) unshare cannot make the root private,
    and there the namespace keeps the propagation it has, which is as safe
    only while no mount here is shared with another namespace."""
    why = []
    for propagation in ("private", "unchanged"):
        if propagation == "unchanged":
            with open("/proc/self/mountinfo") as m:
                shared = [line.split()[4] for line in m if "shared:" in line]
            if shared:
                return None, "; ".join(why + ["%s shared here" % ", ".join(shared)])
        probe = subprocess.run(["unshare", "--mount", "--propagation", propagation, "sh", "-c",
                                "umount -l /proc && ! test -e /proc/self"],
                               capture_output=True, text=True)
        if probe.returncode == 0:
            return propagation, None
        why.append("%s: %s" % (propagation, probe.stderr.strip() or "status %d" % probe.returncode))
    return None, "; ".join(why)


def no_proc_part(kindrel, glyphs):
    """The program in a mount namespace of its own with /proc unmounted: a
    new shot, an overwrite through a copy and one in place are saved, and
    nothing it prints asks for /proc."""
    if not ROOT:
        skip("a mount namespace without /proc needs root")
    if sanitized(kindrel):
        # Their runtime reads its options from /proc/self/environ and its leak
        # check stops the threads through /proc: without it, it ends the run.
        skip("the sanitizers' runtime cannot run without /proc")
    propagation, why = propagation_without_proc()
    if not propagation:
        skip("cannot unmount /proc in a mount namespace here (%s)" % why)
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    with open(f("without-proc"), "w") as o:
        o.write("#!/bin/sh\nexec unshare --mount --propagation %s sh -c "
                "'umount -l /proc && exec ./kindrel'\n" % propagation)
    os.chmod(f("without-proc"), 0o755)
    for name in ("one.pcx", "two.pcx"):
        with open(f(name), "wb") as o:
            o.write(OLD)
    os.link(f("two.pcx"), f("two-link.pcx"))
    try:
        with Xvfb() as x:
            s = Session(x, folder, glyphs, program="./without-proc")
            try:
                with open("/proc/%d/mountinfo" % s.app.proc.pid) as m:
                    mounts = [line.split()[4] for line in m]
                check("/proc" not in mounts, "the program runs without /proc")
                lines = s.shoot("new.pcx")
                check(lines is None and is_picture(f("new.pcx")),
                      "without /proc a new shot is saved (%s)" % lines)
                for name, how in (("one.pcx", "through a copy"), ("two.pcx", "in place")):
                    lines = s.shoot(name)
                    check(lines and QUESTION in lines, "%s: the question" % name)
                    lines = s.answer("Overwrite")
                    check(lines is None and is_picture(f(name)),
                          "without /proc %s is overwritten %s (%s)" % (name, how, lines))
                check(not leftovers(folder), "no temporary file")
                check(s.app.quit() == 0, "Esc ends the run with status 0")
                said = s.app.stderr()
                check("proc" not in said, "nothing the program printed mentions /proc (%r)" %
                      said[-300:])
            finally:
                s.app.kill()
    finally:
        discard(folder)


def kill_server(s, x):
    x.proc.kill()
    x.proc.wait()


def rename_quit_part(kindrel, glyphs):
    """An overwrite through a copy whose rename over the old file takes a
    second, and a SIGTERM or the X server killed in that second: the file is
    the old one or the new one, whole, and no temporary file is left."""
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    mark = f("renaming")
    env = {"LD_PRELOAD": preload(kindrel, "libslow_rename.so"), "KINDREL_SLOW_RENAME_MARK": mark}
    cases = [
        # what comes at the rename  how                                          status
        ("SIGTERM",                 lambda s, x: os.kill(s.app.proc.pid, signal.SIGTERM),
                                                                                 -signal.SIGTERM),
        ("the X server killed",     kill_server,                                 1),
    ]
    try:
        for label, act, status in cases:
            with open(f("old.pcx"), "wb") as o:
                o.write(OLD)
            if os.path.exists(mark):
                os.remove(mark)
            with Xvfb() as x:
                s = Session(x, folder, glyphs, env=env)
                try:
                    lines = s.shoot("old.pcx")
                    check(lines and QUESTION in lines, "%s: the question" % label)
                    s.click_text("Overwrite")
                    wait_for_mark(s, mark, label)
                    act(s, x)
                    got = s.app.wait(10)
                    data = contents(f("old.pcx"))
                    check(got == status and (data == OLD or is_picture(f("old.pcx"))),
                          "%s while the copy replaces old.pcx: status %s, the file whole (%s)" %
                          (label, got, "old" if data == OLD else "new"))
                    check(not leftovers(folder),
                          "%s: no temporary file left (%s)" % (label, leftovers(folder)))
                finally:
                    s.app.kill()
    finally:
        discard(folder)


PARTS = {
    "reasons": reasons_part,
    "ext4": ext4_part,
    "fusefat": lambda kindrel, glyphs: fat_part(kindrel, glyphs, "fusefat"),
    "vfat": lambda kindrel, glyphs: fat_part(kindrel, glyphs, "vfat"),
    "no_proc": no_proc_part,
    "rename_quit": rename_quit_part,
}


def main():
    """The program, then the parts to run (all of them when none is named)."""
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    for part in sys.argv[2:] or list(PARTS):
        PARTS[part](kindrel, glyphs)


if __name__ == "__main__":
    main()
