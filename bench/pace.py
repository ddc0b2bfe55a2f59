"""The whole program's pace and CPU share: the real Kindrel under a private
Xvfb, driven through its usage screen, title and setup dialog as a user
drives it, one measurement a subcommand (each a module of bench.measures):

  fire     each effect at 320x200 and 640x480, full screen on each X screen:
           frames a second, intervals, CPU of the program and the X server,
           the intervals at the X server
  dialog   the setup dialog's CPU while it waits
  modes    each video mode's pace against its VGA refresh
  wakeups  wake-ups and CPU thread by thread, at rest and in the fire,
           beside another build
  side     the fire's CPU at 640x480 beside another build at the same time
  latency  from the key that leaves the dialog, and from a save, to the
           first frame with fire at the X server
  stress   the pace with every core busy, window after window
  floor    the fire's CPU a frame against a program that only sleeps and
           sends one small X write a frame (when bench/measures/floor.py is
           there; it brings its own options, as rest does)

Run from the checkout: python3 -m bench.pace SUBCOMMAND build/bin/kindrel
[OTHER] [options]; python3 -m bench.pace SUBCOMMAND --help gives each one's
options. Percentiles are statistics.quantiles' inclusive ones; a mode's
rate is the slope of a line through every frame time, which one frame
logged late at either end of the window does not move. Each runs in an IPC
namespace of its own unless given --machine-ipc: segments that killed
programs left on the machine would send the frames through the X socket."""

import argparse
import importlib
import importlib.util
import os
import re
import shutil
import sys

from .measures import dialog, fire, latency, modes, side, stress, wakeups
from .measures.figures import cpu_model
from .measures.session import Session
from tests.e2e import kindrel_e2e as e2e


def program(path):
    if not os.access(path, os.X_OK):
        raise argparse.ArgumentTypeError("no program at %s" % path)
    return path


def parser():
    p = argparse.ArgumentParser(prog="python3 -m bench.pace",
                                description="The whole program's pace and CPU share under a "
                                "private Xvfb, one measurement a subcommand.")
    sub = p.add_subparsers(dest="measure", required=True, metavar="SUBCOMMAND")

    def measure(name, help_text, screen="1024x768", other=None, seconds=None, rounds=None):
        m = sub.add_parser(name, help=help_text, description=help_text)
        m.add_argument("kindrel", type=program, help="the program under test")
        if other == "needed":
            m.add_argument("other", type=program, help="another build, to compare with")
        elif other == "optional":
            m.add_argument("other", type=program, nargs="?", help="another build, beside it")
        if screen:
            m.add_argument("--screen", default=screen, help="the X screen, WxH (%(default)s)")
        if seconds:
            m.add_argument("--seconds", type=float, default=seconds,
                           help="seconds of each measurement (%(default)s)")
        if rounds:
            m.add_argument("--rounds", type=int, default=rounds, help="rounds (%(default)s)")
        m.add_argument("--warmup", type=float, default=2,
                       help="seconds of fire before an effect is measured (%(default)s)")
        m.add_argument("--damage-watch", help="damage_watch, if not in the build's bench/")
        m.add_argument("--machine-ipc", action="store_true",
                       help="in the machine's IPC namespace, with what other programs left there")
        return m

    m = measure("fire", "each effect's pace and CPU at each size on each screen", screen=None,
                seconds=10, rounds=1)
    m.add_argument("--screens", nargs="+", default=["1024x768", "1920x1080"],
                   help="the X screens, WxH (%(default)s)")
    m.add_argument("--sizes", nargs="+", default=["320x200", "640x480"],
                   choices=["320x200", "640x480"], help="the fires' sizes (%(default)s)")
    measure("dialog", "the setup dialog's CPU while it waits", seconds=5)
    measure("modes", "each video mode's pace against its VGA refresh", seconds=10)
    measure("wakeups", "wake-ups and CPU thread by thread, at rest and in the fire",
            screen="1920x1080", other="optional", seconds=5, rounds=3)
    measure("side", "the fire's CPU at 640x480 beside another build at the same time",
            screen="1920x1080", other="needed", seconds=10, rounds=6)
    measure("latency", "from the dialog and from a save to the first frame with fire",
            other="optional", rounds=10)
    m = measure("stress", "the pace with every core busy, window after window", seconds=5)
    m.add_argument("--size", default="640x480", choices=["320x200", "640x480"])
    m.add_argument("--effect", default="FX1", choices=["FX%d" % n for n in range(1, 9)])
    m.add_argument("--runs", type=int, default=3, help="fresh starts (%(default)s)")
    m.add_argument("--windows", type=int, default=24, help="windows a run (%(default)s)")
    m.add_argument("--cpus", type=int, default=os.cpu_count(),
                   help="stress-ng's workers, one a core (%(default)s)")
    for name, module in own_options().items():
        first = re.split(r"[:.]", " ".join(module.__doc__.split()))[0]  # of its opening
        module.add_arguments(sub.add_parser(name, help=first))
    return p


# The measurements that bring their own options, add_arguments(parser), and
# their own run(args): those of them that are there.
OWN_OPTIONS = ("floor", "rest")


def own_options():
    return {name: importlib.import_module("bench.measures." + name) for name in OWN_OPTIONS
            if importlib.util.find_spec("bench.measures." + name)}


def run(a, s):
    """The chosen measurement on the session s."""
    if a.measure == "fire":
        fire.run(s, a.screens, a.sizes, a.rounds, a.seconds)
    elif a.measure == "dialog":
        dialog.run(s, a.screen, a.seconds)
    elif a.measure == "modes":
        modes.run(s, a.screen, a.seconds)
    elif a.measure == "wakeups":
        wakeups.run(s, a.screen, a.rounds, a.seconds, a.other)
    elif a.measure == "side":
        side.run(s, a.screen, a.rounds, a.seconds, a.other)
    elif a.measure == "stress":
        stress.run(s, a.screen, a.size, a.effect, a.runs, a.windows, a.seconds, a.cpus)


def main():
    a = parser().parse_args()
    if a.measure in OWN_OPTIONS:
        own_options()[a.measure].run(a)
        return
    own = not a.machine_ipc and e2e.in_own_namespace()
    print("In %s" % ("an IPC namespace of its own" if own else "the machine's IPC namespace"))
    if a.measure == "latency":
        builds = {"this build": a.kindrel}
        if a.other:
            builds["the other"] = a.other
        print(latency.table({label: latency.measure(os.path.abspath(path), a.rounds,
                                                    "%sx24" % a.screen, a.damage_watch)
                             for label, path in builds.items()}))
        return
    s = Session(a.kindrel, a.damage_watch, a.warmup)
    try:
        for tool in ("Xvfb", "xdotool", "xwd", "xprop"):
            if not shutil.which(tool):
                s.fail("%s is not installed" % tool)
        if not os.access(s.watch, os.X_OK):
            s.fail("no damage_watch at %s (give --damage-watch)" % s.watch)
        print("Kindrel pace on %d cores of %s" % (os.cpu_count(), cpu_model()))
        print("(cpu %: share of one core, the process's threads together; X cpu %: the Xvfb "
              "server's;")
        print(" X p1, X p99: the intervals between frames as they reach the X server)")
        sys.stdout.flush()
        run(a, s)
    finally:
        s.close()


if __name__ == "__main__":
    main()
