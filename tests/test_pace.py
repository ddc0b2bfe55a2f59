"""The pacing script's figures (bench.measures) from made-up frame logs,
without a display: which frames a window counts, the rate, the percentiles,
a mode's verdict, the long gaps under stress and the tables' ranges and
medians, the fire against one floor or two. Usage, from the checkout: python3 -m tests.test_pace"""

import contextlib
import io
import unittest

from bench.measures import figures, fire, floor, side, stress, wakeups

MS = 1000000  # ns


def steady(n, period_ns, start=10**12):
    return [start + round(i * period_ns) for i in range(n)]


def printed(function, *args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        function(*args)
    return out.getvalue().splitlines()


class Rows(unittest.TestCase):
    def test_a_window_counts_only_its_own_frames(self):
        frames = steady(300, 1e9 / 70)
        t0, t1 = frames[100], frames[170]  # 71 frames, 70 intervals
        row = figures.report(frames, "FX1", t0, t1, figures.TICK, 0, "14.00", "14.50").split()
        self.assertEqual(row[:6], ["FX1", "71", "70.000", "14.286", "14.286", "14.286"])
        self.assertEqual(float(row[6]), round(100 / ((t1 - t0) / 1e9), 2))
        self.assertEqual(row[8:], ["14.00", "14.50"])

    def test_percentiles_and_the_longest_interval(self):
        # 50 intervals of 10 ms and one of 30 ms: the median stays, p99
        # moves towards it, the longest is it
        frames = steady(51, 10 * MS)
        frames.append(frames[-1] + 30 * MS)
        row = figures.report(frames, "FX2", frames[0], frames[-1], 0, 0, "", "").split()
        self.assertEqual(row[3], "10.000")
        self.assertGreater(float(row[4]), 10)
        self.assertLess(float(row[4]), 30)
        self.assertEqual(row[5], "30.000")

    def test_too_few_frames(self):
        for frames in ([], [5], [5, 6]):
            self.assertEqual(figures.report(frames, "FX3", 0, 10, 0, 0, "", "").split()[1:],
                             ["too", "few", "frames"])
            self.assertIn("too few frames", figures.mode_report(frames, "320x200", 449, 0, 10, 0))

    def test_a_modes_verdict(self):
        vga70 = 1e9 * 800 * 449 / 25175000
        late_end = steady(281, vga70)
        late_end[-1] += 5 * MS  # one frame logged late does not move the slope
        for name, frames, lines, verdict in [
                ("on time", steady(281, vga70), 449, "yes"),
                ("last frame late", late_end, 449, "yes"),
                ("1% slow", steady(281, vga70 * 1.01), 449, "NO"),
                ("70 Hz in a 60 Hz mode", steady(281, vga70), 525, "NO")]:
            row = figures.mode_report(frames, "320x200", lines, frames[0], frames[-1], 0).split()
            self.assertEqual(row[-1], verdict, name)
        row = figures.mode_report(late_end, "320x200", 449, late_end[0], late_end[-1], 0).split()
        self.assertEqual(row[2], "281")
        self.assertAlmostEqual(float(row[3]), 70.086, delta=0.005)

    def test_long_gaps_under_stress(self):
        # a gap counts as long from 32 ms on; only the window's own intervals count
        for name, gaps_ms, long_gaps in [("none", [], 0), ("just short", [31.9], 0),
                                         ("at the bound", [32], 1), ("two", [40, 64], 2)]:
            frames = steady(100, 1e9 / 60)
            for g in gaps_ms:
                frames.append(frames[-1] + round(g * MS))
            frames += steady(10, 1e9 / 60, frames[-1] + round(1e9 / 60))
            row = stress.window_row(frames, frames[0], frames[-1], 17.0, 18.0)
            self.assertEqual(row[0], len(frames), name)
            self.assertEqual(row[3], long_gaps, name)
            self.assertAlmostEqual(row[2], max(gaps_ms + [1e3 / 60]), delta=0.001, msg=name)
            self.assertEqual(row[4:], (17.0, 18.0), name)
        frames = steady(50, 1e9 / 60)
        frames += steady(250, 1e9 / 60, frames[-1] + 50 * MS)  # a long gap before the window
        self.assertEqual(stress.window_row(frames, frames[100], frames[200], 0, 0)[3], 0)
        self.assertIsNone(stress.window_row(frames, frames[100], frames[101], 0, 0))


class Tables(unittest.TestCase):
    def test_span(self):
        for values, fmt, want in [([1.0], "%.2f", "1.00"),
                                  ([1.001, 0.999], "%.2f", "1.00"),
                                  ([2.0, 1.0, 1.5], "%.2f", "1.00–2.00"),
                                  ([99.6, 100.4], "%.0f", "100")]:
            self.assertEqual(figures.span(values, fmt), want)

    def test_pace_table_ranges_over_rounds_by_size(self):
        def row(effect, fps):
            return "%-6s %7d %8.3f %8.3f %8.3f %8.3f %7.2f %7.2f %8s %8s" % (
                effect, 700, fps, 14.2, 14.4, 15.0, 1.0, 2.0, "14.00", "14.50")
        rows = [("320x200", row("FX1", 70.0)), ("320x200", row("FX1", 70.1)),
                ("640x480", row("FX1", 59.9)), ("640x480", "FX2    too few frames")]
        lines = printed(fire.pace_table, "1024x768x24", rows, 2)
        self.assertIn("Full screen on a 1024x768 X screen, the range of 2 rounds:", lines)
        fx1 = [line for line in lines if line.startswith("| FX1 ")]
        self.assertEqual(fx1, ["| FX1 | 70.000–70.100 | 14.400 | 1.00 | 2.00 | 14.00, 14.50 "
                               "| 59.900 | 14.400 | 1.00 | 2.00 | 14.00, 14.50 |"])
        self.assertFalse([line for line in lines if line.startswith("| FX2 ")])

    def test_side_table_medians(self):
        wall = 10**9
        measured = [(r, "FX1", a, 100, wall) for r, a in ((1, 90), (2, 100), (3, 120))]
        measured += [(r, "FX2", 100, 100, wall) for r in (1, 2, 3)]
        lines = printed(side.side_table, measured)
        self.assertIn("| FX1 | 0.00 | 0.00 | 100 | 90–120 |", lines)
        # all eight: round by round the sums, 190/200, 200/200, 220/200
        self.assertIn("| all eight | | | 100 | 95–110 |", lines)
        # this one started first in rounds 1 and 3, the other in round 2
        self.assertIn("| all eight, this one first | | | 102 | 95–110 |", lines)
        self.assertIn("| all eight, the other first | | | 100 | 100 |", lines)

    def test_wake_ratio_round_by_round(self):
        def row(program, rnd, effect, cpu, main):
            return [program, str(rnd), "640x480", effect, "%.3f" % cpu, "60.0", "59.0", "1.0",
                    "0.0", "%.3f" % main, "0.005", "0.000", "60.000"]
        rows = [row("this", 1, "FX1", 1.0, 0.9), row("other", 1, "FX1", 2.0, 1.9),
                row("this", 2, "FX1", 1.5, 1.4), row("other", 2, "FX1", 1.5, 1.4),
                row("this", 1, "FX2", 1.0, 1.0)]  # no other: left out
        lines = printed(wakeups.wake_ratio, rows)
        self.assertIn("| FX1 | 50–100 | 45–93 |", lines)
        self.assertFalse([line for line in lines if line.startswith("| FX2 ")])
        # over all eight: round 1 is 2.0 of 2.0, round 2 is 1.5 of 1.5
        self.assertIn("| all eight | 100 | 93–95 |", lines)

    def test_floor_table_against_each_floor_round_by_round(self):
        def rnd(n, fire, plain, picture=None):
            row = {"this build": (fire * 1000 * 10, 10), "the floor": (plain * 1000 * 10, 10)}
            if picture:
                row[floor.PICTURE_FLOOR] = (picture * 1000 * 10, 10)
            return (n, row, "this build on top")
        shared = {"this build": True}
        rounds = [rnd(1, 120, 100, 120), rnd(2, 150, 100, 100)]
        lines = printed(print, floor.table(rounds, shared))
        # round by round 1.20 and 1.50 of the floor, 1.00 and 1.50 of the picture's
        self.assertIn("| this build | 120.0–150.0 | 135.0 | 1.20–1.50 | 1.35 "
                      "| 1.00–1.50 | 1.25 |", lines)
        self.assertIn("| the floor | 100.0 | 100.0 | 1.00 | 1.00 | 0.83–1.00 | 0.92 |", lines)
        self.assertIn("| the floor of a picture | 100.0–120.0 | 110.0 | 1.00–1.20 | 1.10 "
                      "| 1.00 | 1.00 |", lines)
        alone = printed(print, floor.table([rnd(1, 120, 100), rnd(2, 150, 100)], shared))
        self.assertEqual(alone[0], "| program | CPU a frame, µs | median | "
                                   "× the floor, range | median |")
        self.assertIn("| this build | 120.0–150.0 | 135.0 | 1.20–1.50 | 1.35 |", alone)


if __name__ == "__main__":
    unittest.main()
