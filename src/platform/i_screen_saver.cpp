// The screen saver held off while the fire moves: the X screen-saver
// extension's suspend, and org.freedesktop.ScreenSaver's inhibit when there is
// a session bus, asked by a thread of its own so that no frame waits for it.
// Both end with the program's connections, on every way out.
#include "i_screen_saver.h"
#include "i_private.h"
#include <X11/extensions/scrnsaver.h>
#include <atomic>
#include <dbus/dbus.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static struct {
    std::atomic<bool> wanted{false}; // the last wish, as the frame loop knows it
    bool suspended;                  // the X server holds its saver off for us
    int has_extension = -1;          // -1 until asked
    bool at_exit;                    // the release at exit is set up
} saver;

// The thread that speaks to the session bus, and what it is to do.
static struct {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    bool started, wanted, idle = true;
    pthread_t thread;
    DBusConnection *bus;
    bool bus_failed;
    dbus_uint32_t cookie;
    bool inhibited;
} session;

enum { BUS_TIMEOUT_MS = 1000 };
static const char SERVICE[] = "org.freedesktop.ScreenSaver";
static const char PATH[] = "/org/freedesktop/ScreenSaver";

// A private connection to the address in the environment: the shared one
// may be started on demand, which prints and spawns when there is no bus.
static DBusConnection *connect_bus(const char *address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *c = dbus_connection_open_private(address, &error);
    if (c && !dbus_bus_register(c, &error)) {
        dbus_connection_close(c);
        dbus_connection_unref(c);
        c = NULL;
    }
    dbus_error_free(&error);
    if (c) dbus_connection_set_exit_on_disconnect(c, FALSE);
    return c;
}

// Inhibit, answered with a cookie, or UnInhibit of that cookie; errors (no
// such service) are nobody's business but ours.
static void call_bus(bool inhibit) {
    DBusMessage *m =
        dbus_message_new_method_call(SERVICE, PATH, SERVICE, inhibit ? "Inhibit" : "UnInhibit");
    if (!m) return;
    if (inhibit) {
        const char *app = "Kindrel", *reason = "The fire is burning";
        dbus_message_append_args(m, DBUS_TYPE_STRING, &app, DBUS_TYPE_STRING, &reason,
                                 DBUS_TYPE_INVALID);
    } else {
        dbus_message_append_args(m, DBUS_TYPE_UINT32, &session.cookie, DBUS_TYPE_INVALID);
    }
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply =
        dbus_connection_send_with_reply_and_block(session.bus, m, BUS_TIMEOUT_MS, &error);
    dbus_message_unref(m);
    if (inhibit && reply &&
        dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &session.cookie, DBUS_TYPE_INVALID))
        session.inhibited = true;
    if (!inhibit) session.inhibited = false;
    if (reply) dbus_message_unref(reply);
    dbus_error_free(&error);
}

static void *speak_to_bus(void *address) {
    pthread_mutex_lock(&session.lock);
    for (;;) {
        while (session.wanted == session.inhibited || session.bus_failed) {
            session.idle = true;
            pthread_cond_broadcast(&session.changed);
            pthread_cond_wait(&session.changed, &session.lock);
        }
        session.idle = false;
        bool inhibit = session.wanted;
        pthread_mutex_unlock(&session.lock);
        if (!session.bus) session.bus = connect_bus((const char *)address);
        if (session.bus) call_bus(inhibit);
        pthread_mutex_lock(&session.lock);
        // Asked and not answered: the wish is taken as met, not asked again.
        if (!session.bus) session.bus_failed = true;
        if (session.bus && inhibit && !session.inhibited) session.bus_failed = true;
    }
    return NULL;
}

static void wish_bus(bool wanted) {
    const char *address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return;
    pthread_mutex_lock(&session.lock);
    if (!session.started && wanted) {
        static char *kept;
        kept = strdup(address);
        session.started = kept && pthread_create(&session.thread, NULL, speak_to_bus, kept) == 0;
        if (session.started) {
            pthread_setname_np(session.thread, "kindrel-bus");
            pthread_detach(session.thread);
        }
    }
    session.wanted = wanted;
    pthread_cond_broadcast(&session.changed);
    pthread_mutex_unlock(&session.lock);
}

// At exit the inhibit is taken back before the connection goes, given a
// moment: a service that does not watch its clients would keep it. Ways out
// that skip the exit handlers (a quit signal, a lost display) leave it to
// the X server and the service, which drop what a client gone had asked.
static void release_at_exit() {
    i_hold_screen_saver(false);
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 1;
    pthread_mutex_lock(&session.lock);
    while (session.started && !session.idle &&
           pthread_cond_timedwait(&session.changed, &session.lock, &until) == 0) {
    }
    pthread_mutex_unlock(&session.lock);
}

static void suspend_x(bool on) {
    XLOCK();
    Display *d = _xwin.display;
    // Suspend came with version 1.1: to an older server it would be a
    // request refused, which ends the program.
    if (d && saver.has_extension < 0) {
        int event, error, major = 0, minor = 0;
        saver.has_extension = XScreenSaverQueryExtension(d, &event, &error) &&
                              XScreenSaverQueryVersion(d, &major, &minor) &&
                              major * 100 + minor >= 101;
    }
    if (d && saver.has_extension > 0 && saver.suspended != on) {
        XScreenSaverSuspend(d, on);
        XFlush(d);
        saver.suspended = on;
    }
    XUNLOCK();
}

void i_hold_screen_saver(bool held) {
    if (saver.wanted.exchange(held) == held) return;
    if (held && !saver.at_exit) {
        saver.at_exit = true;
        atexit(release_at_exit); // after the library's: runs before it closes the display
    }
    suspend_x(held);
    wish_bus(held);
}
