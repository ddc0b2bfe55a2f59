// What the desktop tests ask of the X server beyond xdotool and xprop:
//   desktop_tool saver        the screen saver's state: "off", "on" or "disabled"
//   desktop_tool ping WINDOW  a _NET_WM_PING sent as a window manager would;
//                             prints the milliseconds to the answer, or "none"
//                             after 2 s
//   desktop_tool watch WINDOW SECONDS
//                             each map of the window with where it was mapped
//                             (x y width height on the screen), a line each,
//                             as the events tell it, not as a later look finds it
//   desktop_tool inhibitor SECONDS
//                             a screen-saver service on the session bus that
//                             prints each Inhibit (with its cookie), UnInhibit,
//                             and the end of a client that held an inhibit
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dbus/dbus.h>
#include <set>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/select.h>
#include <time.h>

// Each mode is one function that main picks by the first argument, and it reports on standard
// output in words a test script can compare. The modes that run for a given time flush after each
// event, so that a script reading through a pipe sees a line when it happens and not at the end.
// The X modes share the one connection that main opens and closes. The bus mode is chosen before
// that, and so runs without a display. All waits end by the monotonic clock read here, in
// milliseconds, which a change of the system's date does not move.
static double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Without the extension nothing is printed and the status is 1, so that a server that cannot tell
// is not taken for a saver that is off.
static int saver(Display *d) {
    int event, error;
    if (!XScreenSaverQueryExtension(d, &event, &error)) return 1;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(d, DefaultRootWindow(d), info);
    printf("%s\n", info->state == ScreenSaverOn    ? "on"
                   : info->state == ScreenSaverOff ? "off"
                                                   : "disabled");
    XFree(info);
    return 0;
}

// A client answers a ping by sending the same message on to the root window. The root's events are
// therefore selected before the ping goes out, or a quick answer could be missed.
static int ping(Display *d, Window w) {
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom net_ping = XInternAtom(d, "_NET_WM_PING", False);
    // Sent as the ping's timestamp and looked for in the answer, so that an answer to a ping with
    // another timestamp, such as a running window manager's own, is not counted.
    const long stamp = 424242;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)net_ping;
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = (long)w;
    double start = now_ms();
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected.
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    while (now_ms() - start < 2000) {
        // The queue is emptied before select: events Xlib has already read no longer make the
        // socket readable, and select would sleep on them.
        while (XPending(d)) {
            XEvent r;
            XNextEvent(d, &r);
            if (r.type == ClientMessage && r.xclient.message_type == protocols &&
                (Atom)r.xclient.data.l[0] == net_ping && r.xclient.data.l[1] == stamp &&
                (Window)r.xclient.data.l[2] == w && r.xclient.window == root) {
                printf("%.1f\n", now_ms() - start);
                return 0;
            }
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        // At most 20 ms of sleep, so that the time limit is checked even when nothing arrives. Set
        // anew each round, as select may change both the set and the time.
        struct timeval step = {0, 20000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &step);
    }
    printf("none\n");
    return 0;
}

// Without a window manager a top-level window's ConfigureNotify gives its
// place on the screen; under one, the manager's own (synthetic) ones do.
static int watch(Display *d, Window w, double seconds) {
    // Selected before the first look, so that a map that comes in between is queued and still
    // reported after the "start" line.
    XSelectInput(d, w, StructureNotifyMask);
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    Window child;
    int x = 0, y = 0, width = a.width, height = a.height;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame; this asks for the place on the screen.
    XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
    printf("start %d %d %d %d\n", x, y, width, height);
    fflush(stdout);
    double start = now_ms();
    while (now_ms() - start < seconds * 1000) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ConfigureNotify) {
                Window parent = 0, root, *children = NULL;
                unsigned n = 0;
                if (XQueryTree(d, w, &root, &parent, &children, &n) && children) XFree(children);
                // Inside a frame a real event's position is relative to that frame, so only its
                // size is taken. With 100 80 known, a real event of 640x400 at 4 24 prints
                // "configure 100 80 640 400".
                if (e.xconfigure.send_event || parent == root) {
                    x = e.xconfigure.x;
                    y = e.xconfigure.y;
                }
                width = e.xconfigure.width;
                height = e.xconfigure.height;
                printf("configure %d %d %d %d\n", x, y, width, height);
            } else if (e.type == MapNotify) {
                // A MapNotify carries no geometry, so this is the last one known from the start or
                // a ConfigureNotify.
                printf("map %d %d %d %d\n", x, y, width, height);
            } else if (e.type == UnmapNotify) {
                printf("unmap\n");
            }
            fflush(stdout);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        struct timeval step = {0, 20000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &step);
    }
    return 0;
}

// A null cookie makes an empty reply, as UnInhibit returns nothing. The call stays the caller's to
// release; only the reply's own reference is dropped here, once the connection has taken its own.
static void answer(DBusConnection *c, DBusMessage *call, dbus_uint32_t *cookie) {
    DBusMessage *reply = dbus_message_new_method_return(call);
    if (cookie) dbus_message_append_args(reply, DBUS_TYPE_UINT32, cookie, DBUS_TYPE_INVALID);
    dbus_connection_send(c, reply, NULL);
    dbus_message_unref(reply);
}

static int inhibitor(double seconds) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *c = dbus_bus_get(DBUS_BUS_SESSION, &error);
    // Not queued for the name: where another service already owns it, the request fails at once
    // instead of waiting behind that service and seeing no calls.
    if (!c || dbus_bus_request_name(c, "org.freedesktop.ScreenSaver", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                    &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        fprintf(stderr, "desktop_tool: no screen-saver name on the bus\n");
        return 1;
    }
    // The bus sends broadcast signals only to connections with a matching rule; without it a
    // client's end would go unnoticed.
    dbus_bus_add_match(
        c, "type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged'", NULL);
    printf("ready\n");
    fflush(stdout);
    std::set<std::string> holders; // the clients with an inhibit
    dbus_uint32_t next = 41;
    double start = now_ms();
    while (now_ms() - start < seconds * 1000) {
        // Waits up to 50 ms for traffic, which keeps the time limit checked, and also writes out
        // replies still queued.
        dbus_connection_read_write(c, 50);
        while (DBusMessage *m = dbus_connection_pop_message(c)) {
            const char *sender = dbus_message_get_sender(m);
            if (dbus_message_is_method_call(m, "org.freedesktop.ScreenSaver", "Inhibit")) {
                const char *app = "", *reason = "";
                dbus_message_get_args(m, NULL, DBUS_TYPE_STRING, &app, DBUS_TYPE_STRING, &reason,
                                      DBUS_TYPE_INVALID);
                // Raised before use: the first inhibit gets 42, the next 43.
                dbus_uint32_t cookie = ++next;
                answer(c, m, &cookie);
                holders.insert(sender ? sender : "");
                printf("inhibit %u %s: %s\n", cookie, app, reason);
            } else if (dbus_message_is_method_call(m, "org.freedesktop.ScreenSaver", "UnInhibit")) {
                dbus_uint32_t cookie = 0;
                dbus_message_get_args(m, NULL, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
                answer(c, m, NULL);
                holders.erase(sender ? sender : "");
                printf("uninhibit %u\n", cookie);
            } else if (dbus_message_is_signal(m, "org.freedesktop.DBus", "NameOwnerChanged")) {
                const char *name = "", *old_owner = "", *new_owner = "";
                dbus_message_get_args(m, NULL, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                      &old_owner, DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID);
                // An empty new owner means the name has left the bus. Holders are kept by the
                // sender's unique name, so erase finds only a client that had not let go; others
                // leave without a line.
                if (!*new_owner && holders.erase(name)) printf("gone holding\n");
            }
            fflush(stdout);
            // Only after the printing, as the strings read from the message point into it.
            dbus_message_unref(m);
        }
    }
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 3 && !strcmp(argv[1], "inhibitor")) return inhibitor(atof(argv[2]));
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "desktop_tool: no display\n");
        return 2;
    }
    // Stays 2 when the arguments fit no mode. Window ids are read in the base their prefix gives,
    // so 0x1400003 and 20971523 name the same window.
    int status = 2;
    if (argc == 2 && !strcmp(argv[1], "saver"))
        status = saver(d);
    else if (argc == 3 && !strcmp(argv[1], "ping"))
        status = ping(d, (Window)strtoul(argv[2], NULL, 0));
    else if (argc == 4 && !strcmp(argv[1], "watch"))
        status = watch(d, (Window)strtoul(argv[2], NULL, 0), atof(argv[3]));
    else
        fprintf(
            stderr,
            "usage: desktop_tool saver | ping WINDOW | watch WINDOW SECONDS | inhibitor SECONDS\n");
    XCloseDisplay(d);
    return status;
}
