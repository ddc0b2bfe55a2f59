"""F9 against every kind of file, as a user meets it: the program runs as a
throwaway user without root (through setpriv when the test runs as root), the
alerts are read back off the screen, and after each case the disk is looked
at: owners, modes, links and old pictures kept, refusals with their reason,
the home folder when the current one is gone, deep folders, long names, a
full disk (a small tmpfs, as root), and a frame log that replaces nothing."""

import os
import pwd
import shutil
import subprocess
import sys
import time

from kindrel_e2e import (FAILED, QUESTION, WHITE, Session, Xvfb, check, discard, font_glyphs,
                         program_folder, read_picture, temporary_folder, wait_screen)

OLD = b"the old picture" * 40
ROOT = os.geteuid() == 0


def free_uids(count):
    """User ids that no account has, for throwaway users."""
    uids, uid = [], 61000
    while len(uids) < count:
        try:
            pwd.getpwuid(uid)
        except KeyError:
            uids.append(uid)
        uid += 1
    return uids


def is_picture(path):
    try:
        w, h, _, _ = read_picture(path)
        return (w, h) == (320, 200)
    except Exception:
        return False


def stat_of(path):
    st = os.lstat(path)
    return (st.st_ino, st.st_uid, st.st_gid, st.st_mode, st.st_nlink)


def leftovers(folder):
    return [n for n in os.listdir(folder) if n.startswith(".kindrel-")]


def make_file(path, uid, mode, content=OLD, gid=None):
    with open(path, "wb") as f:
        f.write(content)
    if ROOT:
        os.chown(path, uid, uid if gid is None else gid)
    os.chmod(path, mode)


# ---- the run as an ordinary user in a folder of their own ----

def own_folder_run(kindrel, x, glyphs, user, other):
    """Every case of a folder the user owns, in one run of the program."""
    folder = program_folder(kindrel)
    os.chmod(folder, 0o755)
    f = lambda *p: os.path.join(folder, *p)
    for name in ("locked", "sticky", "elsewhere", "sub", "other", "inherits"):
        os.mkdir(f(name))
    make_file(f("plain.pcx"), user, 0o644)
    make_file(f("locked", "open.pcx"), user, 0o666)
    make_file(f("readonly.pcx"), other, 0o444)
    make_file(f("elsewhere", "target.pcx"), user, 0o640)
    os.symlink("elsewhere/target.pcx", f("link.pcx"))
    os.symlink("/dev/full", f("full.pcx"))
    make_file(f("one.pcx"), user, 0o644)
    os.link(f("one.pcx"), f("other", "two.pcx"))
    os.link(f("pal1.pal"), f("other", "fire.pcx"))
    os.symlink("splash.pcx", f("sprite.pcx"))
    make_file(f("shared.pcx"), user, 0o640)
    subprocess.run(["setfacl", "-m", "u:4322:rw,g::r,m::rw", f("shared.pcx")], check=True)
    os.setxattr(f("shared.pcx"), "user.x", b"kept")
    # a folder whose default ACL would give a new file an entry the old one lacks
    subprocess.run(["setfacl", "-d", "-m", "u:4322:rw", f("inherits")], check=True)
    make_file(f("inherits", "bare.pcx"), user, 0o640)
    subprocess.run(["setfacl", "-b", f("inherits", "bare.pcx")], check=True)
    if ROOT:
        # an attribute that only root may set: the copy cannot have it
        make_file(f("labelled.pcx"), user, 0o644)
        os.setxattr(f("labelled.pcx"), "security.kindrel", b"label")
        os.setxattr(f("labelled.pcx"), "user.x", b"kept")
        make_file(f("sticky", "others.pcx"), other, 0o666)
        for path in [folder] + [f(n) for n in ("elsewhere", "sub", "other")]:
            os.chown(path, user, user)
        os.chmod(f("sticky"), 0o1777)  # root's, as /tmp
    os.chmod(f("locked"), 0o555)
    own = {n: open(f(n), "rb").read() for n in ("palette.pcx", "pal1.pal", "splash.pcx")}

    def unchanged(*names):
        return lambda: all(open(f(n), "rb").read() == OLD for n in names)

    def kept_and_new(path, same_inode):
        """The new picture, with the owner, group and mode of the old file,
        and its very inode when written in place."""
        before = stat_of(path)
        n = 0 if same_inode else 1
        return lambda: is_picture(path) and stat_of(path)[n:4] == before[n:4]

    def attributes_kept(path, same_inode):
        """The new picture, and every extended attribute of the old file (the
        ACL is one) as it was, with its owner, group and mode."""
        def attributes():
            return {n: os.getxattr(path, n) for n in os.listxattr(path)}
        before, was, n = attributes(), stat_of(path), 0 if same_inode else 1
        return lambda: (is_picture(path) and attributes() == before and
                        stat_of(path)[n:4] == was[n:4])

    def own_file(name):
        return lambda: open(f(name), "rb").read() == own[name]

    def link_kept():
        target = f("elsewhere", "target.pcx")
        return (os.path.islink(f("link.pcx")) and is_picture(target) and
                os.stat(target).st_mode & 0o777 == 0o640)

    def joined():
        return is_picture(f("other", "two.pcx")) and os.stat(f("one.pcx")).st_nlink == 2

    nothing = lambda: True
    OWN, TYPE = "one of Kindrel's own files", "unknown type: use PCX, BMP or TGA"
    # typed after the folder offered; given with Return, OK, or OK after the
    # field is erased; the answer to the question, None when none may come;
    # the reason "Could not save" gives, None when there is none; the check
    cases = [
        # typed                how       answer       reason                check
        ("Return at the question keeps the file",
         "plain.pcx",          "Return", "Return",    None,                 unchanged("plain.pcx")),
        ("Esc at the question keeps the file",
         "plain.pcx",          "Return", "Escape",    None,                 unchanged("plain.pcx")),
        ("Overwrite replaces it, owner, group and mode kept",
         "plain.pcx",          "Return", "Overwrite", None,
         kept_and_new(f("plain.pcx"), False)),
        ("Overwrite keeps the ACL (another user's entry, the group's and the mask) "
         "and a user. attribute",
         "shared.pcx",         "Return", "Overwrite", None,
         attributes_kept(f("shared.pcx"), False)),
        ("a file without an ACL gets none from its folder's default",
         "inherits/bare.pcx",  "Return", "Overwrite", None,
         attributes_kept(f("inherits", "bare.pcx"), False)),
        ("a writable file in a folder the user may not write is written in place",
         "locked/open.pcx",    "Return", "Overwrite", None,
         kept_and_new(f("locked", "open.pcx"), True)),
        ("another's read-only file is not replaced",
         "readonly.pcx",       "Return", None,        "permission denied",  unchanged("readonly.pcx")),
        ("a symbolic link stays a link to the new picture",
         "link.pcx",           "Return", "Overwrite", None,                 link_kept),
        ("a link to a device is refused and stays",
         "full.pcx",           "Return", None,        "not a regular file",
         lambda: os.readlink(f("full.pcx")) == "/dev/full"),
        ("hard links stay joined and all show the picture",
         "one.pcx",            "Return", "Overwrite", None,                 joined),
        ("the backdrop picture is Kindrel's own",
         "palette.pcx",        "Return", None,        OWN,                  own_file("palette.pcx")),
        ("a hard link to a palette file is Kindrel's own",
         "other/fire.pcx",     "Return", None,        OWN,                  own_file("pal1.pal")),
        ("a symbolic link to the sprite is Kindrel's own",
         "sprite.pcx",         "Return", None,        OWN,                  own_file("splash.pcx")),
        ("OK with nothing typed",
         "",                   "OK",     None,        "no file name given", nothing),
        ("an emptied field",
         "",                   "erase",  None,        "no file name given", nothing),
        ("a folder",
         "sub",                "OK",     None,        "it is a folder",
         lambda: os.listdir(f("sub")) == []),
        ("an unknown type names the three that work",
         "shot.jpg",           "Return", None,        TYPE,
         lambda: not os.path.exists(f("shot.jpg"))),
        ("a missing folder",
         "nothere/shot.pcx",   "Return", None,        "no such folder",     nothing),
    ]
    if ROOT:
        cases.insert(4, (
            "a file with an attribute the user may not set is written in place, all kept",
            "labelled.pcx", "Return", "Overwrite", None,
            attributes_kept(f("labelled.pcx"), True)))
        cases.insert(4, (
            "another's 0666 file in a sticky folder is written in place, still hers",
            "sticky/others.pcx", "Return", "Overwrite", None,
            kept_and_new(f("sticky", "others.pcx"), True)))
    else:
        print("skip: another's file in a sticky folder needs root to make it")

    s = Session(x, folder, glyphs, user if ROOT else None)
    listing = sorted(os.listdir(folder))
    try:
        for label, typed, how, question, reason, after in cases:
            lines = s.shoot(typed, erase=how == "erase", ok=how != "Return")
            if question:
                check(lines and QUESTION in lines and FAILED not in lines,
                      "%s: the question comes (%s)" % (label, lines))
                lines = s.answer(question)
            elif reason:
                check(lines and FAILED in lines and QUESTION not in lines and reason in lines,
                      "%s: refused at once, \"%s\" (%s)" % (label, reason, lines))
                lines = s.answer("Return")
            check(lines is None and after() and not leftovers(folder),
                  "%s: then the fire, the disk as it should be, no temporary file" % label)
        check(sorted(os.listdir(folder)) == listing, "no file was made or lost")
        check(s.app.quit() == 0, "Esc ends the run with status 0")
    finally:
        s.app.kill()
        os.chmod(f("locked"), 0o755)
        discard(folder)


# ---- where the selector starts, and deep folders ----

def deep_folder_run(kindrel, x, glyphs, user):
    base = program_folder(kindrel)
    folder = os.path.join(base, "a-folder-deep-enough-" * 6)
    os.mkdir(folder)
    for name in os.listdir(base):
        if os.path.isfile(os.path.join(base, name)):
            shutil.copy2(os.path.join(base, name), folder)
    if ROOT:
        subprocess.run(["chown", "-R", "%d:%d" % (user, user), base], check=True)
    s = Session(x, folder, glyphs, user if ROOT else None)
    try:
        field = s.selector()
        check(any(t.endswith("a-folder-deep-enough-/") for t in field),
              "from a folder of %d characters the selector offers it (%s)" %
              (len(folder), field))
        s.app.hold("Escape", 0.15)
        wait_screen(s.app, "fire", lambda img: img[0, 0] != WHITE)
        time.sleep(0.3)
        long_name = "a-long-name-" * 7 + "end.pcx"
        for name in ("shot.pcx", long_name):
            check(s.shoot(name) is None and is_picture(os.path.join(folder, name)),
                  "a name of %d characters is saved whole in the deep folder" % len(name))
        before = open(os.path.join(folder, "shot.pcx"), "rb").read()
        lines = s.shoot("shot.pcx")
        shown = "..." + (folder + "/shot.pcx")[-35:]
        check(lines and QUESTION in lines and shown in lines,
              "the question shows the end of the path, %r (%s)" % (shown, lines))
        check(s.answer("Return") is None and
              open(os.path.join(folder, "shot.pcx"), "rb").read() == before,
              "Return at the question writes nothing")
        check(s.app.quit() == 0, "Esc ends the run with status 0")
    finally:
        s.app.kill()
        discard(base)


def folder_gone_run(kindrel, x, glyphs, user):
    folder = program_folder(kindrel)
    home = temporary_folder("home")
    if ROOT:
        for path in (folder, home):
            os.chown(path, user, user)
    root_before = set(os.listdir("/"))
    s = Session(x, folder, glyphs, user if ROOT else None, home=home)
    try:
        discard(folder)
        field = s.selector()
        check(any(t.endswith(os.path.basename(home) + "/") for t in field),
              "with its folder gone the selector starts at home (%s)" % field)
        s.app.hold("Escape", 0.15)
        wait_screen(s.app, "fire", lambda img: img[0, 0] != WHITE)
        time.sleep(0.3)
        check(s.shoot("shot.pcx") is None and is_picture(os.path.join(home, "shot.pcx")),
              "a name typed there is saved at home")
        check(s.shoot("plain.pcx", erase=True, ok=True) is None and
              is_picture(os.path.join(home, "plain.pcx")),
              "a plain name in an emptied field is saved at home too")
        check(set(os.listdir("/")) == root_before, "nothing lands in /")
        check(s.app.quit() == 0, "Esc ends the run with status 0")
    finally:
        s.app.kill()
        discard(folder)
        discard(home)


# ---- root: another's file, and a full disk ----

def root_run(kindrel, x, glyphs, user):
    if not ROOT:
        print("skip: the runs as root (a user's file, the full disk) need root")
        return
    folder = program_folder(kindrel)
    f = lambda *p: os.path.join(folder, *p)
    make_file(f("users.pcx"), user, 0o640)
    os.mkdir(f("full"))
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", f("full")],
                             capture_output=True, text=True)
    if mounted.returncode == 0:
        make_file(f("full", "old.pcx"), 0, 0o644)
        make_file(f("full", "joined.pcx"), 0, 0o644)
        os.link(f("full", "joined.pcx"), f("full", "other.pcx"))
        try:
            with open(f("full", "filler"), "wb") as filler:
                while True:
                    filler.write(b"\0" * 4096)
                    filler.flush()
        except OSError:
            pass
    else:
        print("skip: the full disk, as a tmpfs cannot be mounted here: " +
              mounted.stderr.strip())
    s = None
    try:
        s = Session(x, folder, glyphs)
        before = stat_of(f("users.pcx"))
        lines = s.shoot("users.pcx")
        check(lines and QUESTION in lines, "root on a user's 0640 file: the question")
        check(s.answer("Overwrite") is None and is_picture(f("users.pcx")) and
              stat_of(f("users.pcx"))[1:4] == before[1:4],
              "root replaces a user's 0640 file, which keeps its owner, group and mode")
        if mounted.returncode == 0:
            # one link: through a temporary file; two: in place
            for name in ("old.pcx", "joined.pcx"):
                lines = s.shoot("full/" + name)
                check(lines and QUESTION in lines, "full disk, %s: the question" % name)
                lines = s.answer("Overwrite")
                check(lines and FAILED in lines and "no space left" in lines,
                      "full disk, %s: \"Could not save\", \"no space left\" (%s)" % (name, lines))
                # the pointer, moved off the alert after the click, took the
                # keyboard focus with it, as the dialog manager does: a click
                check(s.answer("Ok") is None, "full disk, %s: Ok, and the fire is back" % name)
                check(open(f("full", name), "rb").read() == OLD and not leftovers(f("full")),
                      "full disk, %s: the old picture is whole, no temporary file" % name)
        check(s.app.quit() == 0, "Esc ends the run with status 0")
    finally:
        if s:
            s.app.kill()
        if mounted.returncode == 0:
            subprocess.run(["umount", f("full")])
        discard(folder)


def frame_log_cases(kindrel, x):
    folder = program_folder(kindrel)
    notes = os.path.join(folder, "notes.txt")
    with open(notes, "w") as n:
        n.write("my notes\n")
    try:
        try:
            r = subprocess.run(["./kindrel"], cwd=folder, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=15,
                               env=dict(x.env, KINDREL_FRAME_LOG=notes))
            status, message = r.returncode, r.stderr.strip()
        except subprocess.TimeoutExpired:
            status, message = None, "it ran on"
        check(status == 1 and "exists; it is not replaced" in message and
              open(notes).read() == "my notes\n",
              "KINDREL_FRAME_LOG naming an existing file is refused, the file kept (%r)" % message)
    finally:
        discard(folder)


PARTS = {
    "frame_log": lambda kindrel, x, glyphs, user, other: frame_log_cases(kindrel, x),
    "own_folder": own_folder_run,
    "deep_folder": lambda kindrel, x, glyphs, user, other: deep_folder_run(kindrel, x, glyphs,
                                                                           user),
    "folder_gone": lambda kindrel, x, glyphs, user, other: folder_gone_run(kindrel, x, glyphs,
                                                                           user),
    "root": lambda kindrel, x, glyphs, user, other: root_run(kindrel, x, glyphs, user),
}


def main():
    """The program, then the parts to run (all of them when none is named)."""
    kindrel = os.path.abspath(sys.argv[1])
    parts = sys.argv[2:] or list(PARTS)
    glyphs = font_glyphs(kindrel)
    user, other = free_uids(2) if ROOT else (os.getuid(), os.getuid())
    with Xvfb() as x:
        for part in parts:
            PARTS[part](kindrel, x, glyphs, user, other)


if __name__ == "__main__":
    main()
