"""The temporary folders of a test (the program's copy, a home, a prefix):
removed when the test ends green or skipped, kept when it fails, with their
paths printed, so what the program left there can be looked at."""

import atexit
import os
import shutil
import sys
import tempfile
import time

from . import checks

PREFIX = "kindrel-e2e-"

_made = []
_failed = []


def _failing():
    """True once the test has failed: through fail(), or while an exception
    other than a green or skipped exit is on its way out."""
    if _failed:
        return True
    kind, value, _ = sys.exc_info()
    if kind is None or (kind is SystemExit and value.code in (None, 0, 77)):
        return False
    keep_all()
    return True


def keep_all():
    """The test failed: every folder it made stays, and is named."""
    if _failed:
        return
    _failed.append(True)
    for folder in _made:
        if os.path.isdir(folder):
            print("kept: " + folder, file=sys.stderr)


def _remove(folder):
    """The folder removed, again while something still writes into it: a
    shell of the test's terminals that saves its history as it ends."""
    for _ in range(10):
        shutil.rmtree(folder, ignore_errors=True)
        if not os.path.lexists(folder):
            return
        time.sleep(0.2)


def _remove_all():
    if not _failed:
        for folder in _made:
            _remove(folder)


def _on_uncaught(kind, value, traceback):
    keep_all()
    _previous_hook(kind, value, traceback)


_previous_hook = sys.excepthook
sys.excepthook = _on_uncaught
checks.on_failure.append(keep_all)
atexit.register(_remove_all)


def temporary_folder(what=""):
    """A fresh folder, kindrel-e2e-WHAT-* in the temporary folder, that goes
    when the test ends green."""
    folder = tempfile.mkdtemp(prefix=PREFIX + (what + "-" if what else ""))
    _made.append(folder)
    if _failed:
        print("kept: " + folder, file=sys.stderr)
    return folder


def discard(folder):
    """A folder the test is done with, removed at once unless the test is
    failing (from a finally: clause too), when it is kept and named."""
    if _failing():
        return
    _remove(folder)
    if folder in _made:
        _made.remove(folder)
