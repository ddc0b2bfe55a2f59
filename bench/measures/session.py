"""One run of a measurement: the program under test and its build's folder,
a scratch folder, the X server and the programs running on it (ended at
the end), and the program driven as a user drives it, through its usage
screen, title and setup dialog to a fire of a given size."""

import glob
import os
import shutil
import sys
import tempfile
import time

from tests.e2e import kindrel_e2e as e2e


class Session:
    """kindrel: the program; watch: damage_watch, by default beside the
    build's bench programs; warmup: the seconds a fire runs before it is
    measured. x and screen are set by the measurement that starts the X
    server."""

    def __init__(self, kindrel, watch=None, warmup=2):
        self.kindrel = kindrel
        self.bin = os.path.dirname(os.path.abspath(kindrel))
        self.watch = watch or os.path.join(self.bin, os.pardir, "bench", "damage_watch")
        self.warmup = warmup
        self.tmp = tempfile.mkdtemp(prefix="kindrel-pace.")
        self.running = []
        self.x = None
        self.screen = None
        e2e.use_program(kindrel)

    def fail(self, message):
        print("pace: " + message, file=sys.stderr)
        for path in glob.glob(os.path.join(self.tmp, "stderr*.txt")):
            for line in open(path).read().splitlines():
                print("kindrel: " + line, file=sys.stderr)
        sys.exit(1)

    def close(self):
        for app in self.running:
            app.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def xvfb(self, screen):
        """An X server of the given size (WxH), as self.x for what follows."""
        self.screen = screen + "x24"
        self.x = e2e.Xvfb(self.screen)
        return self.x

    def frames_path(self, name="frames.txt"):
        return os.path.join(self.tmp, name)

    def frames(self, name="frames.txt"):
        with open(self.frames_path(name)) as f:
            return [int(line) for line in f if line.strip()]

    def start_to_dialog(self, program="kindrel", other=None, log="frames.txt"):
        """The program started in its build folder, up to its first setup
        dialog, its frame log in the scratch folder under the name log;
        other: the window of another program on the same server."""
        frames = self.frames_path(log)
        if os.path.exists(frames):
            os.unlink(frames)  # the program makes its frame log new
        app = e2e.Kindrel(self.x, self.bin, env={"KINDREL_FRAME_LOG": frames},
                          program="./" + program,
                          errors=os.path.join(self.tmp, "stderr-%s.txt" % program))
        self.running.append(app)

        def own_window():
            ids = app.xdo("search", "--name", "^Kindrel$", check_ok=False).split()
            ids = [w for w in ids if w != other]
            return ids[-1] if ids else None
        app.window = e2e.until(own_window, 15, 0.25)
        if not app.window:
            self.fail("no Kindrel window appeared")
        self.wait_dialog(app)
        return app

    def wait_dialog(self, app):
        colours = e2e.pcx_colours(os.path.join(self.bin, "palette.pcx"))

        def shown():
            if app.proc.poll() is not None:
                self.fail("kindrel ended early")
            app.park_pointer()
            time.sleep(0.3)
            return e2e.setup_dialog_up(app.shot(), colours)
        if not e2e.until(shown, 20, 0.25):
            self.fail("the setup dialog did not appear")

    @staticmethod
    def hold(app, key, secs=0.15):
        app.hold(key, secs)
        time.sleep(0.15)

    @staticmethod
    def click(app, row):
        """A dialog row by its text ("640x480") or its name ("SETUP_EXIT")."""
        app.click_row(row)
        time.sleep(0.2)

    def retype(self, app, field, text):
        """Into the dialog's edit field (SETUP_WIDTH_EDIT), after what it holds."""
        self.click(app, field)
        for _ in range(3):
            self.hold(app, "BackSpace")
        for ch in text:
            self.hold(app, ch)

    def fire_window(self, app, width, height, other=None):
        if not app.mode_window(width, height, 20, other):
            self.fail("no fire window of %d x %d after the setup" % (width, height))

    def to_size(self, app, size, other=None):
        """From the dialog to a fire of size, 320x200 (the first mode) or
        640x480."""
        w, h = (int(v) for v in size.split("x"))
        if size == "640x480":
            self.click(app, size)
            self.retype(app, "SETUP_WIDTH_EDIT", "640")
            self.retype(app, "SETUP_HEIGHT_EDIT", "480")
        self.click(app, "SETUP_EXIT")
        self.fire_window(app, w, h, other)

    def effect(self, app, effect):
        """Holds the effect's key (FX3: F3), then lets the fire warm up."""
        self.hold(app, "F" + effect[2:], 0.3)
        time.sleep(self.warmup)

    def end_program(self, app):
        self.hold(app, "Escape", 0.6)
        if app.wait(5) is None:
            self.fail("Esc did not end the fire")
        self.running.remove(app)

    def copy_beside(self, other):
        """Another program (a build before a change), copied into this one's
        folder beside the same data files; its name there."""
        path = os.path.join(self.bin, ".pace-other-%d" % os.getpid())
        try:
            shutil.copy2(other, path)
        except OSError as e:
            self.fail("cannot copy %s beside %s: %s" % (other, self.kindrel, e))
        return os.path.basename(path)

    def remove_beside(self, name):
        os.unlink(os.path.join(self.bin, name))
