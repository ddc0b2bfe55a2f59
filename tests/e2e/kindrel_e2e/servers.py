"""The servers a test starts around the program: a private X server (Xvfb)
on a display number of the harness's range, a window manager on it, a tmux
server for its terminals, and the keyboard and pointer through xdotool."""

import atexit
import contextlib
import ctypes
import ctypes.util
import errno
import fcntl
import os
import subprocess
import time

from .checks import fail

# The display numbers the harness's X servers take, "FIRST-LAST" (or one
# number), from KINDREL_E2E_DISPLAYS: far above a desktop's :0, :1 and the
# few an ssh forwards, so that none of them is ever taken.
DEFAULT_DISPLAYS = "200-299"

# One lock file a display number, held (flock) by the harness and its X
# server while the server runs: runs side by side, and the checkouts of
# several users, each take a number no other holds. The folder is shared
# like /tmp/.X11-unix, sticky and open to all.
LOCK_FOLDER = "/tmp/.kindrel-e2e-displays"


def display_range(text=None):
    """The display numbers of KINDREL_E2E_DISPLAYS (or text), as a range."""
    text = os.environ.get("KINDREL_E2E_DISPLAYS", DEFAULT_DISPLAYS) if text is None else text
    first, dash, last = text.strip().partition("-")
    try:
        first, last = int(first), int(last if dash else first)
    except ValueError:
        first, last = -1, -2
    if not 0 <= first <= last < 65536:
        fail("KINDREL_E2E_DISPLAYS=%r is not a range of display numbers such as 200-299" % text)
    return range(first, last + 1)


def _lock_display(number):
    """An open file holding the lock of a display number, or None when
    another run holds it."""
    if not os.path.isdir(LOCK_FOLDER):
        try:
            os.mkdir(LOCK_FOLDER)
            os.chmod(LOCK_FOLDER, 0o1777)
        except FileExistsError:
            pass
    path = os.path.join(LOCK_FOLDER, "%d.lock" % number)
    try:
        fd = os.open(path, os.O_RDONLY)
    except FileNotFoundError:
        try:
            fd = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_EXCL, 0o644)
        except FileExistsError:
            fd = os.open(path, os.O_RDONLY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError as e:
        os.close(fd)
        if e.errno in (errno.EWOULDBLOCK, errno.EACCES):
            return None
        raise
    return fd


def _start_xvfb(number, size, lock):
    """(process, True) once Xvfb answers on :number, or (None, False) when it
    ended first: a server of someone else's has the number."""
    r, w = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", ":%d" % number, "-displayfd", str(w), "-screen", "0", size, "-noreset",
         "-nolisten", "tcp"], pass_fds=(w, lock), stderr=subprocess.DEVNULL)
    os.close(w)
    said = b""
    while not said.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        said += chunk
    os.close(r)
    if said.endswith(b"\n"):
        return proc, True
    proc.wait()
    return None, False


class Xvfb:
    """A private X server on the first display number of the range that no
    other run holds and no other server has."""

    def __init__(self, size="1024x768x24"):
        self.proc = None
        for number in display_range():
            lock = _lock_display(number)
            if lock is None:
                continue
            proc, started = _start_xvfb(number, size, lock)
            if started:
                self.proc, self.lock = proc, lock
                break
            os.close(lock)
        if self.proc is None:
            fail("Xvfb did not start: every display of %s is taken (KINDREL_E2E_DISPLAYS)" %
                 os.environ.get("KINDREL_E2E_DISPLAYS", DEFAULT_DISPLAYS))
        self.display = ":%d" % number
        self.env = dict(os.environ, DISPLAY=self.display)

    def stop(self):
        # An Xvfb once hung on its way out under a loaded machine, holding
        # its test to ctest's timeout: it gets ten seconds, then SIGKILL.
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.lock)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.stop()


def window_manager(x, wanted=True):
    """openbox on the X server x, given a second to take over, or None when
    no window manager is wanted; end it with end_window_manager."""
    if not wanted:
        return None
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=x.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return manager


def end_window_manager(manager):
    if manager:
        manager.kill()
        manager.wait()


# A tmux server of this test's own, so that tests running at once do not
# share sessions; tmux("kill-server") at the end ends its terminals.
TMUX_SOCKET = "kindrel-e2e-%d" % os.getpid()
_tmux_used = []


def _end_tmux():
    """The test's tmux server ended, and its socket removed, which tmux
    leaves behind in its folder."""
    subprocess.run(["tmux", "-L", TMUX_SOCKET, "kill-server"], capture_output=True)
    folder = os.path.join(os.environ.get("TMUX_TMPDIR") or "/tmp", "tmux-%d" % os.getuid())
    with contextlib.suppress(FileNotFoundError):
        os.remove(os.path.join(folder, TMUX_SOCKET))


def tmux(*args):
    """What tmux prints, run on this test's tmux server."""
    if not _tmux_used:
        _tmux_used.append(True)
        atexit.register(_end_tmux)
    return subprocess.run(["tmux", "-L", TMUX_SOCKET] + [str(a) for a in args],
                          capture_output=True, text=True).stdout


def run_xdotool(x, *args):
    """xdotool run on the X server x, its output captured."""
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=x.env,
                          capture_output=True, text=True, timeout=30)


def xdotool(x, *args):
    """What xdotool prints; a failure is left to the caller, who sees it as
    no output."""
    return run_xdotool(x, *args).stdout.strip()


def hold(x, window, keyname, seconds=0.25):
    """A key held down long enough for the program's polling to see it, sent
    to the window (which need not have the focus). The xdotool error when
    the key could not be pressed, else None."""
    down = run_xdotool(x, "keydown", "--window", window, keyname)
    time.sleep(seconds)
    # the window may be gone by the release, when the key ended the program
    run_xdotool(x, "keyup", "--window", window, keyname)
    # xdotool presses through the server's test extension while the window
    # has the focus, and releases as a synthetic event once a mode set has
    # moved the focus, which leaves the server's key down and repeating: so
    # it is released at the server too, a no-op for a key not down there.
    run_xdotool(x, "keyup", keyname)
    return (down.stderr.strip() or "failed") if down.returncode else None


def _xlib(display_name):
    """Xlib through ctypes, with the calls the keyboard helpers make, and the
    display opened."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x, x.XOpenDisplay(display_name.encode())


def bind_keys(display_name, keysyms):
    """Each keysym on a keycode of its own that had none, before the program
    starts, as a keyboard with those letters has them: else xdotool binds
    one for each letter it types, and the program may see a letter before
    the binding."""
    x, d = _xlib(display_name)
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(d, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    table = x.XGetKeyboardMapping(d, low.value, count, ctypes.byref(per))
    free = [low.value + k for k in range(count)
            if all(table[k * per.value + j] == 0 for j in range(per.value))]
    if len(free) < len(keysyms):
        fail("no free keycodes to bind %s to" % keysyms)
    for code, name in zip(free, keysyms):
        sym = (ctypes.c_ulong * 1)(x.XStringToKeysym(name.encode()))
        x.XChangeKeyboardMapping(d, code, 1, sym, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def bind_two_letters(display_name, first, second):
    """Two letters on one keycode (levels one and two), before the program
    starts, as a keyboard with both on one key has them; the keycode is the
    one bind_keys gave the first, so no other is taken."""
    x, d = _xlib(display_name)
    code = x.XKeysymToKeycode(d, x.XStringToKeysym(first.encode()))
    if not code:
        fail("%s has no keycode to share with %s" % (first, second))
    syms = (ctypes.c_ulong * 2)(x.XStringToKeysym(first.encode()),
                                x.XStringToKeysym(second.encode()))
    x.XChangeKeyboardMapping(d, code, 2, syms, 1)
    x.XSync(d, 0)
    x.XCloseDisplay(d)
