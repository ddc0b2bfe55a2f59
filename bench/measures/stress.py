"""The pace with every core busy (stress-ng --cpu on each one), long enough
to see the rare long gaps: a fire in windows of a few seconds each, run
after run from a fresh start, each window's intervals from the frame log
and at the X server (damage_watch), the windows with a gap of two frames
or more counted, and the longest gap of all. Beside each run, over the same
seconds, a bare loop of sleeps to the same deadlines (wake_cost
--intervals): what the machine alone does to any frame loop."""

import os
import shutil
import statistics
import subprocess
import time

from .figures import intervals_ms, percentiles, seconds

LONG_GAP_MS = 32  # about two frames missed at 59.94 Hz


def window(s, app, secs):
    """One window: (t0, t1, the X server's p99 and longest interval)."""
    watcher = subprocess.Popen([s.watch, app.window, seconds(secs)], env=s.x.env,
                               stdout=subprocess.PIPE, text=True)
    t0 = time.monotonic_ns()
    time.sleep(secs)
    t1 = time.monotonic_ns()
    words = watcher.communicate()[0].split()
    server = dict(zip(words[::2], words[1::2]))
    return t0, t1, float(server.get("p99", "nan")), float(server.get("max", "nan"))


def one_run(s, size, effect, windows, secs):
    """The windows' rows, and the bare loop's figures over the same seconds
    ({"max": ms, "long": count, ...})."""
    app = s.start_to_dialog()
    s.to_size(app, size)
    s.effect(app, effect)
    wake_cost = os.path.join(os.path.dirname(s.watch), "wake_cost")
    bare = subprocess.Popen([wake_cost, "--intervals", seconds(windows * secs)],
                            stdout=subprocess.PIPE, text=True)
    spans = [window(s, app, secs) for _ in range(windows)]
    words = bare.communicate()[0].split()
    s.end_program(app)
    frames = s.frames()
    rows = [window_row(frames, *w) for w in spans]
    if None in rows:
        s.fail("too few frames in a window under stress")
    return rows, {k: float(v) for k, v in zip(words[::2], words[1::2])}


def window_row(frames, t0, t1, x_p99, x_max):
    """A window's figures from the frame log: (frames, p99 ms, longest ms,
    long gaps, the X server's p99 and longest), or None with too few frames."""
    t, d = intervals_ms(frames, t0, t1)
    if len(d) < 2:
        return None
    return (len(t), percentiles(d)[1], max(d), sum(1 for v in d if v >= LONG_GAP_MS), x_p99,
            x_max)


def run(s, screen, size, effect, runs, windows, secs, cpus):
    if not shutil.which("stress-ng"):
        s.fail("stress-ng is not installed")
    load = subprocess.Popen(["stress-ng", "--cpu", str(cpus), "--quiet"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    results = []
    try:
        time.sleep(1)  # every worker running
        with s.xvfb(screen):
            for r in range(1, runs + 1):
                results.append(one_run(s, size, effect, windows, secs))
    finally:
        load.terminate()
        load.wait()
    print()
    print("%s %s full screen on %s with stress-ng --cpu %d (%d cores): %d runs of %d windows "
          "of %s s" % (size, effect, screen, cpus, os.cpu_count(), runs, windows, seconds(secs)))
    print("(intervals from the frame log; X: at the X server; long: intervals of %d ms or more)"
          % LONG_GAP_MS)
    print()
    print("| run | windows | frames | p99 ms, median window | p99 ms, worst window | longest ms "
          "| windows with a long gap | long gaps | X p99 ms, worst window | X longest ms "
          "| bare loop: p99 ms, longest ms, long gaps |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for r, (rows, bare) in enumerate(results, 1):
        print("| %d | %d | %d | %.2f | %.2f | %.2f | %d | %d | %.2f | %.2f | %.2f, %.2f, %d |" % (
            r, len(rows), sum(w[0] for w in rows), statistics.median(w[1] for w in rows),
            max(w[1] for w in rows), max(w[2] for w in rows), sum(1 for w in rows if w[3]),
            sum(w[3] for w in rows), max(w[4] for w in rows), max(w[5] for w in rows),
            bare.get("p99", 0), bare.get("max", 0), bare.get("long", 0)))
    every = [w for rows, _ in results for w in rows]
    print()
    print("Over all %d windows: %d with a gap of %d ms or more; the longest gap %.2f ms in the "
          "frame log, %.2f ms at the X server; the bare loop's longest %.2f ms" % (
              len(every), sum(1 for w in every if w[3]), LONG_GAP_MS, max(w[2] for w in every),
              max(w[5] for w in every), max(b.get("max", 0) for _, b in results)))
