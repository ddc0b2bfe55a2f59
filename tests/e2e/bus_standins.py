"""Small stand-ins for the bus services a desktop runs, for the screen-saver
tests; each prints "ready" once it owns its name, then a line for each thing
it is asked:
  logind        org.freedesktop.login1 on the system bus: the sleep inhibit
                that xscreensaver's systemd helper needs to start
  screensaver   org.freedesktop.ScreenSaver, which takes any inhibit
  hang          org.freedesktop.ScreenSaver, which never answers an Inhibit
  slow          org.freedesktop.ScreenSaver, which answers each Inhibit 2 s late
  die           org.freedesktop.ScreenSaver, which answers one Inhibit and
                dies a moment later, holding it
Each also prints "gone holding N" when a client that held N inhibits leaves
the bus without giving them back."""

import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


def say(*words):
    print(*words, flush=True)


class Holders:
    """The inhibits held, by the client that holds them, and the line for a
    client that leaves holding some."""

    def __init__(self, bus):
        self.bus = bus
        self.held = {}  # cookie -> sender
        bus.add_signal_receiver(self.changed, "NameOwnerChanged", "org.freedesktop.DBus")

    def add(self, cookie, sender):
        self.held[cookie] = sender

    def remove(self, cookie):
        return self.held.pop(cookie, None) is not None

    def changed(self, name, old, new):
        if name.startswith(":") and not new:
            left = [c for c, s in self.held.items() if s == name]
            for c in left:
                del self.held[c]
            if left:
                say("gone holding", len(left))


class Logind(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss",
                         out_signature="h")
    def Inhibit(self, what, who, why, mode):
        say("sleep inhibit", who)
        self.kept = os.pipe()
        return dbus.types.UnixFd(self.kept[0])


class ScreenSaver(dbus.service.Object):
    """org.freedesktop.ScreenSaver that takes any inhibit."""

    def __init__(self, bus, path, holders):
        super().__init__(bus, path)
        self.holders, self.next = holders, 60

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u",
                         sender_keyword="sender")
    def Inhibit(self, app, reason, sender=None):
        self.next += 1
        self.holders.add(self.next, sender)
        say("inhibit %d %s: %s" % (self.next, app, reason))
        return self.next

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        known = self.holders.remove(cookie)
        say("uninhibit %d%s" % (cookie, "" if known else " unknown"))

    @dbus.service.method("org.freedesktop.ScreenSaver", out_signature="b")
    def GetActive(self):
        return False


class Silent(dbus.service.Object):
    """org.freedesktop.ScreenSaver that takes every Inhibit and answers none."""

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u",
                         async_callbacks=("answer", "error"))
    def Inhibit(self, app, reason, answer, error):
        say("inhibit unanswered", app)
        self.kept = getattr(self, "kept", []) + [(answer, error)]

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        say("uninhibit", cookie)


class Slow(dbus.service.Object):
    """org.freedesktop.ScreenSaver that answers each Inhibit 2 s late."""

    count = 0

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u",
                         async_callbacks=("answer", "error"))
    def Inhibit(self, app, reason, answer, error):
        self.count += 1
        cookie = 40 + self.count
        say("inhibit asked", app)

        def late():
            say("inhibit %d answered" % cookie)
            answer(cookie)
        GLib.timeout_add(2000, late)

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        say("uninhibit %d" % cookie)


class Dying(dbus.service.Object):
    """org.freedesktop.ScreenSaver that dies a moment after its first inhibit."""

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, app, reason):
        say("inhibit 7", app, "and dying")
        GLib.timeout_add(500, lambda: os._exit(0))
        return 7


def main():
    kind = sys.argv[1]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus() if kind == "logind" else dbus.SessionBus()
    holders = Holders(bus)
    keep = []
    if kind == "logind":
        name = "org.freedesktop.login1"
        keep.append(Logind(bus, "/org/freedesktop/login1"))
    elif kind == "screensaver":
        name = "org.freedesktop.ScreenSaver"
        keep.append(ScreenSaver(bus, "/org/freedesktop/ScreenSaver", holders))
    else:
        name = "org.freedesktop.ScreenSaver"
        kinds = {"hang": Silent, "slow": Slow, "die": Dying}
        keep.append(kinds[kind](bus, "/org/freedesktop/ScreenSaver"))
    keep.append(dbus.service.BusName(name, bus, do_not_queue=True))
    say("ready")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
