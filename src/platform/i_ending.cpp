// The ways out that skip the exit handlers (the quit signals, a lost display)
// and the window's close button: the terminal left as it was, a half-written
// file taken back and a file being rewritten in place waited for.
#include "i_ending.h"
#include "i_console.h"
#include <allegro.h>
#include <atomic>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// What the threads and signal handlers tell one another, each lock-free, so
// safe in a signal handler.
static struct {
    std::atomic<bool> quit_requested{false}; // by the window's close button
    // A half-written file to remove at an ending, or NULL.
    std::atomic<const char *> half_written{NULL};
    // The thread that rewrites a file in place and holds the quit signals and
    // the lost display's end off until it is whole; 0 for none.
    std::atomic<pid_t> holder{0};
    std::atomic<bool> ending{false}; // an end at once has begun
} state;
static_assert(std::atomic<const char *>::is_always_lock_free &&
                  std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the ending's flags are read in signal handlers");

static void close_button() {
    state.quit_requested = true;
    simulate_keypress((KEY_ESC << 8) | 27);
}
END_OF_FUNCTION(close_button)

void i_install_close_button() {
    set_close_button_callback(close_button);
}

bool i_quit_requested() {
    return state.quit_requested;
}

void i_remove_on_signal(const char *path) {
    state.half_written = path;
}

static const int quit_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : quit_signals)
        sigaddset(&set, sig);
    return set;
}

// The holder blocks the quit signals, so they reach another thread, which
// waits here for the rewrite to finish or fail, however long it takes: a cut
// would leave the new picture's head on the old one's tail. SIGKILL still ends
// the program at once.
static void wait_for_rewrite() {
    struct timespec step = {0, 2000000};
    while (state.holder && state.holder != gettid())
        nanosleep(&step, NULL);
}

void i_hold_ending() {
    sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, NULL);
    state.holder = gettid();
}

// A signal that came meanwhile and found no other thread is taken here, as
// the mask opens.
void i_release_ending() {
    state.holder = 0;
    sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, NULL);
}

// The terminal as it was, and no half-written file: what any way out that
// skips the exit handlers owes the user. Safe in a signal handler.
static void leave_things_as_they_were() {
    wait_for_rewrite();
    i_console_restore();
    if (const char *path = state.half_written) unlink(path);
}

// Only the first of several threads that fail at once does the ending; the
// others wait for it, so that the line is written once and the status is 1.
void i_end_at_once(const char *line) {
    if (state.ending.exchange(true))
        for (;;)
            pause();
    leave_things_as_they_were();
    if (write(STDERR_FILENO, line, strlen(line)) < 0 || write(STDERR_FILENO, "\n", 1) < 0) {
    }
    _exit(1);
}

// Then the default action of the signal; the window goes with the process.
static void quit_signal(int sig) {
    leave_things_as_they_were();
    signal(sig, SIG_DFL);
    raise(sig);
}

void i_install_quit_handlers() {
    for (int sig : quit_signals) {
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = quit_signal;
        sigaction(sig, &sa, NULL);
    }
}
