// The standard streams and the text console before the library starts,
// through termios, and the ways out that skip the exit handlers (the quit
// signals, a lost display), which leave the terminal as it was, take back a
// half-written file and wait for a file being rewritten in place.
#include "i_system.h"
#include <allegro.h>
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

void i_console_print(const char *text) {
    fputs(text, stdout);
    fflush(stdout);
}

// A function key sends several bytes: the rest are read and dropped so that
// they do not reach the shell afterwards.
void i_console_getkey() {
    unsigned char c;
    if (!isatty(STDIN_FILENO)) {
        if (read(STDIN_FILENO, &c, 1) < 0) {
        }
        return;
    }
    struct termios raw;
    tcgetattr(STDIN_FILENO, &saved_termios);
    termios_saved = 1;
    raw = saved_termios;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (read(STDIN_FILENO, &c, 1) == 1) {
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        while (read(STDIN_FILENO, &c, 1) == 1) {
        }
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    termios_saved = 0;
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
