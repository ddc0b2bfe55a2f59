"""Where the program's cells are on a window: the mode's size (the window's
minimum size), the box its 4:3 picture fills, and each cell's block in it,
asked of the program's own fit (the build's picture_fit tool)."""

import functools
import subprocess

from .build import run_tool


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
