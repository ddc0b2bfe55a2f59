"""The window managers the window tests run under, each started on an X
server with a home folder of its own and given time to take over, and the
root-window watcher that lists where the program's window showed."""

import os
import shutil
import signal
import subprocess
import tempfile

from kindrel_e2e import fail, tool_path, until

# name: the command that starts it, headless on an X server of its own
MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
    "metacity": ["metacity"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
}


class Manager:
    """A window manager by name ("none" for none) on the X server x, running
    once it has set its _NET_SUPPORTING_WM_CHECK on the root window."""

    def __init__(self, x, name):
        self.name = name
        self.proc = None
        self.home = None
        if name == "none":
            return
        self.home = tempfile.mkdtemp(prefix="kindrel-wm-")
        env = dict(x.env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.proc = subprocess.Popen(MANAGERS[name], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

        def running():
            if self.proc.poll() is not None:
                fail("%s ended at its start with status %s" % (name, self.proc.returncode))
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x.env,
                                 capture_output=True, text=True, timeout=30).stdout
            return "window id" in out
        if not until(running, 15, 0.1):
            self.stop()
            fail("%s did not take over the X server within 15 s" % name)
        # what it does at its start (its panel, its first placements) settles
        until(lambda: False, 0.5)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.stop()


class Watcher:
    """window_watch on the X server x for the windows named name: stop()
    gives each stretch the window (or its frame) showed at one place, as
    (x, y, width, height, at_ms, for_ms, window)."""

    def __init__(self, x, name="kindrel", seconds=600):
        self.proc = subprocess.Popen([tool_path("window_watch"), str(seconds), name], env=x.env,
                                     stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            fail("the window watcher did not start")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        out = self.proc.communicate(timeout=30)[0]
        if self.proc.returncode != 0:
            fail("the window watcher ended with status %s" % self.proc.returncode)
        stretches = []
        for line in out.splitlines():
            fields = line.split()
            if fields and fields[0] == "shown":
                stretches.append(tuple(map(int, fields[1:5])) + tuple(map(float, fields[5:7])) +
                                 (fields[7],))
        return stretches
