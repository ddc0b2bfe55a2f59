"""Driving the real program under Xvfb: a private X server, the program in its
own folder, held keys and clicks through xdotool, and screenshots read back
from xwd, so the tests see what a user sees."""

import contextlib
import ctypes
import ctypes.util
import functools
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_FILES = ["kindrel.pcx", "palette.pcx", "splash.pcx",
              "pal1.pal", "pal2.pal", "pal3.pal", "pal4.pal"]


# The alerts of a screen shot, as the program words them.
QUESTION = "File exists. Overwrite?"
FAILED = "Could not save"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message)


def until(condition, timeout=5, interval=0.1):
    """condition()'s first true value within timeout seconds, else None; a
    look that fails in the middle of a mode set counts as not yet."""
    end = time.time() + timeout
    while True:
        try:
            value = condition()
        except subprocess.CalledProcessError:
            value = None
        if value:
            return value
        if time.time() >= end:
            return None
        time.sleep(interval)


def wait_for(what, condition, timeout=10):
    """condition()'s first true value, which must come within timeout s."""
    value = until(condition, timeout, 0.05)
    if not value:
        fail("no %s within %s s" % (what, timeout))
    return value


def run_xdotool(x, *args):
    """xdotool run on the X server x, its output captured."""
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=x.env,
                          capture_output=True, text=True, timeout=30)


def xdotool(x, *args):
    """What xdotool prints; a failure is left to the caller, who sees it as
    no output."""
    return run_xdotool(x, *args).stdout.strip()


def hold(x, window, keyname, seconds=0.25):
    """A key held down long enough for the program's polling to see it, sent
    to the window (which need not have the focus). The xdotool error when
    the key could not be pressed, else None."""
    down = run_xdotool(x, "keydown", "--window", window, keyname)
    time.sleep(seconds)
    # the window may be gone by the release, when the key ended the program
    run_xdotool(x, "keyup", "--window", window, keyname)
    return (down.stderr.strip() or "failed") if down.returncode else None


# A tmux server of this test's own, so that tests running at once do not
# share sessions; tmux("kill-server") at the end ends its terminals.
TMUX_SOCKET = "kindrel-e2e-%d" % os.getpid()


def tmux(*args):
    """What tmux prints, run on this test's tmux server."""
    return subprocess.run(["tmux", "-L", TMUX_SOCKET] + [str(a) for a in args],
                          capture_output=True, text=True).stdout


class Xvfb:
    """A private X server on a display number of its own choosing."""

    def __init__(self, size="1024x768x24"):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-noreset",
             "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.stop()


# Where the build's test tools are (font_glyphs, picture_fit, ...): the tests
# folder of the build of each program the harness was given, the last given
# first; then KINDREL_TOOLS, which ctest sets; then this checkout's build
# folders (build/, then build-*/), for a test of an installed program.
_tool_dirs = []


def use_program(kindrel):
    """Notes the build that kindrel belongs to, whose tools the harness asks."""
    tests = os.path.join(os.path.dirname(os.path.abspath(kindrel)), os.pardir, "tests")
    folder = os.path.normpath(tests)
    if folder not in _tool_dirs:
        _tool_dirs.insert(0, folder)


def tool_path(name):
    """The build's test tool of that name."""
    checkout = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))
    dirs = _tool_dirs + [os.environ.get("KINDREL_TOOLS", "")] + \
        sorted(glob.glob(os.path.join(checkout, "build*", "tests")))
    for folder in dirs:
        path = os.path.join(folder, name)
        if folder and os.access(path, os.X_OK):
            return path
    fail("no %s tool of the build in %s (set KINDREL_TOOLS)" %
         (name, " ".join(d for d in dirs if d)))


def run_tool(name, *args):
    """What a test tool of the build prints."""
    return subprocess.run([tool_path(name)] + [str(a) for a in args], capture_output=True,
                          text=True, check=True, timeout=30).stdout


def program_folder(kindrel):
    """A copy of the program and its data files in a fresh folder, so a test
    can break a file or write screen shots without touching the build."""
    use_program(kindrel)
    folder = tempfile.mkdtemp(prefix="kindrel-e2e-")
    src = os.path.dirname(os.path.abspath(kindrel))
    shutil.copy2(kindrel, folder)
    for name in DATA_FILES:
        shutil.copy2(os.path.join(src, name), folder)
    return folder


class Kindrel:
    """The program (by default the copy in folder) running in folder on an X
    server, stdin from /dev/null unless given, so the usage screen's key is
    the end of input."""

    def __init__(self, x, folder, stdin=subprocess.DEVNULL, env=None, program="./kindrel",
                 as_user=None, errors=None):
        """as_user: a numeric user id to run it as (through setpriv, as root);
        errors: the file for its standard error, stderr.txt in folder unless
        given."""
        self.x = x
        self.folder = folder
        self.errors = open(errors or os.path.join(folder, "stderr.txt"), "w+")
        command = [program]
        if as_user is not None:
            command = ["setpriv", "--reuid", str(as_user), "--regid", str(as_user),
                       "--clear-groups"] + command
        self.proc = subprocess.Popen(command, cwd=folder, stdin=stdin,
                                     stdout=subprocess.DEVNULL, stderr=self.errors,
                                     env=dict(x.env, **(env or {})))
        self.window = None

    def xdo(self, *args, check_ok=True):
        r = run_xdotool(self.x, *args)
        if check_ok and r.returncode != 0:
            fail("xdotool %s: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout.strip()

    def find_window(self, timeout=10):
        def look():
            if self.proc.poll() is not None:
                fail("kindrel ended early with status %s: %s" %
                     (self.proc.returncode, self.stderr()))
            return self.xdo("search", "--name", "^Kindrel$", check_ok=False)
        found = until(look, timeout)
        if not found:
            fail("no Kindrel window within %s s" % timeout)
        self.window = found.split()[-1]
        self.park_pointer()
        self.xdo("windowfocus", "--sync", self.window, check_ok=False)
        return self.window

    def mode_window(self, width, height, timeout=20, other=None):
        """The window showing a mode of width by height cells, which becomes
        the one this drives, or None when none does within timeout seconds;
        other: a window of another program to pass over."""
        def look():
            ids = self.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
            for wid in ids:
                try:
                    if wid != other and mode_size(self.x, wid) == (width, height):
                        return wid
                except subprocess.CalledProcessError:
                    pass  # the window went meanwhile
            return None
        found = until(look, timeout, 0.25)
        if found:
            self.window = found
        return found

    def hold(self, keyname, seconds=0.25):
        error = hold(self.x, self.window, keyname, seconds)
        if error:
            fail("xdotool keydown --window %s %s: %s" % (self.window, keyname, error))

    KEY_NAMES = {".": "period", "/": "slash", "-": "minus", " ": "space", "_": "underscore"}

    def type_text(self, text):
        for ch in text:
            self.hold(self.KEY_NAMES.get(ch, ch), 0.08)
            time.sleep(0.05)

    def type_quickly(self, text):
        """Text into an edit field, which reads the keyboard buffer rather
        than the held keys."""
        self.xdo("type", "--window", self.window, "--delay", 40, text)

    def click(self, x, y):
        """A click on cell (x, y) of the mode, at the centre of its scaled block,
        the button held long enough to be seen."""
        px, py = self.cell_pixel(x, y)
        self.xdo("mousemove", "--window", self.window, px, py)
        time.sleep(0.1)
        self.xdo("mousedown", 1)
        time.sleep(0.1)
        self.xdo("mouseup", 1)
        time.sleep(0.1)
        self.park_pointer()

    def park_pointer(self):
        """The pointer to the screen's last pixel: off the window when it is
        one, else over the picture's last cell, where the library's pointer
        shows no more than its tip, in the last two cells of the last two
        rows."""
        self.xdo("mousemove", 9999, 9999)

    def window_size(self):
        """The window's size in pixels."""
        return window_size(self.x, self.window)

    def point(self, x, y):
        """The pointer over cell (x, y) of the mode, no button pressed."""
        px, py = self.cell_pixel(x, y)
        self.xdo("mousemove", "--window", self.window, px, py)
        time.sleep(0.1)

    def size(self):
        """The mode's size in cells: the window's minimum size."""
        return mode_size(self.x, self.window)

    def box(self):
        """(mode, box): the mode's size and where its picture is in the window."""
        return picture_box(self.x, self.window)

    def cell_pixel(self, x, y):
        """The window pixel at the centre of cell (x, y)'s block."""
        (mw, mh), (bx, by, bw, bh) = self.box()
        return bx + block_centre(x, bw, mw), by + block_centre(y, bh, mh)

    def raw_shot(self):
        """The window's pixels as they are."""
        return screenshot(self.x, self.window)

    def shot(self):
        """The mode's cells, each read at the centre of its block."""
        return cells_shot(self.x, self.window)

    def wait(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read()

    def quit(self):
        if self.proc.poll() is None:
            self.hold("Escape", 0.3)
        status = self.wait(5)
        if status is None:
            self.proc.kill()
            self.proc.wait()
        return status

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Image:
    """An RGB picture read from xwd, indexed as img[x, y] -> (r, g, b)."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for p in self.pixels for c in p))

    def __getitem__(self, xy):
        x, y = xy
        return self.pixels[y * self.width + x]

    def colours(self, x0=0, y0=0, x1=None, y1=None):
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        return {self[x, y] for y in range(y0, y1) for x in range(x0, x1)}


def window_size(x, window):
    """A window's size in pixels."""
    out = subprocess.run(["xdotool", "getwindowgeometry", str(window)], env=x.env,
                         capture_output=True, text=True, timeout=30).stdout
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split(":")[1].strip().split("x")
            return int(w), int(h)
    raise subprocess.CalledProcessError(1, "xdotool getwindowgeometry", out)  # gone meanwhile


def mode_size(x, window):
    """The mode's size in cells: the window's minimum size."""
    out = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], env=x.env,
                         capture_output=True, text=True, timeout=30).stdout
    for line in out.splitlines():
        if "minimum size:" in line:
            w, _by, h = line.split(":")[1].split()
            return int(w), int(h)
    raise subprocess.CalledProcessError(1, "xprop", out)  # the window went meanwhile


def picture_box(x, window):
    """(mode, box): the mode's size and where its picture is in the window."""
    mode = mode_size(x, window)
    return mode, fit(mode[0], mode[1], *window_size(x, window))


def cells_shot(x, window):
    """The mode's cells on a window, each read at the centre of its block. In
    the middle of a mode set the window may not have the size its picture is
    placed for yet: the look is taken again."""
    for _ in range(30):
        (mw, mh), box = picture_box(x, window)
        img = screenshot(x, window)
        if box[0] + box[2] <= img.width and box[1] + box[3] <= img.height:
            return cells_of(img, mw, mh, box)
        time.sleep(0.1)
    fail("the window's picture never had the size of its box %s" % (box,))


def fit(cells_w, cells_h, area_w, area_h):
    """(x, y, w, h) of a mode's 4:3 picture in an area, as the program places
    it, asked of the program's own fit (the picture_fit tool)."""
    return _fit(int(cells_w), int(cells_h), int(area_w), int(area_h))


@functools.lru_cache(maxsize=None)
def _fit(cells_w, cells_h, area_w, area_h):
    out = run_tool("picture_fit", cells_w, cells_h, area_w, area_h)
    return tuple(int(v) for v in out.split())


@functools.lru_cache(maxsize=None)
def _cell_starts(length, cells):
    """The first pixel of each of cells cells in length pixels, and the end."""
    return [int(v) for v in run_tool("picture_fit", length, cells).split()]


def cell_start(c, length, cells):
    """The first pixel of cell c in a box of length pixels: the first pixel
    whose centre lies in it."""
    return _cell_starts(int(length), int(cells))[c]


def block_centre(c, length, cells):
    starts = _cell_starts(int(length), int(cells))
    return (starts[c] + starts[c + 1] - 1) // 2


def cells_of(img, cells_w, cells_h, box):
    """The cells of a mode read from a window picture, at their blocks' centres."""
    bx, by, bw, bh = box
    xs = [bx + block_centre(c, bw, cells_w) for c in range(cells_w)]
    ys = [by + block_centre(r, bh, cells_h) for r in range(cells_h)]
    return Image(cells_w, cells_h, [img[x, y] for y in ys for x in xs])


def screenshot(x, window):
    """The window's pixels; looked at again when the server answered with no
    picture of the window's own format (a window being remapped)."""
    for _ in range(20):
        data = subprocess.run(["xwd", "-silent", "-id", str(window)], env=x.env,
                              capture_output=True, check=True, timeout=30).stdout
        img = parse_xwd(data)
        if img:
            return img
        time.sleep(0.1)
    fail("no picture of window %s in the expected format" % window)


def parse_xwd(data):
    """An xwd dump as an Image, or None when it is not of 32-bit pixels."""
    (header_size, _version, _format, depth, width, height, _xoff, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_rgb, _map_entries, ncolors) = \
        struct.unpack(">20I", data[:80])
    if bits_per_pixel != 32 or depth < 24:
        return None
    offset = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"
    shifts = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
    return XwdImage(width, height, data, offset, bytes_per_line, order + "I", shifts)


class XwdImage(Image):
    """An Image whose pixels are decoded when they are read: a scaled window
    is millions of them, and most looks read a few thousand."""

    def __init__(self, width, height, data, offset, bytes_per_line, word, shifts):
        self.width, self.height = width, height
        self.data, self.offset, self.bytes_per_line = data, offset, bytes_per_line
        self.word, self.shifts = word, shifts
        self._pixels = None

    def __getitem__(self, xy):
        x, y = xy
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(xy)
        (v,) = struct.unpack_from(self.word, self.data,
                                  self.offset + y * self.bytes_per_line + 4 * x)
        return tuple((v & m) >> s for m, s in self.shifts)

    @property
    def pixels(self):
        if self._pixels is None:
            self._pixels = [self[x, y] for y in range(self.height) for x in range(self.width)]
        return self._pixels


def font_glyphs(kindrel):
    """The library's built-in font as {eight row bytes: character}, printed by
    the font_glyphs tool of the build."""
    use_program(kindrel)
    out = run_tool("font_glyphs")
    glyphs = {}
    for line in out.splitlines():
        code, *rows = map(int, line.split())
        glyphs.setdefault(tuple(rows), chr(code))
    return glyphs


def read_text(img, glyphs):
    """The runs of text that img shows in the built-in font, dark on light, as
    (text, x, y) of their top-left corners, top to bottom: what a user reads."""
    ink = []
    for y in range(img.height):
        row = 0
        for x in range(img.width):
            if sum(img[x, y]) < 384:
                row |= 1 << x
        ink.append(row)

    def glyph(x, y):
        return glyphs.get(tuple((ink[y + k] >> x) & 0xFF for k in range(8)))

    found = []
    y = 0
    while y <= img.height - 8:
        x, line = 0, False
        while x <= img.width - 8:
            if glyph(x, y) in (None, " "):
                x += 1
                continue
            start, text = x, ""
            while x <= img.width - 8 and glyph(x, y) is not None:
                text += glyph(x, y)
                x += 8
            if len(text.strip()) >= 2 and set(text) - {"_", " "}:  # not a frame's edge
                found.append((text.strip(), start, y))
                line = True
            else:
                x = start + 1
        y += 8 if line else 1
    return found


def screen_rgb(c):
    """How a palette value 0..63 shows on the 24-bit X screen."""
    return (c << 2) | (c >> 4)


def pcx_colours(path):
    """The palette of an 8-bit PCX file as the screen shows it: the file's
    8-bit values are the library's v / 4."""
    data = open(path, "rb").read()[-768:]
    return [tuple(screen_rgb(v // 4) for v in data[i:i + 3]) for i in range(0, 768, 3)]


def setup_dialog_up(img, colours):
    """The setup dialog is up when its frames are, in colours (palette.pcx's
    as the screen shows them): the Exit button and both group frames."""
    bg, lo, hi = colours[7], colours[8], colours[15]
    return img.width == 320 and img[140, 170] == hi and img[180, 190] == lo and \
        img[10, 30] == lo and img[310, 130] == hi and img[2, 150] == bg


def palette_colours(path):
    data = open(path, "rb").read()[:768]
    return [tuple(screen_rgb(v) for v in data[i:i + 3]) for i in range(0, 768, 3)]


def leave_title_and_setup(app, title_seconds=3.2):
    """Waits out the title, then leaves the setup dialog with its x key."""
    time.sleep(title_seconds)
    app.hold("x", 0.3)
    time.sleep(0.5)


def status_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    fail("no %s for process %d" % (field, pid))


def open_files(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def screen_shows(app, what, test, timeout=5):
    """True once a screenshot passes test, False when none does within
    timeout seconds; the program must stay alive meanwhile."""
    def look():
        if app.proc.poll() is not None:
            fail("kindrel ended (status %s) waiting for the %s: %s" %
                 (app.proc.returncode, what, app.stderr()[-2000:]))
        return test(app.shot())
    return bool(until(look, timeout, 0.05))


def wait_screen(app, what, test, timeout=5):
    """Waits until a screenshot passes test; the program must stay alive."""
    if not screen_shows(app, what, test, timeout):
        fail("no %s within %s s" % (what, timeout))


def read_picture(path):
    """(width, height, cells, palette) of an 8-bit PCX, BMP or TGA file as the
    library writes them; palette entries in 8-bit RGB."""
    data = open(path, "rb").read()
    ext = path.lower().rsplit(".", 1)[-1]
    if ext == "pcx":
        xmin, ymin, xmax, ymax = struct.unpack("<4H", data[4:12])
        w, h = xmax - xmin + 1, ymax - ymin + 1
        line = struct.unpack("<H", data[66:68])[0]
        if data[3] != 8 or data[65] != 1:
            fail("%s is not an 8-bit PCX" % path)
        cells, i = [], 128
        for _ in range(h):
            row = []
            while len(row) < line:
                b = data[i]
                i += 1
                if b >= 0xC0:
                    row += [data[i]] * (b & 0x3F)
                    i += 1
                else:
                    row.append(b)
            cells += row[:w]
        base = len(data) - 768
        pal = [tuple(data[base + 3 * k:base + 3 * k + 3]) for k in range(256)]
        return w, h, cells, pal
    if ext == "bmp":
        offset, = struct.unpack("<I", data[10:14])
        w, h, _planes, bpp = struct.unpack("<iiHH", data[18:30])
        if bpp != 8:
            fail("%s is not an 8-bit BMP" % path)
        pal = [(data[54 + 4 * k + 2], data[54 + 4 * k + 1], data[54 + 4 * k]) for k in range(256)]
        stride = (w + 3) & ~3
        rows = [data[offset + y * stride: offset + y * stride + w] for y in range(abs(h))]
        if h > 0:
            rows.reverse()
        return w, abs(h), [c for r in rows for c in r], pal
    if ext == "tga":
        id_len, cmap_type, image_type = data[0], data[1], data[2]
        cmap_first, cmap_len, cmap_bits = struct.unpack("<HHB", data[3:8])
        w, h, bpp, desc = struct.unpack("<HHBB", data[12:18])
        if cmap_type != 1 or bpp != 8 or image_type not in (1, 9) or cmap_bits != 24:
            fail("%s is not an 8-bit colour-mapped TGA" % path)
        i = 18 + id_len
        pal = [(data[i + 3 * k + 2], data[i + 3 * k + 1], data[i + 3 * k]) for k in range(cmap_len)]
        i += 3 * cmap_len
        if image_type == 1:
            cells = list(data[i:i + w * h])
        else:
            cells = []
            while len(cells) < w * h:
                b = data[i]
                i += 1
                if b & 0x80:
                    cells += [data[i]] * ((b & 0x7F) + 1)
                    i += 1
                else:
                    cells += list(data[i:i + b + 1])
                    i += b + 1
        rows = [cells[y * w:(y + 1) * w] for y in range(h)]
        if not desc & 0x20:
            rows.reverse()
        return w, h, [c for r in rows for c in r], pal
    fail("no reader for " + path)


def window_manager(x, wanted=True):
    """openbox on the X server x, given a second to take over, or None when
    no window manager is wanted; end it with end_window_manager."""
    if not wanted:
        return None
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=x.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return manager


def end_window_manager(manager):
    if manager:
        manager.kill()
        manager.wait()


@contextlib.contextmanager
def in_the_fire(kindrel):
    """(x, folder, app): the program under an X server of its own, in a
    folder of its own, past the title and the setup dialog; at the end it is
    killed if still running and its folder removed."""
    with Xvfb() as x:
        folder = program_folder(os.path.abspath(kindrel))
        app = Kindrel(x, folder)
        try:
            app.find_window()
            leave_title_and_setup(app)
            yield x, folder, app
        finally:
            app.kill()
            shutil.rmtree(folder, ignore_errors=True)


def pick_in_selector(session, shown, what):
    """F9, the file the list shows as shown clicked and OK pressed: the
    lines of the alert that follows, as session.after(); what names the
    file in a failure."""
    lines = session.selector()
    if shown not in lines:
        fail("no %s in the list: %s" % (what, lines))
    session.click_text(shown)
    session.click_text("OK")
    return session.after("OK on %s" % what)


def check_pick_refused(session, shown, what, files):
    """A picked name that is not UTF-8 refused with its reason, and after
    Return files() (what the folder holds) as it was before."""
    before = files()
    lines = pick_in_selector(session, shown, what)
    check(lines and FAILED in lines and "the picked name is not UTF-8" in lines,
          "%s picked: refused, \"the picked name is not UTF-8\" (%s)" % (what, lines))
    check(session.answer("Return") is None and files() == before,
          "%s picked: no file made or replaced" % what)


def _xlib(display_name):
    """Xlib through ctypes, with the calls the keyboard helpers make, and the
    display opened."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x, x.XOpenDisplay(display_name.encode())


def bind_keys(display_name, keysyms):
    """Each keysym on a keycode of its own that had none, before the program
    starts, as a keyboard with those letters has them: else xdotool binds
    one for each letter it types, and the program may see a letter before
    the binding."""
    x, d = _xlib(display_name)
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(d, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    table = x.XGetKeyboardMapping(d, low.value, count, ctypes.byref(per))
    free = [low.value + k for k in range(count)
            if all(table[k * per.value + j] == 0 for j in range(per.value))]
    if len(free) < len(keysyms):
        fail("no free keycodes to bind %s to" % keysyms)
    for code, name in zip(free, keysyms):
        sym = (ctypes.c_ulong * 1)(x.XStringToKeysym(name.encode()))
        x.XChangeKeyboardMapping(d, code, 1, sym, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def bind_two_letters(display_name, first, second):
    """Two letters on one keycode (levels one and two), before the program
    starts, as a keyboard with both on one key has them; the keycode is the
    one bind_keys gave the first, so no other is taken."""
    x, d = _xlib(display_name)
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(first.encode()))
    if not code:
        fail("%s has no keycode to share with %s" % (first, second))
    syms = (ctypes.c_ulong * 2)(x.XStringToKeysym(first.encode()),
                                x.XStringToKeysym(second.encode()))
    x.XChangeKeyboardMapping(d, code, 2, syms, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)
