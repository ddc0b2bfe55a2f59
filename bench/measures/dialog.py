"""The setup dialog's CPU while it waits for input: at its first showing
and again after F10."""

import time

from .figures import TICK, cpu_ticks, seconds


def idle_share(app, secs):
    """The process's CPU, as a share of one core, over secs."""
    time.sleep(1)  # the fade and the first drawing
    t0, a0 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
    time.sleep(secs)
    t1, a1 = time.monotonic_ns(), cpu_ticks(app.proc.pid)
    return "%.2f" % (100 * (a1 - a0) / TICK / ((t1 - t0) / 1e9))


def run(s, screen, secs):
    with s.xvfb(screen):
        app = s.start_to_dialog()
        first = idle_share(app, secs)
        s.to_size(app, "320x200")
        time.sleep(1)
        s.hold(app, "F10", 0.3)
        s.wait_dialog(app)
        again = idle_share(app, secs)
        s.hold(app, "Escape", 0.3)
        s.fire_window(app, 320, 200)
        s.end_program(app)
    print()
    print("The setup dialog waiting for input, %s s each" % seconds(secs))
    print("%-22s %7s" % ("showing", "cpu %"))
    print("%-22s %7s" % ("first", first))
    print("%-22s %7s" % ("after F10", again))
