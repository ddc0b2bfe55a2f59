// The standard streams and the text console before the library starts,
// through termios, and the ways out that skip the exit handlers (the quit
// signals, a lost display), which leave the terminal as it was, take back a
// half-written file and wait for a file being rewritten in place.
#include "i_console.h"
#include "i_ending.h"
#include <allegro.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static struct termios saved_termios;
static volatile sig_atomic_t termios_saved = 0;

// Each closed descriptor is the lowest free one when its turn comes, so
// /dev/null opens on it.
void i_open_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) close(null_fd);
    }
}

void i_console_clear() {
    if (isatty(STDOUT_FILENO)) i_console_print("\033[2J\033[H");
}

// The terminal belongs to another process group: Kindrel was started with &
// or sent on with bg. Its modes are the foreground job's, and a read from it
// would stop Kindrel. A terminal that is not Kindrel's own has no such group.
static bool in_background() {
    pid_t group = tcgetpgrp(STDIN_FILENO);
    return group != -1 && group != getpgrp();
}

static void block_sigttou(sigset_t *old) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, old);
}

// From the background a write to a terminal set to "stty tostop" would stop
// the process; with SIGTTOU blocked it is let through.
void i_console_print(const char *text) {
    sigset_t old;
    block_sigttou(&old);
    fputs(text, stdout);
    fflush(stdout);
    sigprocmask(SIG_SETMASK, &old, NULL);
}

// Its only work is to make a read that waits return EINTR after a stop.
static void wake_on_continue(int) {}

// Waits in the terminal's raw modes for one key. Ctrl-Z stops the process and
// the shell puts its own modes back: after fg the raw modes are set again,
// after bg the key is no longer waited for, as when started in the background.
static void raw_key() {
    struct sigaction wake, ignore, old_cont, old_ttin;
    memset(&wake, 0, sizeof wake);
    wake.sa_handler = wake_on_continue; // no SA_RESTART
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN; // a read from the background fails instead of stopping
    sigaction(SIGCONT, &wake, &old_cont);
    sigaction(SIGTTIN, &ignore, &old_ttin);

    unsigned char c;
    struct termios raw;
    tcgetattr(STDIN_FILENO, &saved_termios);
    termios_saved = 1;
    raw = saved_termios;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    while (!in_background()) {
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1) {
            // A function key sends several bytes: the rest are read and
            // dropped so that they do not reach the shell afterwards.
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 1;
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            while (read(STDIN_FILENO, &c, 1) == 1) {
            }
        }
        if (n >= 0 || errno != EINTR) break;
    }
    if (!in_background()) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    termios_saved = 0;

    sigaction(SIGTTIN, &old_ttin, NULL);
    sigaction(SIGCONT, &old_cont, NULL);
}

// Not in the foreground, the terminal is left alone: no modes, no key.
void i_console_getkey() {
    if (!isatty(STDIN_FILENO)) {
        unsigned char c;
        if (read(STDIN_FILENO, &c, 1) < 0) {
        }
        return;
    }
    if (in_background()) return;
    // Blocked, SIGTTOU cannot stop the process if a bg comes between a look
    // at the foreground and the setting of the modes.
    sigset_t old;
    block_sigttou(&old);
    raw_key();
    sigprocmask(SIG_SETMASK, &old, NULL);
}

// The terminal as it was, and no half-written file: what any way out that
// skips the exit handlers owes the user. Safe in a signal handler.
static const char *volatile half_written = NULL;

void i_remove_on_signal(const char *path) {
    half_written = path;
}

// A file being rewritten in place, by the thread that holds the quit signals
// and the lost display's end off until it is whole; 0 for none.
static volatile pid_t holder = 0;
static const int quit_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : quit_signals)
        sigaddset(&set, sig);
    return set;
}

// The holder blocks the quit signals, so they reach another thread, which
// waits here for the rewrite to finish: 5 s at most, as it takes milliseconds
// and a stuck disk must not keep the program from ending.
static void wait_for_rewrite() {
    struct timespec step = {0, 2000000};
    for (int i = 0; i < 2500 && holder && holder != gettid(); i++)
        nanosleep(&step, NULL);
}

void i_hold_ending() {
    sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, NULL);
    holder = gettid();
}

// A signal that came meanwhile and found no other thread is taken here, as
// the mask opens.
void i_release_ending() {
    holder = 0;
    sigset_t set = quit_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, NULL);
}

static void leave_things_as_they_were() {
    wait_for_rewrite();
    if (termios_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    if (const char *path = half_written) unlink(path);
}

// Only the first of several threads that fail at once does the ending; the
// others wait for it, so that the line is written once and the status is 1.
void i_end_at_once(const char *line) {
    static volatile sig_atomic_t ending = 0;
    if (__atomic_exchange_n(&ending, 1, __ATOMIC_SEQ_CST))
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
