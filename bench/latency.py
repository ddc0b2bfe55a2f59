"""How long the fire waits after a dialog: the time from the key that leaves
the setup dialog (x, its Exit) to the first fire frame, and from the Return
that saves a picture in F9's file selector to the next fire frame. The keys
go in through XTest, timed on the monotonic clock as the X server takes them
(after an XSync); the frames' times come from the program's frame log
(KINDREL_FRAME_LOG), on the same clock.

    python3 -m bench.latency BUILD/bin/kindrel [ROUNDS]   (from the checkout)

or, from the pacing script: latency.measure(kindrel, rounds) -> {"dialog":
[ms...], "save": [ms...]}, and latency.table(results) for the Markdown."""

import ctypes
import os
import statistics
import sys
import time

from tests.e2e.kindrel_e2e import Kindrel, Xvfb, fail, program_folder, wait_screen

GREY = (170, 170, 170)  # the setup dialog's face
WHITE = (255, 255, 255)  # the file selector's backdrop


def dialog_up(cells):
    return cells.width == 320 and cells[2, 150] == GREY and cells[160, 100] == GREY


class Keyboard:
    """Key presses through XTest on a connection of our own, each timed when
    the server has taken it."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x11.XOpenDisplay(display.encode())
        if not self.d:
            fail("no connection to %s for the keys" % display)

    def key(self, name, down):
        """Presses or releases a key; the monotonic time in ns once the
        server has it."""
        code = self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.d, code, 1 if down else 0, 0)
        self.x11.XSync(self.d, 0)
        return time.monotonic_ns()

    def hold(self, name, seconds=0.2):
        at = self.key(name, True)
        time.sleep(seconds)
        self.key(name, False)
        return at

    def close(self):
        self.x11.XCloseDisplay(self.d)


def frame_times(path):
    with open(path) as f:
        return [int(line) for line in f if line.strip()]


def waits(keys, frames):
    """For each key time, the ms to the first frame after it."""
    out = []
    for k in keys:
        after = [f for f in frames if f > k]
        if after:
            out.append((after[0] - k) / 1e6)
    return out


def measure(kindrel, rounds=10, size="1024x768x24"):
    """The waits after the setup dialog and after a save, rounds of each, in
    one run of the program at its first mode (320x200, full screen)."""
    keys = {"dialog": [], "save": []}
    with Xvfb(size) as x:
        folder = program_folder(kindrel)
        log = os.path.join(folder, "frames.txt")
        app = Kindrel(x, folder, env={"KINDREL_FRAME_LOG": log})
        board = Keyboard(x.display)
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_up, 15)
            for r in range(rounds):
                if r:
                    app.xdo("windowfocus", "--sync", app.window, check_ok=False)
                    board.hold("F10", 0.15)
                    wait_screen(app, "setup dialog", dialog_up, 10)
                time.sleep(0.6)  # the dialog at rest
                keys["dialog"].append(board.hold("x", 0.2))
                time.sleep(0.8)
            for r in range(rounds):
                app.xdo("windowfocus", "--sync", app.window, check_ok=False)
                board.hold("F9", 0.15)
                wait_screen(app, "file selector", lambda cells: cells[0, 0] == WHITE, 10)
                time.sleep(0.4)
                app.type_quickly("shot%d.pcx" % r)
                time.sleep(0.6)  # the selector at rest
                keys["save"].append(board.hold("Return", 0.1))
                time.sleep(0.8)
                if not os.path.exists(os.path.join(folder, "shot%d.pcx" % r)):
                    fail("the save of round %d wrote no file" % r)
            app.xdo("windowfocus", "--sync", app.window, check_ok=False)
            board.hold("Escape", 0.3)
            if app.wait(10) is None:
                fail("the program did not end after Esc")
        finally:
            board.close()
            app.kill()
        frames = frame_times(log)
    return {what: waits(times, frames) for what, times in keys.items()}


def table(results):
    """results: {label: measure(...)}; a Markdown table of the waits."""
    lines = ["| build | after | n | median ms | p90 ms | max ms |",
             "|---|---|---:|---:|---:|---:|"]
    for label, res in results.items():
        for what in ("dialog", "save"):
            v = sorted(res[what])
            if not v:
                continue
            p90 = statistics.quantiles(v, n=10, method="inclusive")[8] if len(v) > 1 else v[0]
            lines.append("| %s | %s | %d | %.1f | %.1f | %.1f |" %
                         (label, "the dialog's x" if what == "dialog" else "a save", len(v),
                          statistics.median(v), p90, v[-1]))
    return "\n".join(lines)


def main():
    if len(sys.argv) < 2:
        print("usage: latency.py KINDREL [ROUNDS] [LABEL=KINDREL...]", file=sys.stderr)
        sys.exit(2)
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    builds = {"this build": sys.argv[1]}
    for extra in sys.argv[3:]:
        label, _, path = extra.partition("=")
        builds[label] = path
    print(table({label: measure(os.path.abspath(path), rounds) for label, path in builds.items()}))


if __name__ == "__main__":
    main()
