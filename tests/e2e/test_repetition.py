"""The same actions many times over on the real program: rounds of F10, each
choosing a new video mode, size and palette in the setup dialog, then
screen shots (F9, a typed name, Return) in turn as PCX, BMP and TGA. Each
round must take effect, and neither resident memory nor the count of open
files may grow. Usage:
  test_repetition.py PATH/TO/kindrel [--rounds N] [--shots N] [--seed N]
(the defaults are small for CI; 200 and 200 for the long run)."""

import argparse
import os
import random
import struct
import time

from kindrel_e2e import (GREY, WHITE, check, fail, in_the_fire, open_files, status_kb, tables,
                         wait_screen)

SLACK_KB = 1024


def modes():
    """The setup dialog's video-mode rows, as the program's table has them."""
    return tables().group("SETUP_MODE_FIRST", "SETUP_MODE_LAST")


def mode_size(row):
    """A mode row's screen, from its text ("320x200")."""
    w, h = row.text.split("x")
    return int(w), int(h)


def keys(app, *names):
    """Keys for the dialog's edit fields and the file selector, which read
    the keyboard buffer: quick presses are not lost there."""
    app.xdo("key", "--window", app.window, "--delay", "40", *names)


def replace_text(app, field, text):
    app.click_row(field)
    keys(app, "End", "BackSpace", "BackSpace", "BackSpace", *list(text))


def picture_size(path):
    data = open(path, "rb").read(32)
    if path.endswith(".pcx"):
        xmin, ymin, xmax, ymax = struct.unpack("<4H", data[4:12])
        return xmax - xmin + 1, ymax - ymin + 1
    if path.endswith(".bmp"):
        w, h = struct.unpack("<ii", data[18:26])
        return w, abs(h)
    w, h = struct.unpack("<HH", data[12:16])
    return w, h


def sample(app):
    return status_kb(app.proc.pid, "VmRSS"), open_files(app.proc.pid)


def setup_rounds(app, rounds, rnd):
    """Returns the (VmRSS, open files) after each round and the last size."""
    samples = []
    # Every mode once first, so the warm-up has seen the largest screen.
    order = list(range(len(modes())))
    rnd.shuffle(order)
    while order[0] == 1:
        rnd.shuffle(order)
    mode = 1
    size = (320, 200)
    for i in range(rounds):
        if i < len(order):
            mode = order[i]
        else:
            mode = rnd.choice([m for m in range(len(modes())) if m != mode])
        s_w, s_h = mode_size(modes()[mode])
        size = (rnd.randint(1, s_w), rnd.randint(1, s_h))
        app.hold("F10", 0.2)
        wait_screen(app, "setup dialog", lambda s: s[160, 100] == GREY)
        app.click(*modes()[mode].centre())
        app.click(*rnd.choice(tables().group("SETUP_PALETTE_FIRST", "SETUP_PALETTE_LAST")).centre())
        replace_text(app, "SETUP_WIDTH_EDIT", str(size[0]))
        replace_text(app, "SETUP_HEIGHT_EDIT", str(size[1]))
        app.click_row("SETUP_EXIT")
        end = time.time() + 5
        while app.size() != (s_w, s_h) and time.time() < end:
            time.sleep(0.05)
        if app.size() != (s_w, s_h):
            fail("round %d: %dx%d with %dx%d gives a %s window" % (i + 1, s_w, s_h, size[0],
                                                                 size[1], app.size()))
        time.sleep(0.3)
        samples.append(sample(app) + ("%dx%d" % (s_w, s_h),))
    return samples, size


def screen_shots(app, folder, shots, size):
    samples = []
    for i in range(shots):
        name = "shot%03d.%s" % (i + 1, ["pcx", "bmp", "tga"][i % 3])
        app.hold("F9", 0.2)
        wait_screen(app, "file selector", lambda s: s[0, 0] == WHITE)
        keys(app, *[{".": "period"}.get(c, c) for c in name], "Return")
        path = os.path.join(folder, name)
        end = time.time() + 5
        while not os.path.exists(path) and time.time() < end:
            time.sleep(0.05)
        wait_screen(app, "fire after the screen shot", lambda s: s[0, 0] != WHITE)
        if not os.path.exists(path) or picture_size(path) != size:
            fail("shot %d: %s is %s, not %s" % (i + 1, name, os.path.exists(path) and
                                                picture_size(path), size))
        time.sleep(0.2)
        samples.append(sample(app) + (size,))
    return samples


def steady(what, samples, warm):
    """No growth after the warm-up (its first rounds, at least a tenth, with
    every screen mode seen): each later round's resident memory stays within
    1 MiB of the warm-up's highest, and the open files stay as they were.
    The highest of the whole warm-up, not of the same mode's rounds: a mode
    met early in the warm-up ran before the larger modes had grown the heap,
    which the allocator keeps."""
    warm = max(warm, len(samples) // 10)
    if len(samples) <= warm:
        fail("%s: too few rounds to tell growth (%d)" % (what, len(samples)))
    files = {f for _, f, _ in samples}
    highest = max(r for r, _, _ in samples[:warm])
    later = [r for r, _, _ in samples[warm:]]
    for mode in sorted({m for _, _, m in samples}, key=str):
        early = [r for r, _, m in samples[:warm] if m == mode]
        after = [r for r, _, m in samples[warm:] if m == mode]
        if early and after:
            print("%s in %s: VmRSS at most %d kB in the warm-up; %d rounds after, %d to %d kB, "
                  "the last %d kB" % (what, mode, max(early), len(after), min(after), max(after),
                                      after[-1]))
    worst = max(later) - highest
    check(worst <= SLACK_KB, "%s: resident memory does not grow (%d kB over the warm-up's "
          "highest, %d kB; at most %d)" % (what, worst, highest, SLACK_KB))
    check(len(files) == 1, "%s: open files do not grow (%s)" % (what, sorted(files)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kindrel")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--shots", type=int, default=15)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print("seed %d, %d rounds of F10, %d screen shots" % (seed, args.rounds, args.shots))
    rnd = random.Random(seed)

    with in_the_fire(args.kindrel) as (x, folder, app):
        start = sample(app)
        print("in the fire at the start: VmRSS %d kB, %d open files" % start)
        t = time.time()
        rounds, size = setup_rounds(app, args.rounds, rnd)
        print("%d rounds of F10 in %.0f s" % (args.rounds, time.time() - t))
        steady("F10 rounds", rounds, len(modes()))
        t = time.time()
        shots = screen_shots(app, folder, args.shots, size)
        print("%d screen shots in %.0f s" % (args.shots, time.time() - t))
        steady("screen shots", shots, 3)
        written = [n for n in os.listdir(folder) if n.startswith("shot")]
        check(len(written) == args.shots and not [n for n in os.listdir(folder)
                                                  if n.startswith(".kindrel-")],
              "every shot written once, no temporary file left")
        status = app.quit()
        check(status == 0 and app.stderr() == "",
              "Esc ends it with status 0 (got %s, %r)" % (status, app.stderr()[-2000:]))


if __name__ == "__main__":
    main()
