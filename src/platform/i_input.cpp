// X input without polling. The library's background thread wakes every
// millisecond to read the X connection; it is parked here for good, and a
// thread of ours sleeps on the connection instead, handing each event to
// the library's input handler as it comes. The dialogs sleep until it has.
#include "i_input.h"
#include "i_private.h"
#include <X11/Xlib.h>
#include <allegro.h>
#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// Another thread's Xlib call can read events off the connection into Xlib's
// queue while the input thread sleeps; whoever sees that wakes it through
// the pipe. The safety bound covers a call that nobody checked after.
enum { SAFETY_MS = 1000 };

static int wake_pipe[2] = {-1, -1};
static pthread_t input_thread;
static std::atomic<bool> stopping{false};

// How many times the input thread has handed events to the library; the
// dialogs wait for it to move.
static pthread_mutex_t handled_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t handled_moved = PTHREAD_COND_INITIALIZER;
static unsigned handled;

static void count_handled() {
    pthread_mutex_lock(&handled_lock);
    handled++;
    pthread_cond_broadcast(&handled_moved);
    pthread_mutex_unlock(&handled_lock);
}

// With the X lock held: what is queued or already on the connection goes to
// the library's input handler, after the drawing waiting to be sent. False
// when there was nothing.
static bool handle_waiting() {
    Display *d = _xwin.display;
    if (!d) return false;
    if (XEventsQueued(d, QueuedAfterFlush) <= 0) return false;
    _xwin_handle_input();
    return true;
}

static void *read_input(void *) {
    for (;;) {
        XLOCK();
        bool took = handle_waiting();
        int fd = _xwin.display ? ConnectionNumber(_xwin.display) : -1;
        XUNLOCK();
        if (took) {
            count_handled();
            continue;
        }
        struct pollfd fds[2] = {{wake_pipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
        poll(fds, fd >= 0 ? 2 : 1, SAFETY_MS);
        char drained[64];
        if (fds[0].revents & POLLIN)
            while (read(wake_pipe[0], drained, sizeof drained) > 0) {
            }
        if (stopping) return NULL;
    }
}

void i_input_queued() {
    Display *d = _xwin.display;
    if (d && wake_pipe[1] >= 0 && XEventsQueued(d, QueuedAlready) > 0) {
        char one = 1;
        if (write(wake_pipe[1], &one, 1) < 0) {
            // full: the thread has a wake-up waiting already
        }
    }
}

// First of the library's exit steps, whether at exit or by allegro_exit:
// the steps after wait for its background thread and close the display.
static void stop_reading() {
    stopping = true;
    char one = 1;
    if (write(wake_pipe[1], &one, 1) == 1) pthread_join(input_thread, NULL);
    _unix_bg_man->enable_interrupts();
}

void i_input_start() {
    if (!_xwin.display || wake_pipe[0] >= 0) return;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (pthread_create(&input_thread, NULL, read_input, NULL) != 0) {
        close(wake_pipe[0]);
        close(wake_pipe[1]);
        wake_pipe[0] = wake_pipe[1] = -1;
        return;
    }
    pthread_setname_np(input_thread, "kindrel-input"); // for whoever counts its wake-ups
    // The library's thread runs its handlers only while they are enabled:
    // disabled, it sleeps on a condition instead of waking every millisecond.
    _unix_bg_man->disable_interrupts();
    _add_exit_func(stop_reading, "stop_reading");
}

// What the input thread had handed over when the waiting thread last went
// on: input handed over since, while that thread looked at the last, is new
// to it.
static unsigned looked_at;

void i_wait_input(int ms) {
    XLOCK();
    bool took = handle_waiting();
    XUNLOCK();
    if (took) count_handled();

    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    if (ms < 0 || ms > SAFETY_MS) ms = SAFETY_MS;
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        until.tv_sec++;
    }
    pthread_mutex_lock(&handled_lock);
    while (ms > 0 && handled == looked_at &&
           pthread_cond_clockwait(&handled_moved, &handled_lock, CLOCK_MONOTONIC, &until) !=
               ETIMEDOUT) {
    }
    looked_at = handled;
    pthread_mutex_unlock(&handled_lock);
}
