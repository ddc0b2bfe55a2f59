"""Two programs at once, both in the fire at 640x480 full screen on the
same X server: each effect's CPU of the two over the same seconds, and this
one's as a share of the other's. The machine moves from one measurement to
the next by as much as a change does, and what it does to one of them at
once it does to the other. On a shared X server the program started second
costs more, so the two start in turn: this one first in the odd rounds, the
other in the even ones, each round from a fresh start of both."""

import os
import statistics
import subprocess
import sys
import time

from tests.e2e import kindrel_e2e as e2e

from .figures import EFFECTS, process_ns, seconds, span


def side_round(s, rnd, other_name, secs, measured):
    """One round: both started (in this round's order) to 640x480, every
    effect measured on both at once, both ended."""
    starts = [("kindrel", "frames.txt"), (other_name, "frames-other.txt")]
    apps, window = {}, None
    for program, log in starts if rnd % 2 else reversed(starts):
        app = s.start_to_dialog(program, other=window, log=log)
        s.to_size(app, "640x480", other=window)
        apps[program], window = app, app.window
    me, them = apps["kindrel"], apps[other_name]
    for effect in EFFECTS:
        s.hold(them, "F" + effect[2:], 0.3)
        s.effect(me, effect)
        a0, b0, t0 = process_ns(me.proc.pid), process_ns(them.proc.pid), time.monotonic_ns()
        time.sleep(secs)
        a1, b1, t1 = process_ns(me.proc.pid), process_ns(them.proc.pid), time.monotonic_ns()
        measured.append((rnd, effect, a1 - a0, b1 - b0, t1 - t0))
    for app in (me, them):
        s.hold(app, "Escape", 0.6)
    e2e.until(lambda: me.proc.poll() is not None and them.proc.poll() is not None, 5, 0.25)
    for app in (me, them):
        app.kill()
        s.running.remove(app)


def run(s, screen, rounds, secs, other):
    other_name = s.copy_beside(other)
    measured = []
    try:
        with s.xvfb(screen):
            for rnd in range(1, rounds + 1):
                side_round(s, rnd, other_name, secs, measured)
    finally:
        s.remove_beside(other_name)
    print()
    print("Side by side at 640x480, full screen on a %s X screen: %s and" %
          (s.screen[:-3], s.kindrel))
    print("%s at the same time, %s s an effect, %d rounds, this one started first in the odd "
          "ones" % (other, seconds(secs), rounds))
    print("(CPU: % of a core, all threads)")
    print()
    side_table(measured)
    wake_cost = os.path.join(os.path.dirname(s.watch), "wake_cost")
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


def side_table(measured):
    """Each effect's CPU of both programs over the same seconds, and this
    one's as a share of the other's: the median and the range of the
    rounds; and over all eight effects of a round together; then the same
    for the rounds that each started first."""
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
    for label, first in (("all eight", None), ("all eight, this one first", 1),
                         ("all eight, the other first", 0)):
        rounds = sorted({m[0] for m in measured if first is None or m[0] % 2 == first})
        share = [100 * sum(m[2] for m in measured if m[0] == r) /
                 sum(m[3] for m in measured if m[0] == r) for r in rounds]
        if share and (first is None or len(rounds) < len({m[0] for m in measured})):
            print("| %s | | | %.0f | %s |" % (label, statistics.median(share),
                                              span(share, "%.0f")))
