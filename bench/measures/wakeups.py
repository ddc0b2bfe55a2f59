"""What the program costs at rest and in the fire, thread by thread: the
wake-ups a second (voluntary and involuntary context switches) and the CPU
(run time from schedstat) in the setup dialog, the file selector and each
effect at 320x200 and 640x480, as the range of the rounds; with another
program (a build before a change), both run in every round on the same X
server, each first in every other round, and the fire's CPU at 640x480 as a
share of the other's."""

import time

from .figures import EFFECTS, seconds, span, threads_now

# The columns of a wake-up row after program, round and the state's two words.
WAKE_COLUMNS = ("cpu", "all", "main", "input", "timer", "cmain", "cinput", "ctimer", "fps")


def wake_row(app, program, rnd, state, secs, rows):
    """One measurement over secs: the CPU share of one core and the wake-ups
    a second of the process, of its main thread, the input thread (Kindrel's
    own, named kindrel-input, or else the first one the library starts) and
    the rest (the library timer when it runs, the display watcher, a parked
    library thread), and the CPU of the same three; the window's ends, which
    become frames a second once the program has ended and its frame log is
    whole."""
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


def wake_round(s, program, label, rnd, secs, rows):
    """The dialog, the file selector and every effect at both sizes, in one
    run; rows labelled label."""
    mine = []
    app = s.start_to_dialog(program)
    time.sleep(1)
    wake_row(app, label, rnd, "setup dialog", secs, mine)
    s.to_size(app, "320x200")
    for effect in EFFECTS:
        s.effect(app, effect)
        wake_row(app, label, rnd, "320x200 " + effect, secs, mine)
    s.hold(app, "F9", 0.3)
    time.sleep(1.5)
    wake_row(app, label, rnd, "file selector", secs, mine)
    s.hold(app, "Escape", 0.3)
    s.fire_window(app, 320, 200)
    s.hold(app, "F10", 0.3)
    s.wait_dialog(app)
    s.to_size(app, "640x480")
    for effect in EFFECTS:
        s.effect(app, effect)
        wake_row(app, label, rnd, "640x480 " + effect, secs, mine)
    s.end_program(app)
    frames = s.frames()
    for row in mine:
        t0, t1 = row[-2:]
        count = sum(1 for t in frames if t0 <= t <= t1)
        row[-2:] = ["%.3f" % (count / ((t1 - t0) / 1e9))]
    rows.extend(mine)


def run(s, screen, rounds, secs, other=None):
    rows = []
    other_name = s.copy_beside(other) if other else None
    try:
        with s.xvfb(screen):
            for rnd in range(1, rounds + 1):
                order = [("kindrel", "this"), (other_name, "other")] if other_name else \
                    [("kindrel", "this")]
                for program, label in order if rnd % 2 else reversed(order):
                    wake_round(s, program, label, rnd, secs, rows)
    finally:
        if other_name:
            s.remove_beside(other_name)
    print()
    print("Wake-ups and CPU on a %s X screen, %s s each, the range of %d rounds" %
          (s.screen[:-3], seconds(secs), rounds))
    print("(wake-ups: voluntary and involuntary context switches; a frame: of the whole "
          "process)")
    print()
    print(s.kindrel + ":")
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
