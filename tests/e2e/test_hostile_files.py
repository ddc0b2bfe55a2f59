"""Hostile data files on the real program: each broken input, one at a time,
must end it with one line naming the file and status 1, at once, by no
signal, with nothing written to its folder, its home or its temporary
folder. A few odd but valid files must still start it."""

import hashlib
import os
import random
import struct
import subprocess
import sys
import time

from kindrel_e2e import Kindrel, Xvfb, check, discard, fail, program_folder, temporary_folder

# The PCX header fields that the broken inputs change.
FIELDS = {
    # name       offset  bytes
    "maker":     (0,     1),
    "version":   (1,     1),
    "encoding":  (2,     1),
    "bits":      (3,     1),
    "xmin":      (4,     2),
    "ymin":      (6,     2),
    "xmax":      (8,     2),
    "ymax":      (10,    2),
    "planes":    (65,    1),
    "line":      (66,    2),
}


def put16(b, at, v):
    struct.pack_into("<H", b, at, v & 0xFFFF)


def header(**fields):
    """A change of header fields by name: header(bits=4), header(xmin=1, xmax=0)."""
    def change(orig):
        b = bytearray(orig)
        for name, v in fields.items():
            at, width = FIELDS[name]
            if width == 1:
                b[at] = v
            else:
                put16(b, at, v)
        return bytes(b)
    return change


def pcx(w, h, line=None, runs=None):
    """An 8-bit PCX of our own: w by h, every cell 1, coded one cell a byte,
    or as given by runs (the coded bytes of the whole picture)."""
    line = line or w
    b = bytearray(128)
    b[0], b[1], b[2], b[3], b[65] = 10, 5, 1, 8, 1
    put16(b, 8, w - 1)
    put16(b, 10, h - 1)
    put16(b, 66, line)
    data = runs if runs is not None else bytes([1]) * (line * h)
    return bytes(b) + data + b"\x0c" + bytes(range(256)) * 3


def bmp_file():
    """An 8-bit 4 x 2 BMP, as any painting program writes one."""
    pal = bytes(4 * 256)
    pixels = bytes([1, 2, 3, 4]) * 2
    offset = 14 + 40 + len(pal)
    return (b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 8, 0, len(pixels), 2835, 2835, 256, 0) +
            pal + pixels)


def tga_file(id_length=0):
    """An 8-bit 16 x 8 TGA. With an id of 10 bytes its first byte is the PCX
    maker's 10, and the next three pass as version 0, run-length coding and
    8 bits: only later fields tell them apart."""
    head = struct.pack("<BBBHHBHHHHBB", id_length, 0, 1, 8, 0, 0, 0, 0, 16, 8, 8, 0)
    return head + b"i" * id_length + bytes(range(128))


def noise(seed, size, first=None):
    rnd = random.Random(seed)
    data = bytes(rnd.randrange(256) for _ in range(size))
    return data if first is None else bytes([first]) + data[1:]


def cut(n):
    return lambda orig: orig[:n]


def trailer_cut(n):
    """The picture with only the first n bytes of its 769-byte trailer."""
    return lambda orig: orig[:len(orig) - 769 + n]


def stray_0c(orig):
    """A 0x0C between the data and the trailer: the loader would take it
    for the palette's start."""
    return orig[:-769] + b"\x0c" + orig[-769:]


def one_value(at, v):
    def change(orig):
        b = bytearray(orig)
        b[at] = v
        return bytes(b)
    return change


MISSING, EMPTY, FOLDER, FIFO, DANGLING, LOOP, DEVICE, SPARSE = (
    "missing", "empty", "folder", "fifo", "dangling", "loop", "device", "sparse")

# Broken inputs. A change is a function of the file's good bytes, a byte
# string, or one of the special kinds above.
BROKEN = [
    # file           what                                     change
    ("kindrel.pcx",  "missing",                               MISSING),
    ("palette.pcx",  "missing",                               MISSING),
    ("splash.pcx",   "missing",                               MISSING),
    ("pal1.pal",     "missing",                               MISSING),
    ("pal2.pal",     "missing",                               MISSING),
    ("pal3.pal",     "missing",                               MISSING),
    ("pal4.pal",     "missing",                               MISSING),
    ("kindrel.pcx",  "empty",                                 EMPTY),
    ("palette.pcx",  "empty",                                 EMPTY),
    ("splash.pcx",   "empty",                                 EMPTY),
    ("pal1.pal",     "empty",                                 EMPTY),
    ("pal2.pal",     "empty",                                 EMPTY),
    ("pal3.pal",     "empty",                                 EMPTY),
    ("pal4.pal",     "empty",                                 EMPTY),
    ("kindrel.pcx",  "a folder",                              FOLDER),
    ("palette.pcx",  "a folder",                              FOLDER),
    ("splash.pcx",   "a folder",                              FOLDER),
    ("pal1.pal",     "a folder",                              FOLDER),
    ("pal4.pal",     "a folder",                              FOLDER),
    ("kindrel.pcx",  "a FIFO that nobody writes",             FIFO),
    ("splash.pcx",   "a FIFO that nobody writes",             FIFO),
    ("pal2.pal",     "a FIFO that nobody writes",             FIFO),
    ("pal3.pal",     "a FIFO that nobody writes",             FIFO),
    ("palette.pcx",  "a link to nowhere",                     DANGLING),
    ("pal4.pal",     "a link to itself",                      LOOP),
    ("pal1.pal",     "a link to /dev/zero",                   DEVICE),
    ("kindrel.pcx",  "a sparse file of 64 MiB",               SPARSE),
    ("pal1.pal",     "palette of 1 byte",                     b"\x00"),
    ("pal2.pal",     "palette of 767 bytes",                  bytes(767)),
    ("pal3.pal",     "value 64 in the first byte",            one_value(0, 64)),
    ("pal4.pal",     "value 255 in the last byte",            one_value(767, 255)),
    ("pal1.pal",     "value 128 in the middle",               one_value(400, 128)),
    ("pal2.pal",     "a PCX picture as a palette",            pcx(4, 4)),
    ("pal3.pal",     "text",                                  b"red green blue\n" * 60),
    ("kindrel.pcx",  "maker byte 0",                          header(maker=0)),
    ("palette.pcx",  "version 1",                             header(version=1)),
    ("splash.pcx",   "version 6",                             header(version=6)),
    ("kindrel.pcx",  "version 255",                           header(version=255)),
    ("palette.pcx",  "encoding 0",                            header(encoding=0)),
    ("splash.pcx",   "encoding 2",                            header(encoding=2)),
    ("kindrel.pcx",  "1 bit per pixel",                       header(bits=1)),
    ("palette.pcx",  "4 bits per pixel",                      header(bits=4)),
    ("splash.pcx",   "24 bits per pixel",                     header(bits=24)),
    ("kindrel.pcx",  "0 planes",                              header(planes=0)),
    ("palette.pcx",  "3 planes (24-bit colour)",              header(planes=3)),
    ("splash.pcx",   "9 planes",                              header(planes=9)),
    ("kindrel.pcx",  "xmin > xmax",                           header(xmin=300, xmax=10)),       
    ("palette.pcx",  "ymin > ymax",                           header(ymin=50, ymax=3)),
    ("splash.pcx",   "0 x 0: each max one below its min",     header(xmin=1, xmax=0, ymin=1, ymax=0)),
    ("kindrel.pcx",  "65535 x 65535",                         header(xmax=65534, ymax=65534, line=65534)),
    ("palette.pcx",  "4097 wide",                             header(xmax=4096, line=4098)),
    ("splash.pcx",   "4097 high",                             header(ymax=4096)),
    ("kindrel.pcx",  "line length below the width",           header(line=319)),
    ("palette.pcx",  "line length 0",                         header(line=0)),
    ("splash.pcx",   "line length 65535",                     header(line=65535)),
    ("kindrel.pcx",  "line length above the data",            header(line=322)),
    ("splash.pcx",   "no palette trailer",                    trailer_cut(0)),
    ("kindrel.pcx",  "trailer of the marker alone",           trailer_cut(1)),
    ("palette.pcx",  "trailer one byte short",                trailer_cut(768)),
    ("splash.pcx",   "trailer without its marker",            lambda o: o[:-769] + b"\x0b" + o[-768:]),
    ("kindrel.pcx",  "a 0x0C before the trailer",             stray_0c),
    ("palette.pcx",  "header only",                           cut(128)),
    ("splash.pcx",   "header cut short",                      cut(100)),
    ("kindrel.pcx",  "data cut in the middle",                cut(6000)),
    ("palette.pcx",  "cut after a run's count byte",          pcx(4, 1, runs=b"\x01\x01\xc2")[:131]),
    ("splash.pcx",   "a run past the end of a line",          pcx(4, 2, runs=b"\xc5\x07\xc3\x07")),
    ("kindrel.pcx",  "a run of 63 in a 1 x 1 picture",        pcx(1, 1, runs=b"\xff\x07")),
    ("palette.pcx",  "runs of 0 that never fill a line",      pcx(2, 1, runs=b"\xc0\x05" * 400)),
    ("splash.pcx",   "a BMP named .pcx",                      bmp_file()),
    ("kindrel.pcx",  "a TGA named .pcx",                      tga_file()),
    ("palette.pcx",  "a TGA that starts like a PCX",          tga_file(id_length=10)),
    ("splash.pcx",   "random bytes",                          noise(1, 3000)),
    ("kindrel.pcx",  "random bytes after the maker byte",     noise(2, 5000, first=10)),
    ("palette.pcx",  "random data under the real header",     lambda o: o[:128] + noise(3, len(o) - 128)),
    ("pal4.pal",     "random bytes",                          noise(4, 768)),
]

# Odd files that are still good: the program must start and run on them.
GOOD = [
    # file           what                                     change
    ("pal1.pal",     "a palette longer than 768 bytes",       lambda o: o + bytes([255]) * 500),
    ("splash.pcx",   "a 1 x 1 sprite (xmin = xmax)",          pcx(1, 1)),
    ("splash.pcx",   "an odd width with a padded line",       pcx(5, 3, line=6)),
]


def make(folder, name, change):
    path = os.path.join(folder, name)
    orig = open(path, "rb").read()
    os.remove(path)
    if change == MISSING:
        return
    if change == FOLDER:
        os.mkdir(path)
    elif change == FIFO:
        os.mkfifo(path)
    elif change == DANGLING:
        os.symlink("nowhere/" + name, path)
    elif change == LOOP:
        os.symlink(name, path)
    elif change == DEVICE:
        os.symlink("/dev/zero", path)
    elif change == SPARSE:
        with open(path, "wb") as f:
            f.write(orig)
            f.truncate(64 << 20)
    else:
        data = change if change == EMPTY or isinstance(change, bytes) else change(orig)
        with open(path, "wb") as f:
            f.write(b"" if change == EMPTY else data)


def listing(top):
    """Every entry under top with its kind, size, time and content hash."""
    seen = {}
    for root, dirs, files in os.walk(top):
        for n in dirs + files:
            p = os.path.join(root, n)
            st = os.lstat(p)
            digest = ""
            if os.path.isfile(p) and not os.path.islink(p) and st.st_size < (1 << 20):
                digest = hashlib.md5(open(p, "rb").read()).hexdigest()
            seen[os.path.relpath(p, top)] = (st.st_mode, st.st_size, st.st_mtime_ns, digest)
    return seen


def broken(kindrel, x):
    for name, what, change in BROKEN:
        label = "%s, %s" % (name, what)
        folder = program_folder(kindrel)
        make(folder, name, change)
        home = temporary_folder("home")
        tmp = temporary_folder("tmp")
        before = [listing(folder), listing(home), listing(tmp)]
        start = time.monotonic()
        proc = subprocess.Popen(["./kindrel"], cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=dict(x.env, HOME=home, TMPDIR=tmp))
        try:
            out, err = proc.communicate(timeout=1.0)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            fail("%s: still running after a second" % label)
        seconds = time.monotonic() - start
        err = err.decode(errors="replace")
        want = "kindrel: cannot use '%s': " % name
        ok = (proc.returncode == 1 and err.startswith(want) and err.count("\n") == 1
              and err.endswith("\n") and len(err) > len(want) + 1 and out == b""
              and [listing(folder), listing(home), listing(tmp)] == before)
        if not ok:
            fail("%s: status %s, stdout %r, stderr %r, folders %s" %
                 (label, proc.returncode, out[:80], err,
                  "unchanged" if [listing(folder), listing(home), listing(tmp)] == before
                  else "CHANGED"))
        print("ok: %-56s %.2f s  %s" % (label, seconds, err.strip()[len(want):]))
        for d in (folder, home, tmp):
            discard(d)
    check(len(BROKEN) >= 40, "%d broken inputs, each refused with one line and status 1"
          % len(BROKEN))


def good(kindrel, x):
    for name, what, change in GOOD:
        folder = program_folder(kindrel)
        make(folder, name, change)
        app = Kindrel(x, folder)
        try:
            app.find_window()
            time.sleep(3.2)
            app.hold("x", 0.3)
            time.sleep(0.5)
            app.hold("F11", 0.2)
            time.sleep(0.2)
            status = app.quit()
            check(status == 0 and app.stderr() == "",
                  "%s, %s: the program runs and Esc ends it (status %s, %r)" %
                  (name, what, status, app.stderr()))
        finally:
            app.kill()
            discard(folder)


def main():
    kindrel = os.path.abspath(sys.argv[1])
    with Xvfb() as x:
        broken(kindrel, x)
        good(kindrel, x)


if __name__ == "__main__":
    main()
