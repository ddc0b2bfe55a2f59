"""The screen held on in the fire and let go in the dialog, as each desktop's
own saver reports it: xscreensaver with its one-minute timeout (by its X
protocol with no bus at all, and through its systemd helper on a private
system bus with a stand-in logind), mate-screensaver, xfce4-power-manager,
GNOME's session manager, KDE's screen locker with its one-minute timeout,
the portal with its GTK backend in front of KDE's locker (watched on the
bus), and stand-ins for services that hang, answer late or die holding an
inhibit, and a bus that goes. One case a run (argv[2]), so that the
minute-long ones run side by side."""

import glob
import os
import re
import shutil
import subprocess
import sys
import time

from kindrel_e2e import (Kindrel, Xvfb, check, dialog_shown, fail, program_folder, temporary_folder,
                         until, use_program, wait_screen)

HERE = os.path.dirname(os.path.abspath(__file__))
# The stand-ins need Debian's own python3, where python3-dbus is installed.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
SAVER_TIMEOUT = 60  # xscreensaver's shortest, and the KDE locker's
QUIET = {"NO_AT_BRIDGE": "1", "GTK_A11Y": "none"}  # no accessibility bus for the daemons

SYSTEM_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Desktop:
    """An X server, and on demand a session bus, a system bus and the
    daemons started on them; everything is ended when the case ends."""

    def __init__(self):
        self.x = Xvfb("1024x768x24")
        self.x.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.x.env.pop("DBUS_SYSTEM_BUS_ADDRESS", None)
        self.folder = temporary_folder("savers")
        self.x.env["HOME"] = self.folder
        self.procs = []

    def start(self, args, log=None, **env):
        out = open(os.path.join(self.folder, log), "w") if log else subprocess.DEVNULL
        p = subprocess.Popen(args, env=dict(self.x.env, **QUIET, **env), stdout=out,
                             stderr=subprocess.STDOUT, cwd=self.folder)
        self.procs.append(p)
        return p

    def log(self, name):
        with open(os.path.join(self.folder, name)) as f:
            return f.read()

    def bus(self, kind="session"):
        """A private bus; its address is put in the environment of all that
        starts after it."""
        args = ["dbus-daemon", "--nofork", "--print-address"]
        if kind == "session":
            args.append("--session")
        else:
            config = os.path.join(self.folder, "system.conf")
            with open(config, "w") as f:
                f.write(SYSTEM_BUS_CONFIG % os.path.join(self.folder, "system_bus"))
            args.append("--config-file=" + config)
        p = subprocess.Popen(args, env=self.x.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        self.procs.append(p)
        address = p.stdout.readline().strip()
        if not address:
            fail("the %s bus did not start" % kind)
        self.x.env["DBUS_%s_BUS_ADDRESS" % kind.upper()] = address
        return p

    def standin(self, kind):
        """A stand-in service of bus_standins.py, once it owns its name."""
        p = self.start([PYTHON, os.path.join(HERE, "bus_standins.py"), kind], kind + ".log")
        check(until(lambda: self.log(kind + ".log").startswith("ready"), 10),
              "the stand-in %s is on the bus" % kind)
        return p

    def has_owner(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                              "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             env=self.x.env, capture_output=True, text=True, timeout=30)
        return out.stdout.strip().endswith("true")

    def end(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.x.stop()


def ask(desktop, *args):
    """What a daemon's command says, exactly, on one line."""
    out = subprocess.run(list(args), env=desktop.x.env, capture_output=True, text=True,
                         timeout=30)
    return " / ".join(line.strip() for line in (out.stdout + out.stderr).splitlines()
                      if line.strip())


def start_program(desktop, kindrel, **env):
    app = Kindrel(desktop.x, program_folder(kindrel), env=env)
    app.find_window()
    wait_screen(app, "setup dialog", dialog_shown, 15)
    time.sleep(0.5)
    return app


def to_fire(app):
    app.hold("x", 0.3)
    time.sleep(0.5)


def to_dialog(app):
    app.hold("F10", 0.15)
    wait_screen(app, "setup dialog", dialog_shown, 10)


def quit_quietly(app, what):
    start = time.monotonic()
    status = app.quit()
    check(status == 0, "Esc ends it with status 0 (%s, %.2f s)" % (what, time.monotonic() - start))
    check(app.stderr() == "", "nothing printed (%s): %r" % (what, app.stderr()))


# xscreensaver ------------------------------------------------------------


def xscreensaver(desktop):
    with open(os.path.join(desktop.folder, ".xscreensaver"), "w") as f:
        f.write("timeout: 0:01:00\nlock: False\nmode: blank\nsplash: False\n"
                "dpmsEnabled: False\n")
    desktop.start(["xscreensaver", "-no-splash", "-verbose"], "xscreensaver.log")
    check(until(lambda: "XScreenSaver" in saver_time(desktop), 15), "xscreensaver runs")


def stays_off(start, state, on, what):
    """The saver's state every 5 s for its timeout and more from start, never
    on; the last said."""
    while time.monotonic() - start < SAVER_TIMEOUT + 15:
        time.sleep(5)
        said = state()
        check(not on(said), "not %s after %.0f s of fire: %s"
              % (what, time.monotonic() - start, said))
    return said


def saver_time(desktop):
    return ask(desktop, "xscreensaver-command", "-time")


def blanked(said):
    return "blanked" in said and "non-blanked" not in said


def with_helper(desktop):
    """xscreensaver's systemd helper, which starts with xscreensaver where a
    system bus has logind on it, and owns org.freedesktop.ScreenSaver."""
    desktop.bus("system")
    desktop.standin("logind")
    desktop.bus("session")
    xscreensaver(desktop)
    check(until(lambda: desktop.has_owner("org.freedesktop.ScreenSaver"), 15),
          "xscreensaver's helper owns org.freedesktop.ScreenSaver")


def helper_heard(desktop, what, timeout=10):
    return until(lambda: what in desktop.log("xscreensaver.log"), timeout)


def xscreensaver_fire(kindrel, helper):
    """More than its timeout of fire, and xscreensaver has not blanked it."""
    desktop = Desktop()
    try:
        if helper:
            with_helper(desktop)
        else:
            xscreensaver(desktop)
        app = start_program(desktop, kindrel)
        to_fire(app)
        start = time.monotonic()
        if helper:
            check(helper_heard(desktop, 'inhibited by "Kindrel"'),
                  "the helper took Kindrel's inhibit")
        said = stays_off(start, lambda: saver_time(desktop), blanked, "blanked")
        told = desktop.log("xscreensaver.log").count("ClientMessage DEACTIVATE")
        print("-- xscreensaver%s in the fire: %s (DEACTIVATE heard %d times)"
              % (" with its helper" if helper else ", no bus", said, told))
        quit_quietly(app, "after the fire")
        if helper:
            check(helper_heard(desktop, "uninhibited by \"Kindrel\""),
                  "the helper was given the inhibit back at exit")
    finally:
        desktop.end()


def xscreensaver_dialog(kindrel, helper):
    """Some fire, then the setup dialog: xscreensaver blanks within its
    timeout, as nothing holds it any more."""
    desktop = Desktop()
    try:
        if helper:
            with_helper(desktop)
        else:
            xscreensaver(desktop)
        app = start_program(desktop, kindrel)
        to_fire(app)
        time.sleep(25)  # past the first renewal
        check(not blanked(saver_time(desktop)), "not blanked in the fire: %s" % saver_time(desktop))
        to_dialog(app)
        start = time.monotonic()
        if helper:
            check(helper_heard(desktop, "uninhibited by \"Kindrel\""),
                  "the dialog gave the helper its inhibit back")
        # Nothing moves in the dialog: blanked within the timeout of the last
        # word the fire gave it (at most 20 s before the dialog).
        check(until(lambda: blanked(saver_time(desktop)), SAVER_TIMEOUT + 15, 1),
              "blanked %.0f s into the setup dialog" % (time.monotonic() - start))
        print("-- xscreensaver%s in the dialog: %s" % (" with its helper" if helper else
                                                      ", no bus", saver_time(desktop)))
        to_fire(app)
        quit_quietly(app, "after the dialog")
    finally:
        desktop.end()


# The desktops' services --------------------------------------------------


def held_in_fire_only(desktop, kindrel, name, state, held, free, in_fire=None):
    """The daemon's own report (state()) in the fire, in the dialog, in the
    fire again and after the program ended: held() and free() tell them;
    in_fire(app), where given, looks further in the first fire."""
    app = start_program(desktop, kindrel)
    before = state()
    check(free(before), "%s before the fire: %s" % (name, before))
    to_fire(app)
    check(until(lambda: held(state())), "%s in the fire: %s" % (name, state()))
    print("-- %s in the fire: %s" % (name, state()))
    if in_fire:
        in_fire(app)
    to_dialog(app)
    check(until(lambda: free(state())), "%s in the dialog: %s" % (name, state()))
    print("-- %s in the dialog: %s" % (name, state()))
    to_fire(app)
    check(until(lambda: held(state())), "%s in the fire again: %s" % (name, state()))
    quit_quietly(app, name)
    check(until(lambda: free(state())), "%s after the end: %s" % (name, state()))


def mate(kindrel):
    if not shutil.which("mate-screensaver"):
        fail("mate-screensaver is not installed")
    desktop = Desktop()
    try:
        desktop.bus("session")
        desktop.start(["mate-screensaver", "--no-daemon"], "mate.log")
        check(until(lambda: desktop.has_owner("org.mate.ScreenSaver"), 15),
              "mate-screensaver owns org.mate.ScreenSaver")

        def state():
            return ask(desktop, "mate-screensaver-command", "-q")
        held_in_fire_only(desktop, kindrel, "mate-screensaver", state,
                          lambda s: 'inhibited by: / Application="Kindrel"' in s,
                          lambda s: "not inhibited" in s)
    finally:
        desktop.end()


class Message:
    """One message as dbus-monitor prints it: its kind ("method call",
    "method return", "signal", "error"), its header's fields and the plain
    values of its body, in order (strings unquoted, dictionaries flattened)."""

    VALUE = re.compile(r'^(?:variant\s+)?(string|object path|uint32|int32|boolean) "?(.*?)"?$')

    def __init__(self, header):
        self.kind = header.split(" time=")[0]
        self.fields = dict(w.split("=", 1) for w in header.replace(";", "").split() if "=" in w)
        self.values, self.types = [], []

    def add(self, line):
        m = self.VALUE.match(line.strip())
        if m:
            self.types.append(m.group(1))
            self.values.append(m.group(2))

    def __getattr__(self, name):
        return self.__dict__["fields"].get(name)

    def call(self, interface, member):
        return self.kind == "method call" and (self.interface, self.member) == (interface, member)


class BusMonitor:
    """dbus-monitor on the session bus, for the messages of the rules given
    and every answer and error, read back as Messages."""

    def __init__(self, desktop, *rules):
        self.out = os.path.join(desktop.folder, "monitor.log")
        desktop.start(["dbus-monitor", "--session"] + list(rules) +
                      ["type='method_return'", "type='error'"], "monitor.log")
        # Watching once it sees the bus's own answer to a question asked.
        check(until(lambda: desktop.has_owner("org.freedesktop.DBus") and
                    os.path.getsize(self.out) > 0, 10), "dbus-monitor watches the bus")

    def messages(self):
        found = []
        with open(self.out) as f:
            for line in f:
                if line[:1].isspace():
                    if found:
                        found[-1].add(line)
                elif " time=" in line:
                    found.append(Message(line))
        return found

    def answer(self, call, messages):
        """The answer or error to call, or None."""
        for m in messages:
            if (m.kind in ("method return", "error") and m.reply_serial == call.serial and
                    m.destination == call.sender):
                return m
        return None

    def cookies(self, interface, sender):
        """(cookies the inhibits of sender were answered with, cookies it gave
        back)."""
        messages = self.messages()
        taken = []
        for m in messages:
            if m.call(interface, "Inhibit") and m.sender == sender:
                answer = self.answer(m, messages)
                if answer and answer.kind == "method return":
                    taken.append(answer.values[0] if answer.types[:1] == ["uint32"] else None)
        given = [m.values[0] if m.values else None for m in messages
                 if m.call(interface, "UnInhibit") and m.sender == sender]
        return taken, given

    def pairs(self, interface):
        """cookies() of the program, which asks as "Kindrel"."""
        senders = [m.sender for m in self.messages()
                   if m.call(interface, "Inhibit") and m.values[:1] == ["Kindrel"]]
        return self.cookies(interface, senders[0]) if senders else ([], [])


def iconified(kindrel):
    """Iconified under openbox, nobody sees the fire: mate-screensaver is let
    go, and held again when the window comes back."""
    desktop = Desktop()
    try:
        desktop.bus("session")
        desktop.start(["openbox", "--sm-disable"])
        time.sleep(1)
        desktop.start(["mate-screensaver", "--no-daemon"], "mate.log")
        check(until(lambda: desktop.has_owner("org.mate.ScreenSaver"), 15),
              "mate-screensaver owns org.mate.ScreenSaver")

        def state():
            return ask(desktop, "mate-screensaver-command", "-q")
        app = start_program(desktop, kindrel)
        to_fire(app)
        check(until(lambda: "inhibited by" in state()), "in the fire: %s" % state())
        app.xdo("windowminimize", app.window)
        check(until(lambda: "not inhibited" in state()), "iconified: %s" % state())
        print("-- mate-screensaver with the fire iconified: %s" % state())
        app.xdo("windowmap", app.window, check_ok=False)
        app.xdo("windowactivate", app.window, check_ok=False)
        check(until(lambda: "inhibited by" in state()), "shown again: %s" % state())
        quit_quietly(app, "after it was iconified")
    finally:
        desktop.end()


def xfce(kindrel):
    """xfce4-power-manager 4.18 holds the inhibit in the fire; under Xvfb,
    without DPMS or a system bus, it dies on any client's UnInhibit, so the
    release is read on the bus: the UnInhibit carries the Inhibit's cookie."""
    if not shutil.which("xfce4-power-manager"):
        fail("xfce4-power-manager is not installed")
    desktop = Desktop()
    try:
        desktop.bus("session")
        interface = "org.freedesktop.PowerManagement.Inhibit"
        monitor = BusMonitor(desktop, "type='method_call',interface='%s'" % interface)
        # Xfce's own notifications first: xfce4-power-manager 4.20 waits at
        # start for org.freedesktop.Notifications, which another desktop's
        # service file (Plasma's) may take 25 s to refuse.
        notifyd = glob.glob("/usr/lib/*/xfce4/notifyd/xfce4-notifyd")
        check(notifyd, "xfce4-notifyd is installed")
        desktop.start(notifyd[:1], "notifyd.log")
        check(until(lambda: desktop.has_owner("org.freedesktop.Notifications"), 15),
              "xfce4-notifyd owns org.freedesktop.Notifications")
        desktop.start(["xfce4-power-manager", "--no-daemon"], "xfpm.log")
        check(until(lambda: desktop.has_owner("org.freedesktop.PowerManagement"), 15),
              "xfce4-power-manager owns org.freedesktop.PowerManagement")

        def state():
            return ask(desktop, "dbus-send", "--session", "--print-reply=literal",
                       "--dest=org.freedesktop.PowerManagement",
                       "/org/freedesktop/PowerManagement/Inhibit",
                       "org.freedesktop.PowerManagement.Inhibit.HasInhibit")
        app = start_program(desktop, kindrel)
        check(state().endswith("false"), "HasInhibit before the fire: %s" % state())
        to_fire(app)
        check(until(lambda: state().endswith("true")), "HasInhibit in the fire: %s" % state())
        print("-- xfce4-power-manager HasInhibit in the fire: %s" % state())
        to_dialog(app)
        check(until(lambda: monitor.pairs(interface)[1]), "the dialog gave the inhibit back")
        taken, given = monitor.pairs(interface)
        check(len(taken) == 1 and taken == given,
              "given back with its own cookie (answered %s, given back %s)" % (taken, given))
        print("-- xfce4-power-manager HasInhibit in the dialog: %s" % state())
        to_fire(app)
        time.sleep(1)
        quit_quietly(app, "xfce4-power-manager")
    finally:
        desktop.end()


GNOME_SESSION = "/usr/libexec/gnome-session-binary"


def gnome_session(desktop):
    """GNOME's own session manager, with a session of no components, on a
    private system bus with the stand-in logind it asks. Without a systemd
    user manager on the bus it runs the session itself: gnome-session 43 is
    told so with --builtin, which 48 no longer knows (it stops at once on an
    unknown option) and needs no more."""
    if not os.path.exists(GNOME_SESSION):
        fail("gnome-session is not installed")
    desktop.bus("system")
    desktop.standin("logind")
    desktop.bus("session")
    sessions = os.path.join(desktop.folder, "share", "gnome-session", "sessions")
    os.makedirs(sessions)
    os.makedirs(os.path.join(desktop.folder, "autostart"))
    with open(os.path.join(sessions, "kindrel-test.session"), "w") as f:
        f.write("[GNOME Session]\nName=Kindrel test\nRequiredComponents=\n")
    builtin = ["--builtin"] if "--builtin" in ask(desktop, GNOME_SESSION, "--help") else []
    desktop.start([GNOME_SESSION] + builtin + [
        "--disable-acceleration-check", "--session=kindrel-test", "-a",
        os.path.join(desktop.folder, "autostart")], "gnome-session.log",
        XDG_DATA_DIRS=os.path.join(desktop.folder, "share") + ":/usr/share")
    owned = until(lambda: desktop.has_owner("org.gnome.SessionManager"), 15)
    check(owned, "gnome-session owns org.gnome.SessionManager%s"
          % ("" if owned else ", its log: " + desktop.log("gnome-session.log")[-500:]))


def gnome(kindrel):
    desktop = Desktop()
    try:
        gnome_session(desktop)

        def call(path, method, *args):
            interface = "org.gnome.SessionManager" + (".Inhibitor" if "Inhibitor" in path
                                                      else "")
            return ask(desktop, "dbus-send", "--session", "--print-reply=literal",
                       "--dest=org.gnome.SessionManager", path, interface + "." + method,
                       *args)

        def state():
            return call("/org/gnome/SessionManager", "IsInhibited", "uint32:8")

        def inhibitor(app):
            listed = call("/org/gnome/SessionManager", "GetInhibitors")
            paths = re.findall(r"/org/gnome/SessionManager/Inhibitor\d+", listed)
            check(len(paths) == 1, "one inhibitor listed: %s" % listed)
            said = {m: call(paths[0], m) for m in ("GetAppId", "GetFlags", "GetToplevelXid")}
            print("-- gnome-session's inhibitor in the fire: %s" % said)
            check(said["GetAppId"] == "Kindrel" and said["GetFlags"].split()[-1] == "8" and
                  said["GetToplevelXid"].split()[-1] == app.window,
                  "it is Kindrel's, of the idle flag and the window %s" % app.window)
        held_in_fire_only(desktop, kindrel, "gnome-session IsInhibited 8", state,
                          lambda s: s.endswith("true"), lambda s: s.endswith("false"), inhibitor)
    finally:
        desktop.end()


SCREENSAVER = "org.freedesktop.ScreenSaver"


def ksmserver(desktop):
    """KDE's session manager, whose screen locker owns org.freedesktop.ScreenSaver
    and locks the screen after a minute without input."""
    if not shutil.which("ksmserver"):
        fail("ksmserver is not installed")
    os.makedirs(os.path.join(desktop.folder, ".config"))
    with open(os.path.join(desktop.folder, ".config", "kscreenlockerrc"), "w") as f:
        f.write("[Daemon]\nAutolock=true\nTimeout=1\nLockGrace=0\n")
    server = desktop.start(["ksmserver"], "ksmserver.log", QT_QPA_PLATFORM="xcb")
    check(until(lambda: desktop.has_owner(SCREENSAVER), 15),
          "ksmserver's screen locker owns %s" % SCREENSAVER)
    return server


def kde(kindrel, dialog):
    """More than the locker's timeout of fire, and it has not locked; or some
    fire, then the setup dialog, where it locks within its timeout. Either
    way the inhibit is given back with its own cookie."""
    desktop = Desktop()
    try:
        desktop.bus("session")
        monitor = BusMonitor(desktop, "type='method_call',interface='%s'" % SCREENSAVER)
        server = ksmserver(desktop)

        def state():
            return ask(desktop, "dbus-send", "--session", "--print-reply=literal",
                       "--dest=" + SCREENSAVER, "/org/freedesktop/ScreenSaver",
                       SCREENSAVER + ".GetActive")

        def locked(said):
            return said.endswith("true")
        app = start_program(desktop, kindrel)
        to_fire(app)
        start = time.monotonic()
        check(until(lambda: monitor.pairs(SCREENSAVER)[0]),
              "the locker answered the fire's inhibit with a cookie")
        if dialog:
            to_dialog(app)
            start = time.monotonic()
        else:
            print("-- KDE's locker in the fire: GetActive %s"
                  % stays_off(start, state, locked, "locked"))
            quit_quietly(app, "after the fire")
        until(lambda: monitor.pairs(SCREENSAVER)[1])
        taken, given = monitor.pairs(SCREENSAVER)
        check(len(taken) == 1 and taken == given,
              "%s gave it back with its own cookie (answered %s, given back %s)"
              % ("the dialog" if dialog else "the end", taken, given))
        if dialog:
            check(until(lambda: locked(state()), SAVER_TIMEOUT + 15, 1),
                  "locked %.0f s into the setup dialog" % (time.monotonic() - start))
            print("-- KDE's locker in the dialog: GetActive %s" % state())
            # The lock holds the keyboard: the locker goes first.
            server.terminate()
            server.wait(10)
            to_fire(app)
            quit_quietly(app, "after the dialog")
    finally:
        desktop.end()


PORTAL = "/usr/libexec/xdg-desktop-portal"
PORTAL_RULES = ["type='method_call',interface='org.freedesktop.%s'" % i for i in (
    "portal.Inhibit", "impl.portal.Inhibit", "portal.Request", "impl.portal.Request")] + [
    "type='signal',interface='org.freedesktop.portal.Request'"]


def portal_requests(monitor):
    """Each inhibit asked of the portal, as the bus carried it: what was
    asked, the request it was answered with, what the portal asked of its
    backend for that request, the request's response, and who closed it."""
    messages = monitor.messages()
    requests = []
    for asked in (m for m in messages if m.call("org.freedesktop.portal.Inhibit", "Inhibit")):
        answer = monitor.answer(asked, messages)
        handle = answer.values[0] if answer and answer.types[:1] == ["object path"] else None
        on = [m for m in messages if m.path == handle]
        backend = [m for m in messages if m.call("org.freedesktop.impl.portal.Inhibit", "Inhibit")
                   and m.values[:1] == [handle]]
        backend_answer = monitor.answer(backend[0], messages) if backend else None
        requests.append({
            "asked": asked.values[:4],
            "handle": handle,
            "backend": backend[0].destination if backend else None,
            "backend asked": backend[0].values[1:5] if backend else None,
            "backend answered": backend_answer.kind if backend_answer else None,
            "response": [m.values[0] for m in on if m.kind == "signal" and m.member == "Response"],
            "closed by the program": any(m.call("org.freedesktop.portal.Request", "Close") and
                                         m.sender == asked.sender for m in on),
            "backend closed": any(m.call("org.freedesktop.impl.portal.Request", "Close")
                                  for m in on),
        })
    return requests


def portal(kindrel):
    """Debian's own portal, with its GTK backend, which hands an idle inhibit
    on to org.freedesktop.ScreenSaver, there KDE's locker, all watched on the
    bus: the fire's inhibit goes through the portal to the backend and on to
    the locker; the dialog and the end each close their own request, and the
    backend gives the locker its inhibit back. (Where gnome-session runs, the
    backend asks it instead, which refuses a program that is not sandboxed:
    the portal names it with an empty application.)"""
    if not os.path.exists(PORTAL):
        fail("xdg-desktop-portal is not installed")
    desktop = Desktop()
    try:
        desktop.bus("session")
        monitor = BusMonitor(desktop, *PORTAL_RULES,
                             "type='method_call',interface='%s'" % SCREENSAVER)
        desktop.start([PORTAL], "portal.log", XDG_CURRENT_DESKTOP="GNOME")
        check(until(lambda: desktop.has_owner("org.freedesktop.portal.Desktop"), 15),
              "xdg-desktop-portal owns org.freedesktop.portal.Desktop")
        ksmserver(desktop)
        app = start_program(desktop, kindrel, XDG_CURRENT_DESKTOP="GNOME")

        def requests():
            return portal_requests(monitor)

        def at_locker(request):
            """The backend's inhibits at the locker: (answered, given back)."""
            return monitor.cookies(SCREENSAVER, request["backend"])

        def answered(n):
            return len(requests()) == n and requests()[-1]["response"] and \
                len(at_locker(requests()[-1])[0]) == n
        window = "x11:%x" % int(app.window)
        for round, end in enumerate(("the dialog", "the end")):
            to_fire(app)
            check(until(lambda: answered(round + 1), 10),
                  "the fire asked the portal once, and the locker took the backend's inhibit")
            request = requests()[round]
            print("-- the portal in the fire: %s; the backend's inhibits at the locker: %s"
                  % (request, at_locker(request)))
            asked = request["asked"] == [window, "8", "reason", "The fire is burning"]
            check(asked, "for the window %s, the idle flag, with a reason%s"
                  % (window, "" if asked else ": %s" % request["asked"]))
            taken = (request["backend asked"] == ["", window, "8", "reason"] and
                     request["backend answered"] == "method return" and
                     request["response"] == ["0"])
            check(taken, "the backend took it for that window and request, and the portal said so%s"
                  % ("" if taken else ": %s" % request))
            if end == "the dialog":
                to_dialog(app)
            else:
                quit_quietly(app, "with the portal")
            closed = until(lambda: requests()[round]["closed by the program"] and
                           requests()[round]["backend closed"], 10)
            check(closed, "%s closed its request, and the portal closed it in the backend%s"
                  % (end, "" if closed else ": %s" % requests()[round]))
            given = until(lambda: len(at_locker(request)[1]) == round + 1, 10)
            check(given and at_locker(request)[0] == at_locker(request)[1],
                  "the backend gave the locker its inhibit back with its cookie: %s"
                  % (at_locker(request),))
        check(len(requests()) == 2, "two inhibits asked in two fires: %s"
              % [r["handle"] for r in requests()])
    finally:
        desktop.end()


# Services that misbehave ----------------------------------------------------


class FrameLog:
    """The program's frame log, read for the intervals within a stretch of
    time (CLOCK_MONOTONIC, which time.monotonic reads too)."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "frames.log")

    def worst(self, start, end):
        with open(self.path) as f:
            stamps = [int(line) / 1e9 for line in f if line.strip()]
        stamps = [t for t in stamps if start <= t <= end]
        gaps = [b - a for a, b in zip(stamps, stamps[1:])]
        return len(stamps), max(gaps) if gaps else None


def taken_over(desktop):
    """Another service takes the dead one's name in the fire: it is asked at
    once, without waiting for the next fire."""
    desktop.standin("screensaver")
    check(until(lambda: "inhibit 61 Kindrel" in desktop.log("screensaver.log"), 3),
          "a service that comes to the bus in the fire is asked at once: %s"
          % desktop.log("screensaver.log").splitlines()[1:])


def kept_pace(log, stretches):
    """No frame waited for a bus: a call waited for would stop the fire for
    its timeout, a second or more."""
    for start, end in stretches:
        frames, worst = log.worst(start, end)
        check(frames > 50 and worst < 0.25,
              "the fire kept its pace: %d frames, the longest gap %.1f ms"
              % (frames, worst * 1e3))


def misbehaving(kindrel, kind):
    """A fire, a dialog and a fire again, with a service that never answers
    or dies holding the inhibit (and another takes its name): the fire keeps
    its pace, nothing is printed and the program ends at once."""
    desktop = Desktop()
    try:
        desktop.bus("session")
        service = desktop.standin(kind)
        log = FrameLog(desktop.folder)
        app = start_program(desktop, kindrel, KINDREL_FRAME_LOG=log.path)
        stretches = []
        for round in range(2):
            start = time.monotonic()
            to_fire(app)
            time.sleep(4)
            if kind == "die" and round == 0:
                taken_over(desktop)
            stretches.append((start + 1.0, time.monotonic()))
            to_dialog(app)
            time.sleep(0.5)
        if kind == "die":
            check(until(lambda: "uninhibit 61" in desktop.log("screensaver.log"), 5) and
                  "unknown" not in desktop.log("screensaver.log"),
                  "the dialog gave the new service its own inhibit back, not the dead one's: %s"
                  % desktop.log("screensaver.log").splitlines()[1:])
        to_fire(app)
        time.sleep(2)
        stretches.append((time.monotonic() - 1.5, time.monotonic()))
        heard = desktop.log(kind + ".log").splitlines()[1:]
        print("-- the %s stand-in heard: %s" % (kind, heard))
        if kind == "die":
            check(service.poll() is not None, "the service died holding the inhibit")
        else:
            check(sum(line.startswith("inhibit unanswered") for line in heard) == 1,
                  "the service that never answers was asked once, not again")
        quit_quietly(app, "with a service that %ss" % kind)
        kept_pace(log, stretches)
    finally:
        desktop.end()


def bus_gone(kindrel):
    """The session bus itself goes in the fire, holding an inhibit: the fire
    keeps its pace through it, the dialog and the next fire, and nothing is
    printed."""
    desktop = Desktop()
    try:
        bus = desktop.bus("session")
        desktop.standin("screensaver")
        log = FrameLog(desktop.folder)
        app = start_program(desktop, kindrel, KINDREL_FRAME_LOG=log.path)
        start = time.monotonic()
        to_fire(app)
        check(until(lambda: "inhibit 61 Kindrel" in desktop.log("screensaver.log"), 5),
              "the fire took the inhibit")
        bus.kill()
        bus.wait()
        time.sleep(3)
        stretches = [(start + 1.0, time.monotonic())]
        to_dialog(app)
        time.sleep(0.5)
        start = time.monotonic()
        to_fire(app)
        time.sleep(3)
        stretches.append((start + 1.0, time.monotonic()))
        quit_quietly(app, "with the bus gone")
        kept_pace(log, stretches)
    finally:
        desktop.end()


def late_answer(kindrel):
    """An inhibit answered only after the fire has gone into the dialog is
    given back at once, with the cookie the late answer brought."""
    desktop = Desktop()
    try:
        desktop.bus("session")
        desktop.standin("slow")
        app = start_program(desktop, kindrel)
        to_fire(app)
        to_dialog(app)

        def heard():
            return desktop.log("slow.log").splitlines()[1:]
        check(until(lambda: any(line.startswith("uninhibit") for line in heard()), 5),
              "the late inhibit was given back: %s" % heard())
        check(heard() == ["inhibit asked Kindrel", "inhibit 41 answered", "uninhibit 41"],
              "once, with its own cookie: %s" % heard())
        to_fire(app)
        quit_quietly(app, "with a slow service")
    finally:
        desktop.end()


CASES = {
    "xscreensaver_fire": lambda k: xscreensaver_fire(k, False),
    "xscreensaver_dialog": lambda k: xscreensaver_dialog(k, False),
    "xscreensaver_helper_fire": lambda k: xscreensaver_fire(k, True),
    "xscreensaver_helper_dialog": lambda k: xscreensaver_dialog(k, True),
    "mate": mate,
    "iconified": iconified,
    "xfce": xfce,
    "gnome": gnome,
    "kde_fire": lambda k: kde(k, False),
    "kde_dialog": lambda k: kde(k, True),
    "portal": portal,
    "hang": lambda k: misbehaving(k, "hang"),
    "slow": late_answer,
    "die": lambda k: misbehaving(k, "die"),
    "bus_gone": bus_gone,
}


def main():
    kindrel = os.path.abspath(sys.argv[1])
    use_program(kindrel)
    cases = sys.argv[2:] or list(CASES)
    for case in cases:
        print("== %s" % case)
        CASES[case](kindrel)


if __name__ == "__main__":
    main()
