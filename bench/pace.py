"""The whole program's pace and CPU share: runs the real Kindrel under a
private Xvfb, gets through the usage screen, the title and the setup dialog
to a fire of the given size, then holds F1 to F8 in turn and, for each
effect after a warm-up, measures the frames per second, the frame-interval
percentiles (from the times that KINDREL_FRAME_LOG records after each
present) and the CPU that the process and the X server take, and the frames
as they reach the X server, watched from outside by damage_watch (beside the
script's build, in bench/ of the build folder). The program runs full
screen, its picture scaled to the X screen, on each screen size.

Then, as their own sections on the first X screen, the CPU that the setup
dialog takes while it waits, and the rate and p99 interval of the fire in
each video mode against the refresh of the VGA timing that the mode stands
in for.

And, on its own, what the program costs at rest and in the fire: the
wake-ups a second of each thread (voluntary and involuntary context
switches) and the CPU (run time from schedstat), in the setup dialog, the
file selector and each effect at 320x200 and 640x480, as the range of three
rounds; with a second program (a build of the program before a change),
both run in turn in every round on the same X server, and the fire's CPU at
640x480 as a share of the other's.

And, with the other program run at the same time as this one, both in the
fire at 640x480 full screen on the same X server, each effect's CPU of the
two over the same seconds, and this one's as a share of the other's: the
machine moves from one measurement to the next by as much as a change does,
and what it does to one of them at once it does to the other. After them,
what a frame's sleep and its write that wakes the X server cost any program
here (wake_cost, beside damage_watch).

Usage: pace.py PATH/TO/kindrel [PART...]   PART is 320x200 or 640x480 (a
       fire of that size), dialog or modes; all four when none is given.
       pace.py PATH/TO/kindrel wakeups [PATH/TO/other-kindrel]
       pace.py PATH/TO/kindrel side PATH/TO/other-kindrel
       pace.py PATH/TO/kindrel latency [PATH/TO/other-kindrel]   the time from
       the key that leaves the setup dialog, and from a save, to the next fire
       frame (bench/latency.py; ROUNDS, default 10, of each)
       SCREENS (default "1024x768 1920x1080"), WARMUP and SECONDS_PER_EFFECT
       in the environment override the X screens and the 2 and 10 seconds,
       IDLE_SECONDS the 5 seconds of each dialog measurement, ROUNDS the
       fires measured once on each screen (after them, a table of the
       ranges); for wakeups, ROUNDS (3), WAKE_SCREEN (1920x1080) and
       WAKE_SECONDS (5); for side, ROUNDS (5), WAKE_SCREEN and SIDE_SECONDS
       (10).

Percentiles are statistics.quantiles' inclusive ones; a mode's rate is the
slope of a line through every frame time (statistics.linear_regression),
which one frame logged late at either end of the window does not move.
"""

import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from tests.e2e import kindrel_e2e as e2e

HERE = os.path.dirname(os.path.abspath(__file__))

PARTS = ("320x200", "640x480", "dialog", "modes", "wakeups", "side")
EFFECTS = ["FX%d" % n for n in range(1, 9)]
EXIT = (160, 180)
MODE_640 = (25, 114)
WIDTH_Y, HEIGHT_Y = 53, 68
TICK = os.sysconf("SC_CLK_TCK")

# The radio button of each mode in the dialog, and the VGA refresh it stands
# in for: the 25.175 MHz dot clock over 800 dots by 449 or 525 lines.
MODES = [
    # mode      button y  lines a frame
    ("160x120", 54,       525),
    ("320x200", 69,       449),
    ("320x240", 84,       525),
    ("320x400", 99,       449),
    ("640x480", 114,      525),
]


def env_number(name, default):
    return float(os.environ.get(name, default))


WARMUP = env_number("WARMUP", 2)
MEASURE = env_number("SECONDS_PER_EFFECT", 10)


def seconds(value):
    """A number of seconds as the usage and the headings show it."""
    return "%g" % value


class Bench:
    """One run of the script: the program under test, its build's folder,
    the scratch folder and the programs running now (ended at exit)."""

    def __init__(self, kindrel):
        self.kindrel = kindrel
        self.bin = os.path.dirname(os.path.abspath(kindrel))
        self.watch = os.environ.get("DAMAGE_WATCH",
                                    os.path.join(self.bin, os.pardir, "bench", "damage_watch"))
        self.tmp = tempfile.mkdtemp(prefix="kindrel-pace.")
        self.running = []
        self.x = None
        e2e.use_program(kindrel)

    def fail(self, message):
        print("pace.py: " + message, file=sys.stderr)
        for path in glob.glob(os.path.join(self.tmp, "stderr*.txt")):
            for line in open(path).read().splitlines():
                print("kindrel: " + line, file=sys.stderr)
        sys.exit(1)

    def close(self):
        for app in self.running:
            app.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def frames_path(self, name="frames.txt"):
        return os.path.join(self.tmp, name)

    def frames(self, name="frames.txt"):
        with open(self.frames_path(name)) as f:
            return [int(line) for line in f if line.strip()]

    # --- driving the program ---

    def start_to_dialog(self, program="kindrel", other=None):
        """The program started in its build folder, up to its first setup
        dialog; other: the window of another program on the same server."""
        frames = self.frames_path()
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
    def click(app, cell):
        app.click(*cell)
        time.sleep(0.2)

    def retype(self, app, y, text):
        """Into the dialog's field on row y, after what it holds."""
        self.click(app, (285, y))
        for _ in range(3):
            self.hold(app, "BackSpace")
        for ch in text:
            self.hold(app, ch)

    def fire_window(self, app, width, height, other=None):
        if not app.mode_window(width, height, 20, other):
            self.fail("no fire window of %d x %d after the setup" % (width, height))

    def to_640x480(self, app, other=None):
        self.click(app, MODE_640)
        self.retype(app, WIDTH_Y, "640")
        self.retype(app, HEIGHT_Y, "480")
        self.click(app, EXIT)
        self.fire_window(app, 640, 480, other)

    def end_program(self, app):
        self.hold(app, "Escape", 0.6)
        if app.wait(5) is None:
            self.fail("Esc did not end the fire")
        self.running.remove(app)

    # --- the fire at each size ---

    def run_size(self, size, rows):
        """Each effect's table row for a fire of size on the current screen,
        printed and added to rows."""
        w, h = (int(v) for v in size.split("x"))
        app = self.start_to_dialog()
        if size == "640x480":
            self.to_640x480(app)
        else:
            self.click(app, EXIT)
            self.fire_window(app, w, h)
        measured = []
        for effect in EFFECTS:
            self.hold(app, "F" + effect[2:], 0.3)
            time.sleep(WARMUP)
            watcher = subprocess.Popen([self.watch, app.window, seconds(MEASURE)],
                                       env=self.x.env, stdout=subprocess.PIPE, text=True)
            t0, a0, x0 = time.monotonic_ns(), cpu_ticks(app.proc.pid), cpu_ticks(self.x.proc.pid)
            time.sleep(MEASURE)
            t1, a1, x1 = time.monotonic_ns(), cpu_ticks(app.proc.pid), cpu_ticks(self.x.proc.pid)
            server = watcher.communicate()[0].split()
            measured.append((effect, t0, t1, a1 - a0, x1 - x0,
                             server[3] if len(server) > 3 else "",
                             server[7] if len(server) > 7 else ""))
        self.end_program(app)
        frames = self.frames()
        print()
        print("%d x %d fire (%s mode) full screen on %s, %s s per effect after %s s of warm-up" %
              (w, h, size, self.screen, seconds(MEASURE), seconds(WARMUP)))
        print("%-6s %7s %8s %8s %8s %8s %7s %7s %8s %8s" % (
            "effect", "frames", "fps", "p50 ms", "p99 ms", "max ms", "cpu %", "X cpu %",
            "X p1 ms", "X p99 ms"))
        for m in measured:
            row = report(frames, *m)
            print(row)
            rows.append((size, row))

    # --- the setup dialog at rest ---

    def idle_share(self, app):
        """The process's CPU, as a share of one core, over IDLE_SECONDS."""
        secs = env_number("IDLE_SECONDS", 5)
        time.sleep(1)  # the fade and the first drawing
        t0, a0 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
        time.sleep(secs)
        t1, a1 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
        return "%.2f" % (100 * (a1 - a0) / TICK / ((t1 - t0) / 1e9))

    def dialog_idle(self):
        """The dialog's CPU while it waits: at its first showing and again
        after F10."""
        app = self.start_to_dialog()
        first = self.idle_share(app)
        self.click(app, EXIT)
        self.fire_window(app, 320, 200)
        time.sleep(1)
        self.hold(app, "F10", 0.3)
        self.wait_dialog(app)
        again = self.idle_share(app)
        self.hold(app, "Escape", 0.3)
        self.fire_window(app, 320, 200)
        self.end_program(app)
        print()
        print("The setup dialog waiting for input, %s s each" %
              seconds(env_number("IDLE_SECONDS", 5)))
        print("%-22s %7s" % ("showing", "cpu %"))
        print("%-22s %7s" % ("first", first))
        print("%-22s %7s" % ("after F10", again))

    # --- the pace of each video mode ---

    def mode_rates(self):
        """The first effect in each mode, through the setup dialog as a user
        picks it."""
        rows = []
        for mode, y, lines in MODES:
            w, h = (int(v) for v in mode.split("x"))
            app = self.start_to_dialog()
            self.click(app, (25, y))
            if mode == "160x120":
                self.retype(app, WIDTH_Y, "160")
                self.retype(app, HEIGHT_Y, "120")
            self.click(app, EXIT)
            self.fire_window(app, w, h)
            time.sleep(WARMUP)
            t0, a0 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
            time.sleep(MEASURE)
            t1, a1 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
            self.end_program(app)
            rows.append(mode_report(self.frames(), mode, lines, t0, t1, a1 - a0))
        print()
        print("Each video mode's pace against its VGA refresh (FX1, %s s after %s s of warm-up)" %
              (seconds(MEASURE), seconds(WARMUP)))
        print("%-8s %8s %6s %8s %7s %8s %8s %8s %8s %7s %5s" % (
            "mode", "VGA Hz", "frames", "fps", "off %", "period", "p50 ms", "p99 ms", "p99-per",
            "cpu %", "within"))
        for row in rows:
            print(row)

    # --- wake-ups and CPU, thread by thread ---

    def wake_row(self, app, program, rnd, state, rows):
        """One measurement over WAKE_SECONDS: the CPU share of one core and
        the wake-ups a second of the process, of its main thread, the input
        thread (Kindrel's own, named kindrel-input, or else the first one the
        library starts) and the rest (the library timer when it runs, the
        display watcher, a parked library thread), and the CPU of the same
        three; the window's ends, which become frames a second once the
        program has ended and its frame log is whole."""
        secs = env_number("WAKE_SECONDS", 5)
        pid = app.proc.pid
        before, t0 = threads_now(pid), time.monotonic_ns()
        time.sleep(secs)
        after, t1 = threads_now(pid), time.monotonic_ns()
        share = 100 / 1e9 / ((t1 - t0) / 1e9)
        total = {"cpu": 0, "all": 0, "main": 0, "cmain": 0}
        others, named = {}, None
        for tid, (wakes, run_ns, name) in after.items():
            w0, r0, _ = before.get(tid, (0, 0, ""))
            wakes, run_ns = wakes - w0, run_ns - r0
            total["cpu"] += run_ns
            total["all"] += wakes
            if tid == pid:
                total["main"] += wakes
                total["cmain"] += run_ns
            else:
                others[tid] = (wakes, run_ns)
            if name == "kindrel-input":
                named = tid
        first = named or (min(others) if others else None)
        inp = others.get(first, (0, 0))
        rest = [v for t, v in others.items() if t != first]
        timer = (sum(v[0] for v in rest), sum(v[1] for v in rest))
        per_s = (t1 - t0) / 1e9
        rows.append([program, str(rnd)] + state.split() + [
            "%.3f" % (total["cpu"] * share), "%.1f" % (total["all"] / per_s),
            "%.1f" % (total["main"] / per_s), "%.1f" % (inp[0] / per_s),
            "%.1f" % (timer[0] / per_s), "%.3f" % (total["cmain"] * share),
            "%.3f" % (inp[1] * share), "%.3f" % (timer[1] * share), t0, t1])

    def wake_round(self, program, label, rnd, rows):
        """The dialog, the file selector and every effect at both sizes, in
        one run; rows labelled label."""
        mine = []
        app = self.start_to_dialog(program)
        time.sleep(1)
        self.wake_row(app, label, rnd, "setup dialog", mine)
        self.click(app, EXIT)
        self.fire_window(app, 320, 200)
        for effect in EFFECTS:
            self.hold(app, "F" + effect[2:], 0.3)
            time.sleep(WARMUP)
            self.wake_row(app, label, rnd, "320x200 " + effect, mine)
        self.hold(app, "F9", 0.3)
        time.sleep(1.5)
        self.wake_row(app, label, rnd, "file selector", mine)
        self.hold(app, "Escape", 0.3)
        self.fire_window(app, 320, 200)
        self.hold(app, "F10", 0.3)
        self.wait_dialog(app)
        self.to_640x480(app)
        for effect in EFFECTS:
            self.hold(app, "F" + effect[2:], 0.3)
            time.sleep(WARMUP)
            self.wake_row(app, label, rnd, "640x480 " + effect, mine)
        self.end_program(app)
        frames = self.frames()
        for row in mine:
            t0, t1 = row[-2:]
            count = sum(1 for t in frames if t0 <= t <= t1)
            row[-2:] = ["%.3f" % (count / ((t1 - t0) / 1e9))]
        rows.extend(mine)

    def wakeups(self, other):
        rounds = int(env_number("ROUNDS", 3))
        rows = []
        other_bin = self.copy_beside(other) if other else None
        try:
            for rnd in range(1, rounds + 1):
                self.wake_round("kindrel", "this", rnd, rows)
                if other_bin:
                    self.wake_round(os.path.basename(other_bin), "other", rnd, rows)
        finally:
            if other_bin:
                os.unlink(other_bin)
        print()
        print("Wake-ups and CPU on a %s X screen, %s s each, the range of %d rounds" %
              (self.screen[:-3], seconds(env_number("WAKE_SECONDS", 5)), rounds))
        print("(wake-ups: voluntary and involuntary context switches; a frame: of the whole "
              "process)")
        print()
        print(self.kindrel + ":")
        wake_table(rows, "this")
        if other:
            print()
            print(other + ":")
            wake_table(rows, "other")
            print()
            wake_ratio(rows)
        print()
        print("Each measurement: program round state cpu% wake-ups/s main input timer, "
              "cpu% main input timer, fps")
        for row in rows:
            print(" ".join(str(v) for v in row))

    def copy_beside(self, other):
        """The other program, copied into this one's folder beside the same
        data files."""
        path = os.path.join(self.bin, ".pace-other-%d" % os.getpid())
        try:
            shutil.copy2(other, path)
        except OSError as e:
            self.fail("cannot copy %s beside %s: %s" % (other, self.kindrel, e))
        return path

    # --- two programs at once ---

    def side_by_side(self, other):
        rounds = int(env_number("ROUNDS", 5))
        secs = env_number("SIDE_SECONDS", 10)
        other_bin = self.copy_beside(other)
        try:
            them = self.start_to_dialog(os.path.basename(other_bin))
            self.to_640x480(them)
            os.rename(self.frames_path(), self.frames_path("frames-other.txt"))
            me = self.start_to_dialog(other=them.window)
            self.to_640x480(me, other=them.window)
            measured = []
            for rnd in range(1, rounds + 1):
                # each is on top in turn: the X server draws the one below for nothing
                e2e.xdotool(self.x, "windowraise", them.window if rnd % 2 else me.window)
                for effect in EFFECTS:
                    self.hold(them, "F" + effect[2:], 0.3)
                    self.hold(me, "F" + effect[2:], 0.3)
                    time.sleep(WARMUP)
                    a0, b0, t0 = process_ns(me.proc.pid), process_ns(them.proc.pid), \
                        time.monotonic_ns()
                    time.sleep(secs)
                    a1, b1, t1 = process_ns(me.proc.pid), process_ns(them.proc.pid), \
                        time.monotonic_ns()
                    measured.append((rnd, effect, a1 - a0, b1 - b0, t1 - t0))
            for app in (me, them):
                self.hold(app, "Escape", 0.6)
            e2e.until(lambda: me.proc.poll() is not None and them.proc.poll() is not None, 5,
                      0.25)
            for app in (me, them):
                app.kill()
                self.running.remove(app)
        finally:
            os.unlink(other_bin)
        print()
        print("Side by side at 640x480, full screen on a %s X screen: %s and" %
              (self.screen[:-3], self.kindrel))
        print("%s at the same time, %s s an effect, %d rounds (CPU: %% of a core, all threads)" %
              (other, seconds(secs), rounds))
        print()
        side_table(measured)
        wake_cost = os.path.join(os.path.dirname(self.watch), "wake_cost")
        if os.access(wake_cost, os.X_OK):
            print()
            print("What a frame's two wake-ups cost any program on this machine (wake_cost, "
                  "three runs):")
            sys.stdout.flush()
            for _ in range(3):
                subprocess.run([wake_cost])
        print()
        print("Each measurement: round effect this-ns other-ns wall-ns")
        for m in measured:
            print(" ".join(str(v) for v in m))


# --- measuring ---

def cpu_ticks(pid):
    """CPU time of a process so far, all its threads, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def process_ns(pid):
    """The run time of all of a process's threads so far, in ns."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            total += int(open(path).read().split()[0])
        except (OSError, IndexError, ValueError):
            pass  # a thread that ended meanwhile
    return total


def threads_now(pid):
    """{tid: (context switches, run ns, name)} for each thread of a process."""
    threads = {}
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            switches = 0
            for line in open(os.path.join(task, "status")):
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
            run_ns = int(open(os.path.join(task, "schedstat")).read().split()[0])
            name = open(os.path.join(task, "comm")).read().strip()
        except (OSError, IndexError, ValueError):
            continue  # a thread that ended meanwhile
        threads[int(os.path.basename(task))] = (switches, run_ns, name)
    return threads


def intervals_ms(frames, t0, t1):
    """The frame times logged between two instants, and the intervals
    between them in ms."""
    t = [v for v in frames if t0 <= v <= t1]
    return t, [(b - a) / 1e6 for a, b in zip(t, t[1:])]


def percentiles(values):
    """(p50, p99) of at least two values."""
    cuts = statistics.quantiles(values, n=100, method="inclusive")
    return cuts[49], cuts[98]


def report(frames, name, t0, t1, app_ticks, x_ticks, server_p1, server_p99):
    """One table row from the frames logged between two instants: frames a
    second, the frame-interval percentiles, the CPU shares over the window
    and the percentiles of the intervals at the X server."""
    t, d = intervals_ms(frames, t0, t1)
    if len(d) < 2:
        return "%-6s %s" % (name, "too few frames")
    p50, p99 = percentiles(d)
    secs = (t1 - t0) / 1e9
    return "%-6s %7d %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f %8s %8s" % (
        name, len(t), len(d) / ((t[-1] - t[0]) / 1e9), p50, p99, max(d),
        100 * app_ticks / TICK / secs, 100 * x_ticks / TICK / secs, server_p1, server_p99)


def mode_report(frames, name, lines, t0, t1, app_ticks):
    """One row: frames a second against the mode's refresh, the median and
    p99 intervals against its period; "yes" when the rate is within 0.5 %
    and p99 within 1 ms."""
    t, d = intervals_ms(frames, t0, t1)
    if len(d) < 2:
        return "%-8s %s" % (name, "too few frames")
    hz = 25175000 / (800 * lines)
    period = 1000 / hz
    p50, p99 = percentiles(d)
    fps = 1e9 / statistics.linear_regression(range(len(t)), [v - t[0] for v in t]).slope
    off, late = 100 * (fps / hz - 1), p99 - period
    ok = "yes" if abs(off) < 0.5 and abs(late) < 1 else "NO"
    return "%-8s %8.3f %6d %8.3f %+7.3f %8.3f %8.3f %8.3f %+8.3f %7.2f %5s" % (
        name, hz, len(t), fps, off, period, p50, p99, late,
        100 * app_ticks / TICK / ((t1 - t0) / 1e9), ok)


# --- the tables ---

def span(values, fmt):
    """The range of values as fmt shows them: one figure when both ends look
    the same."""
    lo, hi = fmt % min(values), fmt % max(values)
    return lo if lo == hi else lo + "–" + hi


def pace_table(screen, rows, rounds):
    """The README's table for one X screen: each figure as the range over the
    rounds, the fire of 320x200 beside the one of 640x480."""
    print()
    print("Full screen on a %s X screen, the range of %d rounds:" % (screen[:-3], rounds))
    print()
    figures = {}  # (effect, side, column) -> [values]
    for size, row in rows:
        f = row.split()
        if len(f) != 10:
            continue
        side = 1 if size == "320x200" else 2
        for column, index in (("fps", 2), ("p99", 4), ("cpu", 6), ("x", 7), ("xp1", 8),
                              ("xp99", 9)):
            figures.setdefault((f[0], side, column), []).append(float(f[index]))

    def cell(effect, side, column, fmt):
        values = figures.get((effect, side, column))
        return span(values, fmt) if values else ""
    print("| effect | 320x200 fps | p99 ms | CPU % | X CPU % | X p1, p99 ms | 640x480 fps | p99 ms "
          "| CPU % | X CPU % | X p1, p99 ms |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for effect in EFFECTS:
        if not any(key[0] == effect for key in figures):
            continue
        line = "| " + effect
        for side in (1, 2):
            line += " | %s | %s | %s | %s | %s, %s" % (
                cell(effect, side, "fps", "%.3f"), cell(effect, side, "p99", "%.3f"),
                cell(effect, side, "cpu", "%.2f"), cell(effect, side, "x", "%.2f"),
                cell(effect, side, "xp1", "%.2f"), cell(effect, side, "xp99", "%.2f"))
        print(line + " |")


# The columns of a wake-up row after program, round and the state's two words.
WAKE_COLUMNS = ("cpu", "all", "main", "input", "timer", "cmain", "cinput", "ctimer", "fps")


def wake_figures(row):
    return dict(zip(WAKE_COLUMNS, (float(v) for v in row[4:])))


def wake_table(rows, program):
    """For each state the range over the rounds of each figure."""
    order, figures = [], {}
    for row in rows:
        if row[0] != program:
            continue
        state = row[2] + " " + row[3]
        if state not in figures:
            order.append(state)
            figures[state] = {}
        f = wake_figures(row)
        for column in WAKE_COLUMNS[:-1]:
            figures[state].setdefault(column, []).append(f[column])
        if f["fps"] > 0:
            figures[state].setdefault("frame", []).append(f["all"] / f["fps"])
    print("| state | CPU, % of a core | CPU: main / input / timer and others | wake-ups a second "
          "| a frame | wake-ups: main / input / timer and others |")
    print("|---|---|---|---|---|---|")
    for state in order:
        g = figures[state]
        print("| %s | %s | %s / %s / %s | %s | %s | %s / %s / %s |" % (
            state, span(g["cpu"], "%.2f"), span(g["cmain"], "%.2f"), span(g["cinput"], "%.2f"),
            span(g["ctimer"], "%.2f"), span(g["all"], "%.0f"),
            span(g["frame"], "%.2f") if "frame" in g else "", span(g["main"], "%.0f"),
            span(g["input"], "%.0f"), span(g["timer"], "%.0f")))


def wake_ratio(rows):
    """The fire's CPU at 640x480 as a share of the other program's, round by
    round, effect by effect and over all eight together; and the same for
    the main thread alone, what is left without the library's threads."""
    cpu, main = {}, {}
    for row in rows:
        if row[2] != "640x480":
            continue
        f = wake_figures(row)
        for effect in (row[3], "all"):
            key = (row[0], row[1], effect)
            cpu[key] = cpu.get(key, 0) + f["cpu"]
            main[key] = main.get(key, 0) + f["cmain"]
    shares = {}
    for (program, rnd, effect), value in cpu.items():
        theirs = cpu.get(("other", rnd, effect), 0)
        if program != "this" or theirs <= 0:
            continue
        shares.setdefault(effect, []).append(100 * value / theirs)
        shares.setdefault(effect + " main", []).append(100 * main[program, rnd, effect] / theirs)
    print("| effect | CPU at 640x480, % of the other program | its main thread alone, % of the "
          "other program |")
    print("|---|---|---|")
    for effect in EFFECTS + ["all"]:
        if effect in shares:
            print("| %s | %s | %s |" % ("all eight" if effect == "all" else effect,
                                        span(shares[effect], "%.0f"),
                                        span(shares[effect + " main"], "%.0f")))


def side_table(measured):
    """Each effect's CPU of both programs over the same seconds, and this
    one's as a share of the other's: the median and the range of the
    rounds; and over all eight effects of a round together."""
    print("| effect | this program, CPU % | the other, CPU % | this as % of the other: median "
          "| range |")
    print("|---|---|---|---|---|")
    for effect in EFFECTS:
        ours = [m for m in measured if m[1] == effect]
        if not ours:
            continue
        share = [100 * a / b for _, _, a, b, _ in ours]
        print("| %s | %s | %s | %.0f | %s |" % (
            effect, span([100 * a / wall for _, _, a, _, wall in ours], "%.2f"),
            span([100 * b / wall for _, _, _, b, wall in ours], "%.2f"),
            statistics.median(share), span(share, "%.0f")))
    rounds = sorted({m[0] for m in measured})
    share = [100 * sum(m[2] for m in measured if m[0] == r) /
             sum(m[3] for m in measured if m[0] == r) for r in rounds]
    if share:
        print("| all eight | | | %.0f | %s |" % (statistics.median(share), span(share, "%.0f")))


def cpu_model():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "an unknown processor"


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: pace.py PATH/TO/kindrel [320x200] [640x480] [dialog] [modes] | "
                 "wakeups [OTHER] | side OTHER | latency [OTHER]")
    kindrel, parts = sys.argv[1], sys.argv[2:] or ["320x200", "640x480", "dialog", "modes"]
    if parts[0] == "latency":  # the fire's wait after a dialog and a save (latency.py)
        from bench import latency
        rounds = int(env_number("ROUNDS", 10))
        builds = {"this build": kindrel}
        if len(parts) > 1:
            builds["the other"] = parts[1]
        print(latency.table({label: latency.measure(os.path.abspath(path), rounds)
                             for label, path in builds.items()}))
        return
    other = None
    if parts[0] in ("wakeups", "side"):
        other = parts[1] if len(parts) > 1 else None
        parts = parts[:1]
        if parts[0] == "side" and not other:
            sys.exit("pace.py: side needs the other program")
        if other and not os.access(other, os.X_OK):
            sys.exit("pace.py: no program at %s" % other)
    bench = Bench(kindrel)
    try:
        for tool in ("Xvfb", "xdotool", "xwd", "xprop"):
            if not shutil.which(tool):
                bench.fail("%s is not installed" % tool)
        if not os.access(kindrel, os.X_OK):
            bench.fail("no program at %s" % kindrel)
        if not os.access(bench.watch, os.X_OK):
            bench.fail("no damage_watch at %s (set DAMAGE_WATCH)" % bench.watch)
        for part in parts:
            if part not in PARTS:
                bench.fail("no such part: %s (320x200, 640x480, dialog, modes, wakeups or side)"
                           % part)
        print("Kindrel pace on %d cores of %s" % (os.cpu_count(), cpu_model()))
        print("(cpu %: share of one core, the process's threads together; X cpu %: the Xvfb "
              "server's;")
        print(" X p1, X p99: the intervals between frames as they reach the X server)")
        sys.stdout.flush()
        if parts[0] in ("wakeups", "side"):
            bench.screen = os.environ.get("WAKE_SCREEN", "1920x1080") + "x24"
            with e2e.Xvfb(bench.screen) as bench.x:
                if parts[0] == "side":
                    bench.side_by_side(other)
                else:
                    bench.wakeups(other)
            return
        rounds = int(env_number("ROUNDS", 1))
        for i, screen in enumerate(os.environ.get("SCREENS", "1024x768 1920x1080").split()):
            bench.screen = screen + "x24"
            rows = []
            with e2e.Xvfb(bench.screen) as bench.x:
                for rnd in range(1, rounds + 1):
                    for part in parts:
                        if part == "dialog":
                            if i == 0 and rnd == 1:
                                bench.dialog_idle()
                        elif part == "modes":
                            if i == 0 and rnd == 1:
                                bench.mode_rates()
                        else:
                            bench.run_size(part, rows)
                        sys.stdout.flush()
            if rows:
                pace_table(bench.screen, rows, rounds)
    finally:
        bench.close()


if __name__ == "__main__":
    main()
