"""The figures of the measurements, from frame logs and /proc: CPU clock
ticks and run times, context switches, the frames of a window, their
percentiles and a mode's verdict, and ranges as the tables show them.
Plain functions, checked by tests/test_pace.py on made-up frame logs."""

import glob
import os
import statistics

TICK = os.sysconf("SC_CLK_TCK")
EFFECTS = ["FX%d" % n for n in range(1, 9)]


def seconds(value):
    """A number of seconds as the usage and the headings show it."""
    return "%g" % value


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


def vga_hz(lines):
    """The refresh of a VGA timing: the 25.175 MHz dot clock over 800 dots
    by the given lines."""
    return 25175000 / (800 * lines)


def mode_report(frames, name, lines, t0, t1, app_ticks):
    """One row: frames a second against the mode's refresh, the median and
    p99 intervals against its period; "yes" when the rate is within 0.5 %
    and p99 within 1 ms."""
    t, d = intervals_ms(frames, t0, t1)
    if len(d) < 2:
        return "%-8s %s" % (name, "too few frames")
    hz = vga_hz(lines)
    period = 1000 / hz
    p50, p99 = percentiles(d)
    fps = 1e9 / statistics.linear_regression(range(len(t)), [v - t[0] for v in t]).slope
    off, late = 100 * (fps / hz - 1), p99 - period
    ok = "yes" if abs(off) < 0.5 and abs(late) < 1 else "NO"
    return "%-8s %8.3f %6d %8.3f %+7.3f %8.3f %8.3f %8.3f %+8.3f %7.2f %5s" % (
        name, hz, len(t), fps, off, period, p50, p99, late,
        100 * app_ticks / TICK / ((t1 - t0) / 1e9), ok)


def span(values, fmt):
    """The range of values as fmt shows them: one figure when both ends look
    the same."""
    lo, hi = fmt % min(values), fmt % max(values)
    return lo if lo == hi else lo + "–" + hi


def cpu_model():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "an unknown processor"
