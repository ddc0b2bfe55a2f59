"""What a desktop reads of Kindrel and asks of it: the window manager's
properties, a _NET_WM_PING answered in every state, the screen saver held off
in the fire alone, and the session bus's inhibit taken, given back, left by a
killed program, and never asked, quietly, where no service is on the bus."""

import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

from kindrel_e2e import (Kindrel, WHITE, Xvfb, check, dialog_shown, end_window_manager, fail,
                         program_folder, tool_path, until, use_program, wait_screen, window_manager)
from test_scaled import alt_enter

TOOL = None  # the desktop tool of the build, set in main


def tool(x, *args):
    return subprocess.run([TOOL] + list(args), env=x.env, capture_output=True, text=True,
                          timeout=30).stdout.strip()


def prop(x, window, name):
    """A property of the window as xprop prints it, after the " = " or ": "."""
    out = subprocess.run(["xprop", "-id", str(window), name], env=x.env, capture_output=True,
                         text=True, timeout=30).stdout.strip()
    return out


def answered(x, app, what):
    ms = tool(x, "ping", app.window)
    check(ms not in ("", "none") and float(ms) < 500,
          "a _NET_WM_PING in %s is answered (%s ms)" % (what, ms))


def properties(x, app):
    pid = app.proc.pid
    want = {
        "_NET_WM_NAME": '_NET_WM_NAME(UTF8_STRING) = "Kindrel"',
        "_NET_WM_ICON_NAME": '_NET_WM_ICON_NAME(UTF8_STRING) = "Kindrel"',
        "WM_ICON_NAME": 'WM_ICON_NAME(STRING) = "Kindrel"',
        "_NET_WM_PID": "_NET_WM_PID(CARDINAL) = %d" % pid,
        "WM_CLIENT_MACHINE": 'WM_CLIENT_MACHINE(STRING) = "%s"' % socket.gethostname(),
    }
    for name, line in want.items():
        got = prop(x, app.window, name)
        check(got == line, "%s reads back as %s (got %s)" % (name, line, got))
    protocols = prop(x, app.window, "WM_PROTOCOLS")
    check("WM_DELETE_WINDOW" in protocols and "_NET_WM_PING" in protocols,
          "WM_PROTOCOLS lists the close button's and the ping: %s" % protocols)


def bypass(x, app):
    return prop(x, app.window, "_NET_WM_BYPASS_COMPOSITOR")


def saver_state(x):
    return tool(x, "saver")


def conventions(kindrel, wm):
    label = "openbox" if wm else "no window manager"
    with Xvfb("1024x768x24") as x:
        x.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        manager = window_manager(x, wm)
        subprocess.run(["xset", "s", "5", "5"], env=x.env, check=True, timeout=30)
        app = Kindrel(x, program_folder(kindrel))
        try:
            app.find_window()
            wait_screen(app, "setup dialog", dialog_shown, 15)
            print("-- %s" % label)
            properties(x, app)
            answered(x, app, "the setup dialog")
            app.hold("x", 0.3)
            time.sleep(0.5)
            answered(x, app, "the fire")
            check(bypass(x, app) == "_NET_WM_BYPASS_COMPOSITOR(CARDINAL) = 1",
                  "full screen, the compositor may stand aside")
            alt_enter(app)
            check(until(lambda: "not found" in bypass(x, app)),
                  "in a window, no compositor bypass (%s)" % bypass(x, app))
            alt_enter(app)
            check(until(lambda: bypass(x, app).endswith("= 1")),
                  "full screen again, the bypass again")

            # Ten seconds of fire: twice the saver's timeout, and the saver stays off.
            states = []
            for _ in range(10):
                time.sleep(1)
                states.append(saver_state(x))
            check(set(states) == {"off"}, "the screen saver stays off through 10 s of fire: %s"
                  % states)

            app.hold("F9", 0.15)
            wait_screen(app, "file selector", lambda cells: cells[0, 0] == WHITE, 10)
            answered(x, app, "the file selector")
            app.hold("Escape", 0.3)
            time.sleep(0.8)

            app.hold("F10", 0.15)
            wait_screen(app, "setup dialog", dialog_shown, 10)
            start = time.time()
            on = until(lambda: saver_state(x) == "on", 9)
            check(on, "in the dialog the screen saver comes on within its timeout (%.1f s)"
                  % (time.time() - start))
            app.hold("x", 0.3)  # the key ends the saver, as a user's would
            time.sleep(0.5)
            if wm:
                app.xdo("windowminimize", app.window)
                start = time.time()
                on = until(lambda: saver_state(x) == "on", 9)
                check(on, "with the fire iconified the screen saver comes on (%.1f s)"
                      % (time.time() - start))
                app.xdo("windowactivate", app.window, check_ok=False)
                app.xdo("windowmap", app.window, check_ok=False)
                time.sleep(1)
                app.hold("Escape", 0.01)  # a key, to end the saver
            check(app.quit() == 0, "Esc ends it with status 0")
            check(app.stderr() == "", "without a session bus nothing is printed: %r"
                  % app.stderr())
        finally:
            app.kill()
            end_window_manager(manager)


def no_service(kindrel, x, address):
    """A bus with no screen-saver service on it: each fire asks the bus whether
    the service is there, once, and calls no service that is not."""
    monitor = subprocess.Popen(["dbus-monitor", "--address", address, "type='method_call'"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    app = Kindrel(x, program_folder(kindrel))
    try:
        app.find_window()
        for _ in range(2):
            wait_screen(app, "setup dialog", dialog_shown, 15)
            time.sleep(0.5)
            app.hold("x", 0.3)
            time.sleep(1)
            app.hold("F10", 0.15)
        wait_screen(app, "setup dialog", dialog_shown, 15)
        time.sleep(0.5)
        app.hold("x", 0.3)
        time.sleep(0.5)
        check(app.quit() == 0, "with no screen-saver service, Esc ends it")
        check(app.stderr() == "", "nothing printed: %r" % app.stderr())
    finally:
        app.kill()
        time.sleep(0.5)
        monitor.terminate()
    lines = monitor.communicate(timeout=30)[0].splitlines()
    asked = [lines[i + 1].strip() for i, line in enumerate(lines[:-1])
             if "member=NameHasOwner" in line]
    calls = [line for line in lines if "member=Inhibit" in line]
    check(asked.count('string "org.freedesktop.ScreenSaver"') == 3 and not calls,
          "three fires asked whether the service is there once each (%d) and called it %d times"
          % (asked.count('string "org.freedesktop.ScreenSaver"'), len(calls)))


def session_bus(kindrel):
    """A private session bus with a screen-saver service on it."""
    if not (shutil.which("dbus-daemon") and shutil.which("dbus-monitor")):
        print("skipped: no dbus-daemon or dbus-monitor")
        return
    with Xvfb("1024x768x24") as x:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            address = bus.stdout.readline().strip()
            x.env["DBUS_SESSION_BUS_ADDRESS"] = address
            no_service(kindrel, x, address)
            service = subprocess.Popen([TOOL, "inhibitor", "60"], env=x.env,
                                       stdout=subprocess.PIPE, text=True)
            if service.stdout.readline().strip() != "ready":
                fail("the screen-saver service did not start")
            heard_lines = queue.Queue()
            threading.Thread(target=lambda: [heard_lines.put(line.strip())
                                             for line in service.stdout], daemon=True).start()
            lines = []

            def heard(what, timeout=5):
                """The service printed a line that starts with what, within
                timeout seconds."""
                end = time.time() + timeout
                while time.time() < end:
                    try:
                        line = heard_lines.get(timeout=max(0.01, end - time.time()))
                    except queue.Empty:
                        break
                    lines.append(line)
                    if line.startswith(what):
                        return True
                return False

            for ending in ("Esc", "SIGTERM"):
                app = Kindrel(x, program_folder(kindrel))
                try:
                    app.find_window()
                    wait_screen(app, "setup dialog", dialog_shown, 15)
                    time.sleep(0.5)
                    app.hold("x", 0.3)
                    check(heard("inhibit ") and "Kindrel" in lines[-1],
                          "the fire takes the session's screen-saver inhibit: %s" % lines[-1])
                    app.hold("F10", 0.15)
                    check(heard("uninhibit "), "the dialog gives it back")
                    wait_screen(app, "setup dialog", dialog_shown, 10)
                    time.sleep(0.5)
                    app.hold("x", 0.3)
                    check(heard("inhibit "), "the fire takes it again")
                    if ending == "Esc":
                        check(app.quit() == 0, "Esc ends it")
                        check(heard("uninhibit "), "and it is given back as the program ends")
                    else:
                        app.proc.send_signal(signal.SIGTERM)
                        app.wait(5)
                        check(heard("gone holding"),
                              "killed, its inhibit goes with its connection to the bus")
                    check(app.stderr() == "", "nothing printed: %r" % app.stderr())
                finally:
                    app.kill()
            service.kill()
            service.wait()
        finally:
            bus.kill()
            bus.wait()


def main():
    global TOOL
    kindrel = os.path.abspath(sys.argv[1])
    use_program(kindrel)
    TOOL = tool_path("desktop_tool")
    conventions(kindrel, False)
    conventions(kindrel, True)
    session_bus(kindrel)


if __name__ == "__main__":
    main()
