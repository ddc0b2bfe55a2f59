"""A test's verdicts as it prints them: an ok: line for each check passed, a
FAIL: line and status 1 for the first one missed, and the waits that give
the program time before a check."""

import subprocess
import sys
import time

# Called with no arguments just before a failure ends the test: folders.py
# keeps the test's temporary folders there.
on_failure = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for hook in on_failure:
        hook()
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message)


def until(condition, timeout=5, interval=0.1):
    """condition()'s first true value within timeout seconds, else None; a
    look that fails in the middle of a mode set counts as not yet."""
    end = time.time() + timeout
    while True:
        try:
            value = condition()
        except subprocess.CalledProcessError:
            value = None
        if value:
            return value
        if time.time() >= end:
            return None
        time.sleep(interval)


def wait_for(what, condition, timeout=10):
    """condition()'s first true value, which must come within timeout s."""
    value = until(condition, timeout, 0.05)
    if not value:
        fail("no %s within %s s" % (what, timeout))
    return value
