// The screen saver held off while the fire moves: the X server's own saver
// suspended, and xscreensaver and the desktops' services on the session bus
// told by a helper thread of their own, so that no frame waits for them. The
// helper sleeps until the frame loop has something for it to say.
#include "i_screen_saver.h"
#include "i_private.h"
#include "i_saver_parts.h"
#include <X11/extensions/scrnsaver.h>
#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// xscreensaver's shortest timeout is a minute: told every 20 s, it is told
// thrice within it.
enum { KEEP_AWAKE_S = 20 };

static struct {
    std::atomic<bool> wanted{false}; // the last wish, as the frame loop knows it
    bool suspended;                  // the X server holds its saver off for us
    int has_extension = -1;          // -1 until asked
    bool at_exit;                    // the release at exit is set up
    struct timespec told;            // when xscreensaver was last told
} saver;

// The helper thread, and what it is to do; the fields under the lock.
static struct {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t quieted = PTHREAD_COND_INITIALIZER;
    bool started;
    int wake[2] = {-1, -1};
    bool wanted;
    unsigned long round;  // counts the holds
    unsigned long window; // the top-level window, for the services that ask
    bool tell;            // xscreensaver is to be told
    bool quiet = true;    // every wish so far carried out, nothing held on the bus
    char *display, *bus_address;
} helper;

static void *help(void *) {
    unsigned long tried = 0; // the last hold a closed bus was tried for
    for (;;) {
        pthread_mutex_lock(&helper.lock);
        bool wanted = helper.wanted, tell = helper.tell;
        unsigned long round = helper.round, window = helper.window;
        helper.tell = false;
        pthread_mutex_unlock(&helper.lock);

        if (tell) saver_xscreensaver_deactivate(helper.display);
        if (helper.bus_address && wanted && tried != round) {
            tried = round;
            saver_bus_open(helper.bus_address);
        }
        saver_bus_want(wanted, round, window);

        pthread_mutex_lock(&helper.lock);
        bool done = wanted == helper.wanted && round == helper.round && !helper.tell;
        helper.quiet = done && saver_bus_quiet();
        pthread_cond_broadcast(&helper.quieted);
        pthread_mutex_unlock(&helper.lock);

        struct pollfd fds[2] = {{helper.wake[0], POLLIN, 0}, {saver_bus_fd(), POLLIN, 0}};
        if (saver_bus_must_write()) fds[1].events |= POLLOUT;
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return NULL;
        char drained[64];
        while (read(helper.wake[0], drained, sizeof drained) > 0) {
        }
        saver_bus_pump();
    }
    return NULL;
}

static bool start_helper() {
    if (helper.started) return true;
    if (pipe2(helper.wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    const char *bus = getenv("DBUS_SESSION_BUS_ADDRESS");
    helper.bus_address = bus && *bus ? strdup(bus) : NULL;
    XLOCK();
    helper.display = _xwin.display ? strdup(DisplayString(_xwin.display)) : NULL;
    XUNLOCK();
    pthread_t thread;
    helper.started = pthread_create(&thread, NULL, help, NULL) == 0;
    if (helper.started) {
        pthread_setname_np(thread, "kindrel-saver");
        pthread_detach(thread);
    } else {
        close(helper.wake[0]);
        close(helper.wake[1]);
    }
    return helper.started;
}

// Hands the helper a new wish, or a word for xscreensaver; never waits but
// for the lock, which the helper holds only to copy the wish.
static void ask_helper(bool wanted, bool tell) {
    pthread_mutex_lock(&helper.lock);
    if (wanted && !start_helper()) {
        pthread_mutex_unlock(&helper.lock);
        return;
    }
    if (!helper.started) {
        pthread_mutex_unlock(&helper.lock);
        return;
    }
    if (wanted && !helper.wanted) helper.round++;
    helper.wanted = wanted;
    helper.tell = helper.tell || tell;
    helper.quiet = false;
    if (wanted) {
        XLOCK();
        helper.window = _xwin.wm_window ? _xwin.wm_window : _xwin.window;
        XUNLOCK();
    }
    pthread_mutex_unlock(&helper.lock);
    char wake = 1;
    if (write(helper.wake[1], &wake, 1) < 0) {
        // the pipe is full: the helper has a wake-up waiting already
    }
}

// At exit the inhibits are given back before the connection goes, given a
// moment: a service that does not watch its clients would keep them. Ways
// out that skip the exit handlers (a quit signal, a lost display) leave it to
// the X server and the services, which drop what a client gone had asked.
static void release_at_exit() {
    i_hold_screen_saver(false);
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 1;
    pthread_mutex_lock(&helper.lock);
    while (helper.started && !helper.quiet &&
           pthread_cond_timedwait(&helper.quieted, &helper.lock, &until) == 0) {
    }
    pthread_mutex_unlock(&helper.lock);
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

// Whether xscreensaver is due to be told again, on a held frame.
static bool time_to_tell() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - saver.told.tv_sec < KEEP_AWAKE_S) return false;
    saver.told = now;
    return true;
}

void i_hold_screen_saver(bool held) {
    if (saver.wanted.exchange(held) == held) {
        if (held && time_to_tell()) ask_helper(true, true);
        return;
    }
    if (held && !saver.at_exit) {
        saver.at_exit = true;
        atexit(release_at_exit); // after the library's: runs before it closes the display
    }
    suspend_x(held);
    if (held) clock_gettime(CLOCK_MONOTONIC, &saver.told);
    ask_helper(held, held);
}
