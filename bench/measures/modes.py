"""Each video mode's pace, the first effect picked through the setup dialog
as a user picks it, against the refresh of the VGA timing that the mode
stands in for."""

import time

from .figures import cpu_ticks, mode_report, seconds

# Each mode, by the text of its radio button in the dialog, and the lines of
# its VGA frame (the refresh is the 25.175 MHz dot clock over 800 dots by
# them).
MODES = [
    # mode      lines a frame
    ("160x120", 525),
    ("320x200", 449),
    ("320x240", 525),
    ("320x400", 449),
    ("640x480", 525),
]


def run(s, screen, measure):
    rows = []
    with s.xvfb(screen):
        for mode, lines in MODES:
            w, h = (int(v) for v in mode.split("x"))
            app = s.start_to_dialog()
            s.click(app, mode)
            if mode == "160x120":
                s.retype(app, "SETUP_WIDTH_EDIT", "160")
                s.retype(app, "SETUP_HEIGHT_EDIT", "120")
            s.click(app, "SETUP_EXIT")
            s.fire_window(app, w, h)
            time.sleep(s.warmup)
            t0, a0 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
            time.sleep(measure)
            t1, a1 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
            s.end_program(app)
            rows.append(mode_report(s.frames(), mode, lines, t0, t1, a1 - a0))
    print()
    print("Each video mode's pace against its VGA refresh (FX1, %s s after %s s of warm-up)" %
          (seconds(measure), seconds(s.warmup)))
    print("%-8s %8s %6s %8s %7s %8s %8s %8s %8s %7s %5s" % (
        "mode", "VGA Hz", "frames", "fps", "off %", "period", "p50 ms", "p99 ms", "p99-per",
        "cpu %", "within"))
    for row in rows:
        print(row)
