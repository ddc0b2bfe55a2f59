"""The threads a running program starts: strace following every thread of it
and counting the clone calls, for the test that no thread is started while
the program waits and for the measure of its wake-ups."""

import os
import signal
import subprocess
import time


class Clones:
    """strace attached to every thread of pid, writing the clone calls it
    sees to a file of its own in folder, until count() ends it. RuntimeError
    when strace cannot follow the program here."""

    def __init__(self, pid, folder):
        self.out = os.path.join(folder, "clones-%d.txt" % time.monotonic_ns())
        self.proc = subprocess.Popen(
            ["strace", "-f", "-qq", "-e", "trace=clone,clone3,fork,vfork", "-o", self.out,
             "-p", str(pid)], stderr=subprocess.PIPE, text=True)
        time.sleep(0.5)  # attached to every thread
        if self.proc.poll() is not None:
            raise RuntimeError(self.proc.stderr.read().strip())

    def count(self):
        """(the calls seen, the first three of them as strace wrote them)."""
        self.proc.send_signal(signal.SIGINT)
        self.proc.wait(10)
        with open(self.out) as f:
            calls = [line for line in f if "clone" in line or "fork" in line]
        return len(calls), "".join(calls[:3])
