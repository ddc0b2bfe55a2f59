"""The fire's CPU a frame against the floor: the floor program (bench/floor.cpp
in the build, beside damage_watch) only sleeps to a deadline and sends one
small X write a frame, at the rate of the 640x480 mode; Kindrel runs a
640x480 fire full screen on the same X server at the same moment, and
another build of it too when one is given, so that what the machine does to
one it does to all. Each round measures every program's CPU over the same
seconds (the run time of all its threads, from schedstat) and divides it by
the frames each presented (Kindrel's frame log) or sent (the floor). Before
each round the floor's deadlines move by a random part of a period: where
its frames fall against the fire's changes what each pays to wake the X
server, so the rounds meet it at every phase instead of one. It runs
in an IPC namespace of its own unless told otherwise, so that segments that
killed programs left on the machine (a full table sends the frames through
the X socket) do not decide the figures; each program's line says whether
its frames went through shared memory.

With --picture the floor of a full-screen fire on the library runs too, at
the same moment: Xlib made thread-safe as the library makes it, and a frame's
one write the composite of a 640x480 FX1 frame (the floor program's
"picture"). What a build costs above it is the build's own.

    python3 -m bench.measures.floor BUILD/bin/kindrel [--other OLD/bin/kindrel] [--picture]

or, from the pacing script: add_arguments(parser), then run(args)."""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import time

from bench.measures.figures import process_ns, span
from tests.e2e import kindrel_e2e as e2e

HZ_480 = 25175000 / (800 * 525)  # the 480-line VGA timing, 59.94 Hz
PICTURE_FLOOR = "the floor of a picture"


def add_arguments(parser):
    parser.add_argument("kindrel", help="the program measured")
    parser.add_argument("--other", help="another build of it, run at the same time")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10, help="of each round")
    parser.add_argument("--warmup", type=float, default=3)
    parser.add_argument("--screen", default="1920x1080", help="the X screen, full screen on it")
    parser.add_argument("--effect", default="F1", help="the key of the effect measured")
    parser.add_argument("--picture", action="store_true",
                        help="also the floor of a full-screen fire, at the same moment")
    parser.add_argument("--machine-ipc", action="store_true",
                        help="in the machine's IPC namespace, with what other programs left there")


class Fire:
    """One build of the program in a folder of its own, in a 640x480 fire."""

    def __init__(self, x, kindrel, label, others):
        self.label = label
        self.folder = e2e.program_folder(kindrel)
        self.app = e2e.Kindrel(x, self.folder)
        self.app.window = e2e.until(lambda: self.new_window(others), 15, 0.25)
        if not self.app.window:
            e2e.fail("no window of %s" % kindrel)
        self.to_640x480(others)

    def new_window(self, others):
        ids = [w for w in e2e.xdotool(self.app.x, "search", "--name", "^Kindrel$").split()
               if w not in others]
        return ids[-1] if ids else None

    def to_640x480(self, others):
        app = self.app
        e2e.wait_for("setup dialog of %s" % self.label, lambda: e2e.dialog_shown(app.shot()), 20)
        app.click_row("640x480")
        for field, digits in (("SETUP_WIDTH_EDIT", "640"), ("SETUP_HEIGHT_EDIT", "480")):
            app.click_row(field)
            for key in ["BackSpace"] * 3 + list(digits):
                app.hold(key, 0.1)
                time.sleep(0.1)
        app.click_row("SETUP_EXIT")
        others = set(others)

        def fire_window():
            for w in e2e.xdotool(app.x, "search", "--name", "^Kindrel$").split():
                try:
                    if w not in others and e2e.mode_size(app.x, w) == (640, 480):
                        return w
                except subprocess.CalledProcessError:
                    pass
            return None
        app.window = e2e.until(fire_window, 20, 0.25)
        if not app.window:
            e2e.fail("%s shows no 640x480 fire" % self.label)

    def close(self):
        self.app.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


def bench_tool(kindrel, name):
    """A program of the build's bench folder, or where the environment's
    variable of its name in capitals says."""
    build = os.path.join(os.path.dirname(os.path.abspath(kindrel)), os.pardir, "bench", name)
    path = os.environ.get(name.upper(), build)
    if not os.access(path, os.X_OK):
        e2e.fail("no %s program at %s (set %s)" % (name, path, name.upper()))
    return path


def measure(args):
    """([(round, {label: (cpu ns, frames)}, the frames seen on top)] over the
    rounds, {label: whether its image is shared with the X server})."""
    results = []
    with e2e.Xvfb(args.screen + "x24") as x:
        floor_program = [bench_tool(args.kindrel, "floor"), "%.6f" % HZ_480]
        floors = {"the floor": subprocess.Popen(floor_program, env=x.env)}
        if args.picture:
            floors[PICTURE_FLOOR] = subprocess.Popen(floor_program + ["picture"], env=x.env)
        watch = bench_tool(args.kindrel, "damage_watch")
        fires = []
        try:
            builds = [("this build", args.kindrel)] + \
                ([("the other", args.other)] if args.other else [])
            for label, path in builds:
                fires.append(Fire(x, os.path.abspath(path), label,
                                  [f.app.window for f in fires]))
            for fire in fires:
                fire.app.hold(args.effect, 0.3)
            shared = {f.label: e2e.shares_image(f.app.proc.pid) for f in fires}
            time.sleep(args.warmup)
            for rnd in range(1, args.rounds + 1):
                # each on top in turn: the X server draws the one below for nothing
                top = fires[rnd % len(fires)]
                e2e.xdotool(x, "windowraise", top.app.window)
                for floor in floors.values():
                    floor.send_signal(signal.SIGUSR1)  # a new phase against the fires
                time.sleep(1)
                pids = {f.label: f.app.proc.pid for f in fires}
                pids.update((label, floor.pid) for label, floor in floors.items())
                watcher = subprocess.Popen([watch, top.app.window, "%g" % args.seconds],
                                           env=x.env, stdout=subprocess.PIPE, text=True)
                t0 = time.monotonic_ns()
                before = {label: process_ns(pid) for label, pid in pids.items()}
                time.sleep(args.seconds)
                after = {label: process_ns(pid) for label, pid in pids.items()}
                t1 = time.monotonic_ns()
                frames = round((t1 - t0) / 1e9 * HZ_480)
                row = {label: (after[label] - before[label], frames) for label in pids}
                seen = int(watcher.communicate()[0].split()[1])
                results.append((rnd, row, "%s on top, %d of %d frames seen" %
                                (top.label, seen, frames)))
        finally:
            for fire in fires:
                fire.close()
            for floor in floors.values():
                floor.kill()
                floor.wait()
    return results, shared


def table(results, shared):
    floors = [label for label in ("the floor", PICTURE_FLOOR) if label in results[0][1]]
    labels = [label for label in results[0][1] if label not in floors] + floors
    per_frame = {label: [row[label][0] / 1e3 / row[label][1] for _, row, _ in results]
                 for label in labels}
    lines = ["| program | CPU a frame, µs | median | " +
             " | ".join("× %s, range | median" % f for f in floors) + " |",
             "|---|---|---:|" + "---|---:|" * len(floors)]
    for label in labels:
        cells = [label, span(per_frame[label], "%.1f"),
                 "%.1f" % statistics.median(per_frame[label])]
        for floor in floors:
            ratio = [v / f for v, f in zip(per_frame[label], per_frame[floor])]
            cells += [span(ratio, "%.2f"), "%.2f" % statistics.median(ratio)]
        lines.append("| " + " | ".join(cells) + " |")
    lines.append("")
    lines.append("Frames through: " + ", ".join(
        "%s %s" % (label, "shared memory" if on else "the X socket")
        for label, on in shared.items()))
    lines.append("")
    lines.append("Each round: " + "; ".join(
        "%d: " % rnd + ", ".join("%s %.1f µs" % (label, ns / 1e3 / n)
                                 for label, (ns, n) in row.items()) + " (%s)" % seen
        for rnd, row, seen in results))
    return "\n".join(lines)


def run(args):
    for tool in ("Xvfb", "xdotool", "xwd", "xprop"):
        if not shutil.which(tool):
            e2e.fail("%s is not installed" % tool)
    own = not args.machine_ipc and e2e.in_own_namespace()
    print("The fire at 640x480 (%s) full screen on %s against the floor%s at %.3f Hz, "
          "%d rounds of %g s, %s" % (args.effect, args.screen,
                                " and the floor of a picture" if args.picture else "",
                                HZ_480, args.rounds, args.seconds,
                                "in an IPC namespace of its own" if own else
                                "in the machine's IPC namespace"))
    print()
    print(table(*measure(args)))


def standalone(doc, add, measure_and_print):
    """A measure run on its own: its arguments, then the run."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    add(parser)
    measure_and_print(parser.parse_args())


if __name__ == "__main__":
    standalone(__doc__, add_arguments, run)
