"""Started in a folder whose name is not UTF-8 (caf\\xe9, in Latin-1), beside a
folder caf^ (the library's own respelling of it): the file selector shows the
folder it was started in, as caf and the byte E9 in a box, and lists that
folder's own files; a file picked there is asked about and replaced, that
very file; a double click goes down into its folder b\\xe4d and back up,
and a file there whose name is not UTF-8 either is picked and replaced,
never its neighbour deep^.pcx; a name typed after the folder offered is
saved into caf\\xe9. Nothing is ever written into caf^."""

import os
import shutil
import sys

from kindrel_e2e import (DATA_FILES, Kindrel, Xvfb, check, check_pick_replaces, discard,
                         folder_files, font_glyphs, leave_title_and_setup, program_folder,
                         shown_name)
from test_shot_files import OLD, Session, is_picture


class StartedIn(Session):
    """A Session started in a folder given as bytes, its standard error
    beside it."""

    def __init__(self, x, start, glyphs, errors, home):
        self.glyphs = glyphs
        self.app = Kindrel(x, start, env={"HOME": home}, errors=errors)
        self.app.find_window()
        leave_title_and_setup(self.app)

    def listed(self, folder, what, entry=None, listing=None):
        """The selector's lines, once they show folder (bytes) as the path,
        after a double click on the list's entry when one is given, and the
        text listing in the list (a click alone puts the entry's path into
        the field); what says where it is in a failure."""
        path = shown_name(folder) + "/"

        def shows(lines):  # the field keeps the path's end in sight
            return any(line.endswith(path[-30:]) for line in lines)
        lines = self.open_folder(entry, lambda lines: shows(lines) and listing in lines) \
            if entry else self.lines()
        check(shows(lines), "%s: the selector shows the folder %r (%s)" % (what, path, lines))
        return lines


def main():
    kindrel = os.path.abspath(sys.argv[1])
    glyphs = font_glyphs(kindrel)
    folder = program_folder(kindrel)
    start = os.path.join(folder.encode(), b"caf\xe9")
    below = os.path.join(start, b"b\xe4d")
    trap = os.path.join(folder.encode(), b"caf^")
    for made in (start, below, trap):
        os.mkdir(made)
    for name in DATA_FILES + ["kindrel"]:
        shutil.copy2(os.path.join(folder, name), os.path.join(start, name.encode()))
    for path in (os.path.join(start, b"mine.pcx"), os.path.join(trap, b"trap.pcx"),
                 os.path.join(below, b"deep\xff.pcx"), os.path.join(below, b"deep^.pcx")):
        with open(path, "wb") as f:
            f.write(OLD)
    in_trap = folder_files(trap)

    with Xvfb() as x:
        s = StartedIn(x, start, glyphs, os.path.join(folder, "stderr.txt"), folder)
        try:
            s.selector()
            lines = s.listed(start, "F9")
            check("mine.pcx" in lines and shown_name(b"b\xe4d/") in lines and
                  "trap.pcx" not in lines,
                  "F9 lists caf\\xe9's own file and folder, none of caf^ (%s)" % lines)
            s.app.hold("Escape", 0.15)
            check(s.after("Esc") is None, "Esc, and the fire is back")
            check_pick_replaces(s, start, b"mine.pcx", "caf\\xe9/mine.pcx")

            s.selector()
            lines = s.listed(below, "a double click on b\\xe4d/", shown_name(b"b\xe4d/"),
                             "deep^.pcx")
            check(shown_name(b"deep\xff.pcx") in lines and "deep^.pcx" in lines and
                  "mine.pcx" not in lines,
                  "down in b\\xe4d: its two files, each as its own name (%s)" % lines)
            # "../" is the row the list starts on, shown highlighted, which
            # the screen reader cannot read: another row picked first
            s.click_text("deep^.pcx")
            lines = s.listed(start, "a double click on ../", "../", "mine.pcx")
            check("mine.pcx" in lines, "back up in caf\\xe9: its files again (%s)" % lines)
            s.app.hold("Escape", 0.15)
            check(s.after("Esc") is None, "Esc, and the fire is back")

            check_pick_replaces(s, below, b"deep\xff.pcx", "caf\\xe9/b\\xe4d/deep\\xff.pcx",
                                into=[shown_name(b"b\xe4d/")])
            before = sorted(os.listdir(start))
            check(s.shoot("ok.pcx") is None and is_picture(os.fsdecode(os.path.join(start,
                                                                                b"ok.pcx"))) and
                  sorted(os.listdir(start)) == sorted(before + [b"ok.pcx"]),
                  "ok.pcx typed after the folder offered: saved into caf\\xe9 with no "
                  "question (%s)" % sorted(os.listdir(start)))
            check(folder_files(trap) == in_trap and os.listdir(trap) == [b"trap.pcx"],
                  "caf^ is as it was: %s" % os.listdir(trap))
            check(s.app.quit() == 0, "Esc ends it with status 0")
        finally:
            s.app.kill()
            discard(folder)


if __name__ == "__main__":
    main()
