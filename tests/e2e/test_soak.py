"""A key storm on the real program: random held keys at several a second
(effects, palettes, sprite, particles, the setup dialog left with Exit, the
file selector left with Esc) for a minute, or --minutes M. It must not
crash or report a sanitizer fault, and Esc must still end it with status
0; as released (no sanitizer, whose quarantine holds freed memory), its
resident memory must stay within 1 MiB of what it was after the warm-up. Usage: test_soak.py PATH/TO/kindrel [--minutes M] [--seed N]"""

import argparse
import random
import time

from kindrel_e2e import (GREY, WHITE, check, fail, in_the_fire, open_files, sanitized, status_kb,
                         wait_screen)

FIRE_KEYS = ["F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "1", "2", "3", "4", "F11", "F12"]
SLACK_KB = 1024


def setup_and_exit(app, rnd):
    app.hold("F10", rnd.uniform(0.1, 0.25))
    wait_screen(app, "setup dialog", lambda s: s[160, 100] == GREY)
    app.hold("x", rnd.uniform(0.1, 0.25))
    wait_screen(app, "fire after the dialog", lambda s: s[160, 100] != GREY)


def select_and_cancel(app, rnd):
    app.hold("F9", rnd.uniform(0.1, 0.25))
    wait_screen(app, "file selector", lambda s: s[0, 0] == WHITE)
    app.hold("Escape", rnd.uniform(0.05, 0.3))
    wait_screen(app, "fire after the file selector", lambda s: s[0, 0] != WHITE)


def storm(app, seconds, rnd):
    counts = {}
    samples = []  # (time, VmRSS kB, open files), each taken in the fire
    start = time.time()
    next_sample = start
    while time.time() - start < seconds:
        roll = rnd.random()
        if roll < 0.04:
            name = "F10, Exit"
            setup_and_exit(app, rnd)
        elif roll < 0.08:
            name = "F9, Esc"
            select_and_cancel(app, rnd)
        else:
            name = rnd.choice(FIRE_KEYS)
            app.hold(name, rnd.uniform(0.05, 0.2))
            time.sleep(rnd.uniform(0.02, 0.12))
        counts[name] = counts.get(name, 0) + 1
        if app.proc.poll() is not None:
            fail("kindrel ended after %s (status %s): %s" %
                 (name, app.proc.returncode, app.stderr()[-2000:]))
        if time.time() >= next_sample:
            samples.append((time.time() - start, status_kb(app.proc.pid, "VmRSS"),
                            open_files(app.proc.pid)))
            next_sample += 2
    return counts, samples


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kindrel")
    parser.add_argument("--minutes", type=float, default=1.0)
    parser.add_argument("--warmup", type=float, default=None,
                        help="seconds before the memory counts (default: a quarter, at most 60)")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seconds = args.minutes * 60
    warmup = args.warmup if args.warmup is not None else min(60, seconds / 4)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    asan = sanitized(args.kindrel)
    print("seed %d, %.1f minutes, warm-up %.0f s%s" %
          (seed, args.minutes, warmup, ", sanitized build" if asan else ""))
    rnd = random.Random(seed)

    with in_the_fire(args.kindrel) as (x, folder, app):
        counts, samples = storm(app, seconds, rnd)
        after = [s for s in samples if s[0] >= warmup]
        if not after:
            fail("no memory sample after the warm-up")
        base = after[0][1]
        for t, rss, fds in samples:
            print("  %6.1f s  VmRSS %7d kB  %3d files%s" %
                  (t, rss, fds, "" if t >= warmup else "  (warm-up)"))
        print("keys: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))
        print("VmHWM %d kB" % status_kb(app.proc.pid, "VmHWM"))
        low, high = min(r for _, r, _ in after), max(r for _, r, _ in after)
        if not asan:
            check(high - base <= SLACK_KB and base - low <= SLACK_KB,
                  "resident memory flat after the warm-up: %d kB, then %d to %d kB" %
                  (base, low, high))
        check(len({fds for _, _, fds in after}) == 1,
              "open files steady: %s" % sorted({fds for _, _, fds in samples}))
        status = app.quit()
        err = app.stderr()
        check(status == 0, "Esc ends it with status 0 after %d keys (got %s)" %
              (sum(counts.values()), status))
        check("Sanitizer" not in err and "runtime error" not in err and err == "",
              "nothing on standard error%s" % ("" if err == "" else ":\n" + err[-3000:]))


if __name__ == "__main__":
    main()
