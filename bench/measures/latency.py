"""How long the fire waits after a dialog: the time from the key that leaves
the setup dialog (x, its Exit) to the first frame that shows fire at the X
server, and from the Return that saves a picture in F9's file selector to
the next such frame. The keys go in through XTest, timed on the monotonic
clock as the X server takes them (after an XSync). The frame is the first
one with fire in it (a colour that is not a grey, under the lower half of
the window), seen by damage_watch --first-fire as its update reaches the X
server: after the setup dialog the program first presents the cleared
buffer, black, and the fire only in the frame after it. Beside it, the time
to the first frame that the program's frame log (KINDREL_FRAME_LOG) records
after the key, on the same clock, which is that black frame.

python3 -m bench.pace latency BUILD/bin/kindrel [OTHER] runs it:
latency.measure(kindrel, rounds) -> {"dialog":
[ms...], "save": [ms...], "dialog logged": [...], "save logged": [...]},
and latency.table(results) for the Markdown."""

import ctypes
import os
import statistics
import subprocess
import time

from tests.e2e.kindrel_e2e import (Kindrel, Xvfb, dialog_shown, fail, program_folder,
                                   wait_screen)

WHITE = (255, 255, 255)  # the file selector's backdrop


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


class FireWatch:
    """damage_watch --first-fire on the program's window, started before a
    key and asked after it for the first frame with fire."""

    def __init__(self, x, window, watcher):
        self.proc = subprocess.Popen([watcher, "--first-fire", window, "5"], env=x.env,
                                     stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            fail("damage_watch did not start watching")

    def fire_at(self):
        """The monotonic ns of that frame, or None when none came within 5 s."""
        words = self.proc.communicate(timeout=10)[0].split()
        return int(words[1]) if words[:1] == ["fire"] else None


def measure(kindrel, rounds=10, size="1024x768x24", watcher=None):
    """The waits after the setup dialog and after a save, rounds of each, in
    one run of the program at its first mode (320x200, full screen);
    watcher: damage_watch, by default in the build's bench folder."""
    keys = {"dialog": [], "save": []}
    fire = {"dialog": [], "save": []}
    watcher = watcher or os.path.join(os.path.dirname(kindrel), os.pardir, "bench",
                                      "damage_watch")
    if not os.access(watcher, os.X_OK):
        fail("no damage_watch at %s" % watcher)

    def timed(what, key, seconds):
        watch = FireWatch(x, app.window, watcher)
        at = board.hold(key, seconds)
        keys[what].append(at)
        seen = watch.fire_at()
        if seen is not None:
            fire[what].append((seen - at) / 1e6)
    with Xvfb(size) as x:
        folder = program_folder(kindrel)
        log = os.path.join(folder, "frames.txt")
        app = Kindrel(x, folder, env={"KINDREL_FRAME_LOG": log})
        board = Keyboard(x.display)
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_shown, 15)
            for r in range(rounds):
                if r:
                    app.xdo("windowfocus", "--sync", app.window, check_ok=False)
                    board.hold("F10", 0.15)
                    wait_screen(app, "setup dialog", dialog_shown, 10)
                time.sleep(0.6)  # the dialog at rest
                timed("dialog", "x", 0.2)
                time.sleep(0.8)
            for r in range(rounds):
                app.xdo("windowfocus", "--sync", app.window, check_ok=False)
                board.hold("F9", 0.15)
                wait_screen(app, "file selector", lambda cells: cells[0, 0] == WHITE, 10)
                time.sleep(0.4)
                app.type_quickly("shot%d.pcx" % r)
                time.sleep(0.6)  # the selector at rest
                timed("save", "Return", 0.1)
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
    result = dict(fire)
    for what, times in keys.items():
        result[what + " logged"] = waits(times, frames)
    return result


def table(results):
    """results: {label: measure(...)}; a Markdown table of the waits."""
    lines = ["| build | after | to | n | median ms | p90 ms | max ms |",
             "|---|---|---|---:|---:|---:|---:|"]
    for label, res in results.items():
        for what in ("dialog", "save", "dialog logged", "save logged"):
            v = sorted(res.get(what, []))
            if not v:
                continue
            p90 = statistics.quantiles(v, n=10, method="inclusive")[8] if len(v) > 1 else v[0]
            lines.append("| %s | %s | %s | %d | %.1f | %.1f | %.1f |" % (
                label, "the dialog's x" if what.startswith("dialog") else "a save",
                "the next frame logged" if what.endswith("logged") else
                "the first fire at the X server", len(v), statistics.median(v), p90, v[-1]))
    return "\n".join(lines)

