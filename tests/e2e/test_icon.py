"""The window's icon as the X server holds it: _NET_WM_ICON at 16, 24, 32,
48 and 64 pixels, each the icon the program paints at that size, the 64 one
the same as the menu entry's kindrel.png; and the WM_HINTS icon, whose
pixmap and mask, read back from the server, are that icon too (not the
library's own, which the library puts back as it leaves each mode): at the
setup dialog, the second mode of the run, and after Alt+Enter."""

import os
import subprocess
import sys
import time
import zlib

from kindrel_e2e import Kindrel, Xvfb, check, dialog_shown, fail, program_folder, wait_screen
from test_scaled import alt_enter

SIZES = [16, 24, 32, 48, 64]


def icon_tool(kindrel, *args, env=None):
    tool = os.path.join(os.path.dirname(os.path.abspath(kindrel)), os.pardir, "tests",
                        "icon_tool")
    out = subprocess.run([tool] + [str(a) for a in args], capture_output=True, text=True,
                         env=env, check=True).stdout.split()
    w, h = int(out[0]), int(out[1])
    return w, h, [int(word, 16) for word in out[2:]]


def read_png(path):
    """(w, h, ARGB words) of an 8-bit RGBA PNG without filters, as make_data
    writes it."""
    data = open(path, "rb").read()
    at, idat, w, h = 8, b"", 0, 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            w, h = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            if body[8:10] != b"\x08\x06":
                fail("%s is not 8-bit RGBA" % path)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    words = []
    for y in range(h):
        row = raw[y * (1 + 4 * w):(y + 1) * (1 + 4 * w)]
        if row[0] != 0:
            fail("%s: a filtered row" % path)
        for x in range(w):
            r, g, b, a = row[1 + 4 * x:5 + 4 * x]
            words.append(a << 24 | r << 16 | g << 8 | b)
    return w, h, words


def net_wm_icon(x, window):
    """The entries of _NET_WM_ICON as {size: ARGB words}, in their order."""
    out = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                         env=x.env, capture_output=True, text=True).stdout
    if "=" not in out:
        return {}
    numbers = [int(n) for n in out.split("=", 1)[1].replace(",", " ").split()]
    entries = {}
    while numbers:
        w, h = numbers[0], numbers[1]
        entries[(w, h)] = numbers[2:2 + w * h]
        numbers = numbers[2 + w * h:]
    return entries


def hints_pixmaps(x, window):
    """(icon pixmap, mask) ids of WM_HINTS, or None for one not there."""
    out = subprocess.run(["xprop", "-id", window, "WM_HINTS"], env=x.env,
                         capture_output=True, text=True).stdout
    ids = {}
    for line in out.splitlines():
        if "bitmap id # to use for icon:" in line:
            ids["icon"] = line.split(":")[1].strip()
        if "bitmap id # of mask for icon:" in line:
            ids["mask"] = line.split(":")[1].strip()
    return ids.get("icon"), ids.get("mask")


def differing(a, b, alpha_only_where_clear=False):
    """How many pixels differ; where both are clear only the alpha counts."""
    n = 0
    for p, q in zip(a, b):
        if alpha_only_where_clear and not p >> 24 and not q >> 24:
            continue
        n += p != q
    return n + abs(len(a) - len(b))


def main():
    kindrel = os.path.abspath(sys.argv[1])
    painted = {s: icon_tool(kindrel, "paint", s)[2] for s in SIZES}
    png_w, png_h, png = read_png(os.path.join(os.path.dirname(kindrel), "kindrel.png"))
    check((png_w, png_h) == (64, 64) and png == painted[64],
          "the program paints at 64 pixels the icon of the menu entry, kindrel.png")
    with Xvfb() as x:
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_shown, 15)
            entries = net_wm_icon(x, app.window)
            check(list(entries) == [(s, s) for s in SIZES],
                  "_NET_WM_ICON holds the sizes 16, 24, 32, 48 and 64 (%s)" % list(entries))
            for s in SIZES:
                n = differing(entries[(s, s)], painted[s])
                check(n == 0, "_NET_WM_ICON at %d pixels is the painted icon (%d pixels differ)"
                      % (s, n))
            for moment in ("at the dialog", "after Alt+Enter"):
                icon, mask = hints_pixmaps(x, app.window)
                check(icon and mask, "%s WM_HINTS has an icon pixmap (%s) and a mask (%s)"
                      % (moment, icon, mask))
                w, h, held = icon_tool(kindrel, "pixmap", icon, mask, env=x.env)
                n = differing(held, painted[64], alpha_only_where_clear=True)
                check((w, h) == (64, 64) and n == 0,
                      "%s the WM_HINTS icon read back from the server is the painted one"
                      " (%dx%d, %d pixels differ)" % (moment, w, h, n))
                if moment == "at the dialog":
                    alt_enter(app)
                    time.sleep(0.5)
        finally:
            app.kill()


if __name__ == "__main__":
    main()
