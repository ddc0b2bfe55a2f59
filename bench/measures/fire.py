"""The fire at each size, full screen on each X screen: for each effect
after a warm-up, the frames a second and the intervals' percentiles from
the program's frame log, the CPU of the process and of the X server, and
the intervals of the frames as they reach the X server (damage_watch), with
a table of the ranges over the rounds."""

import subprocess
import sys
import time

from .figures import EFFECTS, cpu_ticks, report, seconds, span


def run_size(s, size, measure, rows):
    """Each effect's table row for a fire of size on the session's screen,
    measure seconds each, printed and added to rows."""
    w, h = (int(v) for v in size.split("x"))
    app = s.start_to_dialog()
    s.to_size(app, size)
    measured = []
    for effect in EFFECTS:
        s.effect(app, effect)
        watcher = subprocess.Popen([s.watch, app.window, seconds(measure)], env=s.x.env,
                                   stdout=subprocess.PIPE, text=True)
        t0, a0, x0 = time.monotonic_ns(), cpu_ticks(app.proc.pid), cpu_ticks(s.x.proc.pid)
        time.sleep(measure)
        t1, a1, x1 = time.monotonic_ns(), cpu_ticks(app.proc.pid), cpu_ticks(s.x.proc.pid)
        server = watcher.communicate()[0].split()
        measured.append((effect, t0, t1, a1 - a0, x1 - x0,
                         server[3] if len(server) > 3 else "",
                         server[7] if len(server) > 7 else ""))
    s.end_program(app)
    frames = s.frames()
    print()
    print("%d x %d fire (%s mode) full screen on %s, %s s per effect after %s s of warm-up" %
          (w, h, size, s.screen, seconds(measure), seconds(s.warmup)))
    print("%-6s %7s %8s %8s %8s %8s %7s %7s %8s %8s" % (
        "effect", "frames", "fps", "p50 ms", "p99 ms", "max ms", "cpu %", "X cpu %",
        "X p1 ms", "X p99 ms"))
    for m in measured:
        row = report(frames, *m)
        print(row)
        rows.append((size, row))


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


def run(s, screens, sizes, rounds, measure):
    """Every size on every screen, rounds times, then each screen's table."""
    for screen in screens:
        rows = []
        with s.xvfb(screen):
            for _ in range(rounds):
                for size in sizes:
                    run_size(s, size, measure, rows)
                    sys.stdout.flush()
        pace_table(s.screen, rows, rounds)

