// The desktops' own services asked to keep the screen on, over the session
// bus, from the screen saver's helper thread. A service is asked only when
// its name has an owner, no answer is ever waited for, and every inhibit
// taken is given back with its own cookie or request handle.
#include "i_saver_parts.h"
#include <dbus/dbus.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <string>

enum Kind { COOKIE, GNOME, PORTAL };

struct Service {
    const char *name, *path, *interface, *inhibit, *release;
    Kind kind;
};

// clang-format off
// Who asks: KDE and xscreensaver's helper, MATE, Xfce, GNOME, the portal.
// COOKIE: Inhibit(app, reason) -> cookie, released by the cookie.
// GNOME: Inhibit(app, XID, reason, 8 = idle) -> cookie, released by the cookie.
// PORTAL: Inhibit("x11:XID", 8 = idle, {reason}) -> a request, released by closing it.
static const Service SERVICES[] = {
    // bus name                           object                                      interface                                  inhibit    release      kind
    {"org.freedesktop.ScreenSaver",     "/org/freedesktop/ScreenSaver",             "org.freedesktop.ScreenSaver",             "Inhibit", "UnInhibit", COOKIE},
    {"org.mate.ScreenSaver",            "/org/mate/ScreenSaver",                    "org.mate.ScreenSaver",                    "Inhibit", "UnInhibit", COOKIE},
    {"org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit", "org.freedesktop.PowerManagement.Inhibit", "Inhibit", "UnInhibit", COOKIE},
    {"org.gnome.SessionManager",        "/org/gnome/SessionManager",                "org.gnome.SessionManager",                "Inhibit", "Uninhibit", GNOME},
    {"org.freedesktop.portal.Desktop",  "/org/freedesktop/portal/desktop",          "org.freedesktop.portal.Inhibit",          "Inhibit", "Close",     PORTAL},
};
// clang-format on
enum { SERVICE_COUNT = sizeof SERVICES / sizeof *SERVICES };

static const char APP[] = "Kindrel", REASON[] = "The fire is burning";
enum { IDLE_FLAG = 8 }; // the inhibit of the session's idleness, GNOME's and the portal's

// IDLE: nothing asked or held. ASKING_OWNER: whether the name has an owner.
// ASKING: the inhibit, not yet answered. HELD: the service holds the screen on.
enum State { IDLE, ASKING_OWNER, ASKING, HELD };

static struct {
    DBusConnection *bus;
    bool wanted;
    unsigned long window;
    struct {
        State state;
        unsigned long round; // the last hold it was asked in
        dbus_uint32_t cookie;
        std::string request; // the portal's
    } held[SERVICE_COUNT];
} bus;

static void ask_inhibit(int i);

// A service that comes to the bus in the fire is asked at once; one that
// leaves has taken its inhibits with it.
static DBusHandlerResult owner_changed(DBusConnection *, DBusMessage *m, void *) {
    const char *name, *old_owner, *new_owner;
    if (!dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameOwnerChanged") ||
        !dbus_message_get_args(m, NULL, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                               DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID))
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    for (int i = 0; i < SERVICE_COUNT; i++) {
        if (strcmp(name, SERVICES[i].name) != 0) continue;
        auto &h = bus.held[i];
        if (*old_owner && h.state == HELD) h.state = IDLE;
        if (*new_owner && bus.wanted && h.state == IDLE) ask_inhibit(i);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

// A private connection to the address: the shared one may be started on
// demand, which prints and spawns when there is no bus. The services' names
// are watched from the start (the matches sent, not waited for).
bool saver_bus_open(const char *address) {
    if (bus.bus) return true;
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *c = dbus_connection_open_private(address, &error);
    if (c && !dbus_bus_register(c, &error)) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        c = NULL;
    }
    dbus_error_free(&error);
    if (!c) return false;
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    dbus_connection_add_filter(c, owner_changed, NULL, NULL);
    for (const Service &s : SERVICES) {
        char rule[200];
        snprintf(rule, sizeof rule,
                 "type='signal',sender='" DBUS_SERVICE_DBUS "',member='NameOwnerChanged',"
                 "arg0='%s'",
                 s.name);
        dbus_bus_add_match(c, rule, NULL);
    }
    bus.bus = c;
    return true;
}

// What the services held went with the connection.
static void drop_bus() {
    dbus_connection_close(bus.bus);
    dbus_connection_unref(bus.bus);
    bus.bus = NULL;
    for (auto &h : bus.held)
        h.state = IDLE;
}

// Sends m, to be answered to done; false when it could not be sent. No
// timeout: a service that never answers keeps one call waiting, and nothing
// else.
static bool send_asking(DBusMessage *m, DBusPendingCallNotifyFunction done, int i) {
    DBusPendingCall *call = NULL;
    bool sent =
        m && dbus_connection_send_with_reply(bus.bus, m, &call, DBUS_TIMEOUT_INFINITE) && call;
    if (m) dbus_message_unref(m);
    if (!sent) return false;
    dbus_pending_call_set_notify(call, done, (void *)(intptr_t)i, NULL);
    dbus_pending_call_unref(call);
    return true;
}

static void release(int i) {
    const Service &s = SERVICES[i];
    auto &h = bus.held[i];
    DBusMessage *m;
    if (s.kind == PORTAL) {
        m = dbus_message_new_method_call(s.name, h.request.c_str(),
                                         "org.freedesktop.portal.Request", s.release);
    } else {
        m = dbus_message_new_method_call(s.name, s.path, s.interface, s.release);
        if (m) dbus_message_append_args(m, DBUS_TYPE_UINT32, &h.cookie, DBUS_TYPE_INVALID);
    }
    if (m) {
        dbus_message_set_no_reply(m, TRUE);
        dbus_message_set_auto_start(m, FALSE);
        dbus_connection_send(bus.bus, m, NULL);
        dbus_message_unref(m);
    }
    h.state = IDLE;
}

// The portal's options: {"reason": <REASON>}.
static void append_reason(DBusMessage *m) {
    DBusMessageIter args, options, entry, value;
    const char *key = "reason", *reason = REASON;
    dbus_message_iter_init_append(m, &args);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, NULL, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value);
    dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &reason);
    dbus_message_iter_close_container(&entry, &value);
    dbus_message_iter_close_container(&options, &entry);
    dbus_message_iter_close_container(&args, &options);
}

static DBusMessage *inhibit_message(const Service &s) {
    DBusMessage *m = dbus_message_new_method_call(s.name, s.path, s.interface, s.inhibit);
    if (!m) return NULL;
    dbus_message_set_auto_start(m, FALSE);
    const char *app = APP, *reason = REASON;
    dbus_uint32_t xid = (dbus_uint32_t)bus.window, flags = IDLE_FLAG;
    if (s.kind == COOKIE) {
        dbus_message_append_args(m, DBUS_TYPE_STRING, &app, DBUS_TYPE_STRING, &reason,
                                 DBUS_TYPE_INVALID);
    } else if (s.kind == GNOME) {
        dbus_message_append_args(m, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32, &xid,
                                 DBUS_TYPE_STRING, &reason, DBUS_TYPE_UINT32, &flags,
                                 DBUS_TYPE_INVALID);
    } else {
        char parent[32];
        snprintf(parent, sizeof parent, "x11:%lx", bus.window);
        const char *p = parent;
        dbus_message_append_args(m, DBUS_TYPE_STRING, &p, DBUS_TYPE_UINT32, &flags,
                                 DBUS_TYPE_INVALID);
        append_reason(m);
    }
    return m;
}

// The inhibit answered: held, and given back at once if the fire has gone
// since it was asked.
static void inhibited(DBusPendingCall *call, void *data) {
    int i = (int)(intptr_t)data;
    auto &h = bus.held[i];
    DBusMessage *reply = dbus_pending_call_steal_reply(call);
    h.state = IDLE;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        const char *request = NULL;
        if (SERVICES[i].kind == PORTAL && dbus_message_get_args(reply, NULL, DBUS_TYPE_OBJECT_PATH,
                                                                &request, DBUS_TYPE_INVALID)) {
            h.request = request;
            h.state = HELD;
        } else if (SERVICES[i].kind != PORTAL &&
                   dbus_message_get_args(reply, NULL, DBUS_TYPE_UINT32, &h.cookie,
                                         DBUS_TYPE_INVALID)) {
            h.state = HELD;
        }
    }
    if (reply) dbus_message_unref(reply);
    if (h.state == HELD && !bus.wanted) release(i);
}

static void ask_inhibit(int i) {
    bus.held[i].state = send_asking(inhibit_message(SERVICES[i]), inhibited, i) ? ASKING : IDLE;
}

static void owner_known(DBusPendingCall *call, void *data) {
    int i = (int)(intptr_t)data;
    DBusMessage *reply = dbus_pending_call_steal_reply(call);
    dbus_bool_t owned = FALSE;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN)
        dbus_message_get_args(reply, NULL, DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID);
    if (reply) dbus_message_unref(reply);
    bus.held[i].state = IDLE;
    if (owned && bus.wanted) ask_inhibit(i);
}

static void ask_owner(int i) {
    DBusMessage *m = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner");
    const char *name = SERVICES[i].name;
    if (m) dbus_message_append_args(m, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    if (send_asking(m, owner_known, i)) bus.held[i].state = ASKING_OWNER;
}

void saver_bus_want(bool held, unsigned long round, unsigned long window) {
    if (!bus.bus) return;
    bus.wanted = held;
    bus.window = window;
    for (int i = 0; i < SERVICE_COUNT; i++) {
        auto &h = bus.held[i];
        if (held && h.state == IDLE && h.round != round) {
            h.round = round;
            ask_owner(i);
        } else if (!held && h.state == HELD) {
            release(i);
        }
    }
    saver_bus_pump();
}

int saver_bus_fd() {
    int fd = -1;
    if (!bus.bus || !dbus_connection_get_unix_fd(bus.bus, &fd)) return -1;
    return fd;
}

bool saver_bus_must_write() {
    return bus.bus && dbus_connection_has_messages_to_send(bus.bus);
}

void saver_bus_pump() {
    if (!bus.bus) return;
    dbus_connection_read_write(bus.bus, 0);
    while (dbus_connection_dispatch(bus.bus) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (!dbus_connection_get_is_connected(bus.bus)) drop_bus();
}

bool saver_bus_quiet() {
    if (!bus.bus) return true;
    for (auto &h : bus.held)
        if (h.state == HELD) return false;
    return !dbus_connection_has_messages_to_send(bus.bus);
}
