"""The program's own tables as the build's list_tables prints them: the
effects, the palettes, the data files, the setup dialog's rows and its named
row indices, so that no test types a data file or a dialog coordinate."""

import collections
import collections.abc
import functools
import os
import subprocess

from .build import build_folders
from .checks import fail

Effect = collections.namedtuple("Effect", "key name")
Palette = collections.namedtuple("Palette", "key row datafile name")


class Row(collections.namedtuple("Row", "index x y w h proc text")):
    """A row of the setup dialog: its cells x, y, w, h, its procedure's C
    name and its text (None for a row without)."""

    def centre(self):
        """The middle of the row, where a click takes a button or a radio."""
        return self.x + self.w // 2, self.y + self.h // 2

    def end(self):
        """Inside the row near its right end: in an edit field, after its text."""
        return self.x + self.w - 5, self.y + self.h // 2

    def mark(self):
        """A radio button's mark, filled when it is chosen."""
        return self.x + 4, self.y + 4

    def shown(self):
        """The text as the dialog shows it: "E&xit" as "Exit"."""
        return (self.text or "").replace("&&", "\0").replace("&", "").replace("\0", "&")


class Tables:
    """One listing, parsed; parse() takes its lines."""

    def __init__(self, effects, palettes, datafiles, rows, consts):
        self.effects, self.palettes, self.datafiles = effects, palettes, datafiles
        self.rows, self.consts = rows, consts

    def const(self, name):
        if name not in self.consts:
            fail("list_tables names no %s (it has %s)" % (name, " ".join(sorted(self.consts))))
        return self.consts[name]

    def row(self, which):
        """A dialog row by its named index (SETUP_EXIT) or by its text ("640x480")."""
        if which in self.consts:
            return self.rows[self.consts[which]]
        found = [r for r in self.rows if r.text == which]
        if len(found) != 1:
            fail("the dialog has %d rows with the text %r" % (len(found), which))
        return found[0]

    def group(self, first, last):
        """The rows from the named index first to last, in table order."""
        return self.rows[self.const(first):self.const(last) + 1]

    def cell(self, which):
        """Where a click on a row lands: in an edit field after its text, else
        in the middle."""
        r = self.row(which)
        return r.end() if r.proc == "d_edit_proc" else r.centre()

    def palette(self, key):
        return next(p for p in self.palettes if p.key == key)


class _DataFiles(collections.abc.Sequence):
    """The data files, read from the listing when first looked at, so that a
    test can import the list before it knows its build."""

    def __getitem__(self, i):
        return tables().datafiles[i]

    def __len__(self):
        return len(tables().datafiles)

    def __add__(self, other):
        return list(self) + list(other)

    def __radd__(self, other):
        return list(other) + list(self)


DATA_FILES = _DataFiles()


def parse(lines):
    """The listing's records; a line of another kind, or a malformed one,
    fails the test with the line."""
    effects, palettes, datafiles, rows, consts = [], [], [], [], {}
    for line in lines:
        kind, _, rest = line.partition(" ")
        try:
            if kind == "effect":
                key, name = rest.split(" ", 1)
                effects.append(Effect(int(key), name))
            elif kind == "palette":
                key, row, datafile, name = rest.split(" ", 3)
                palettes.append(Palette(int(key), int(row), datafile, name))
            elif kind == "datafile" and rest and " " not in rest:
                datafiles.append(rest)
            elif kind == "row":
                index, x, y, w, h, proc, text = rest.split(" ", 6)
                if int(index) != len(rows):
                    raise ValueError("out of order")
                rows.append(Row(int(index), int(x), int(y), int(w), int(h), proc,
                                None if text == "-" else text))
            elif kind == "const":
                name, value = rest.split(" ")
                consts[name] = int(value)
            elif line.strip():
                raise ValueError("unknown record")
        except ValueError as e:
            fail("list_tables printed %r (%s)" % (line, e))
    return Tables(effects, palettes, datafiles, rows, consts)


def list_tables_path():
    """list_tables beside the bin/ of the build whose tools the harness asks."""
    for tests in build_folders():
        path = os.path.normpath(os.path.join(tests, os.pardir, "list_tables"))
        if os.access(path, os.X_OK):
            return path
    fail("no list_tables in the builds of %s: build it first" % " ".join(build_folders()))


@functools.lru_cache(maxsize=None)
def tables():
    """The tables of the build the test was given, read once."""
    out = subprocess.run([list_tables_path()], capture_output=True, text=True, check=True,
                         timeout=30).stdout
    return parse(out.splitlines())
