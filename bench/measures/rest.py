"""What the program does while it waits, and while a key is held: in the setup
dialog, an alert, the fire at 320x200 and the file selector, the threads it
starts (clone calls, counted by strace following every thread) and its
wake-ups a second counted by the scheduler for every thread, those that
start and end within the window too (perf stat's context switches, which new
threads inherit), beside the sum over the threads that /proc lists at both
ends of the window, which misses a thread that came and went. Each state is
measured at rest, then with a key held through XTest, which the X server
repeats 25 times a second. With another build, both are measured in turn on
one X server.

    python3 -m bench.measures.rest BUILD/bin/kindrel [--other OLD/bin/kindrel]

or, from the pacing script: add_arguments(parser), then run(args)."""

import os
import shutil
import subprocess
import tempfile
import time

from bench.measures.floor import standalone
from bench.measures.figures import process_ns, span, threads_now
from tests.e2e import kindrel_e2e as e2e

# The states in the order a run meets them, with the key held in each.
STATES = [
    # state               key held
    ("setup dialog",      "Down"),
    ("alert",             "a"),
    ("320x200 fire",      "F1"),
    ("file selector",     "a"),
]


def add_arguments(parser):
    parser.add_argument("kindrel", help="the program measured")
    parser.add_argument("--other", help="another build of it, measured in turn")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5, help="of each window")


def wakeups(pid, seconds, during):
    """(every thread's context switches a second, by perf; those of the
    threads in /proc at both ends, a second; the CPU, % of a core) over the
    window in which during() runs; the first None without perf."""
    before, run0 = threads_now(pid), process_ns(pid)
    perf = None
    if shutil.which("perf"):
        perf = subprocess.Popen(["perf", "stat", "-x", ",", "-e", "context-switches", "-p",
                                 str(pid), "--", "sleep", "%g" % seconds],
                                stderr=subprocess.PIPE, text=True)
    t0 = time.monotonic()
    during()
    time.sleep(max(0, seconds - (time.monotonic() - t0)))
    counted = None
    if perf:
        out = perf.communicate()[1]
        for line in out.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and fields[2] == "context-switches" and fields[0].isdigit():
                counted = int(fields[0]) / seconds
    t1 = time.monotonic()
    after, run1 = threads_now(pid), process_ns(pid)
    listed = sum(n[0] - before[t][0] for t, n in after.items() if t in before) / (t1 - t0)
    return counted, listed, 100 * (run1 - run0) / 1e9 / (t1 - t0)


def threads_started(app, folder, during):
    watch = e2e.Clones(app.proc.pid, folder)
    during()
    return watch.count()[0]


def measure_state(app, folder, key, seconds):
    """{(held, figure): value} for one state, at rest and with key held."""
    figures = {}
    for held in (False, True):
        def during():
            if held:
                e2e.held_repeating(app, key, seconds)
            else:
                time.sleep(seconds)
        figures[held, "threads"] = threads_started(app, folder, during)
        time.sleep(0.5)
        figures[held, "perf"], figures[held, "proc"], figures[held, "cpu"] = \
            wakeups(app.proc.pid, seconds, during)
        time.sleep(0.5)
    return figures


def one_run(x, kindrel, seconds, scratch):
    """{state: figures} of one run of the program through the four states."""
    folder = e2e.program_folder(kindrel)
    app = e2e.Kindrel(x, folder)
    results = {}

    def alert_up():
        return e2e.alert_shown(app.shot())

    try:
        app.find_window()
        e2e.wait_for("setup dialog", lambda: e2e.dialog_shown(app.shot()), 20)
        time.sleep(0.5)
        for state, key in STATES:
            if state == "alert":
                # too small for the dialog's 320 by 200 fire: two alerts
                app.click_row("160x120")
                app.click_row("SETUP_EXIT")
                e2e.wait_for("alert", alert_up, 5)
            elif state == "320x200 fire":
                for _ in range(2):  # the width's alert, then the height's
                    e2e.wait_for("alert", alert_up, 5)
                    e2e.held_repeating(app, "Return", 0.2)
                    time.sleep(0.3)
                app.click_row("320x200")
                e2e.held_repeating(app, "x", 0.3)
                if not app.mode_window(320, 200):
                    e2e.fail("no fire after the setup dialog")
            elif state == "file selector":
                e2e.held_repeating(app, "F9", 0.2)
                e2e.wait_for("file selector", lambda: app.shot()[0, 0] == e2e.WHITE, 10)
            time.sleep(1)
            results[state] = measure_state(app, scratch, key, seconds)
        e2e.held_repeating(app, "Escape", 0.3)
        app.quit()
    finally:
        app.kill()
        shutil.rmtree(folder, ignore_errors=True)
    return results


def table(runs, keys):
    """runs: {label: [{state: figures}]}."""
    lines = ["| build | state | threads started, at rest / key held | wake-ups a second, "
             "every thread (perf): at rest / key held | the threads /proc lists: at rest / "
             "key held | CPU, % of a core: at rest / key held |", "|---|---|---|---|---|---|"]
    for label, rounds in runs.items():
        for state, key in STATES:
            def cell(figure, fmt):
                parts = []
                for held in (False, True):
                    values = [r[state][held, figure] for r in rounds
                              if r[state][held, figure] is not None]
                    parts.append(span(values, fmt) if values else "n/a")
                return " / ".join(parts)
            lines.append("| %s | %s (%s held) | %s | %s | %s | %s |" % (
                label, state, keys[state], cell("threads", "%d"), cell("perf", "%.0f"),
                cell("proc", "%.0f"), cell("cpu", "%.2f")))
    return "\n".join(lines)


def run(args):
    for tool in ("Xvfb", "xdotool", "xwd", "strace"):
        if not shutil.which(tool):
            e2e.fail("%s is not installed" % tool)
    builds = [("this build", args.kindrel)] + ([("the other", args.other)] if args.other else [])
    runs = {label: [] for label, _ in builds}
    scratch = tempfile.mkdtemp(prefix="kindrel-rest-")
    try:
        with e2e.Xvfb() as x:
            for _ in range(args.rounds):
                for label, path in builds:
                    runs[label].append(one_run(x, os.path.abspath(path), args.seconds, scratch))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("At rest and with a key held, %g s a window, the range of %d rounds" %
          (args.seconds, args.rounds))
    print()
    print(table(runs, dict(STATES)))


if __name__ == "__main__":
    standalone(__doc__, add_arguments, run)
