// The standard streams and the text console before the library starts, through
// termios: the usage screen printed and one key read in the terminal's raw modes,
// which are put back after the key, after a stop and at any ending.
#include "i_console.h"
#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

// The terminal's modes before a key read set its raw ones, while it waits.
static struct {
    struct termios modes;
    std::atomic<bool> saved{false};
} before_key;

// Each closed descriptor is the lowest free one when its turn comes, so
// /dev/null opens on it. From the background, a write to a terminal set to
// "stty tostop" would stop the program (SIGTTOU), even its last line before
// it ends; ignored, every write is let through. The terminal's modes are set
// only from the foreground, so nothing else goes through for it.
void i_open_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) close(null_fd);
    }
    signal(SIGTTOU, SIG_IGN);
}

void i_console_clear() {
    if (isatty(STDOUT_FILENO)) i_console_print("\033[2J\033[H");
}

// The terminal is Kindrel's to read only while Kindrel's process group is its
// foreground: not after & or bg, when the modes are the foreground job's and a
// read would stop Kindrel, nor when it is not Kindrel's controlling terminal at
// all (started with setsid), when another program, a shell, reads it.
static bool in_foreground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void i_console_print(const char *text) {
    fputs(text, stdout);
    fflush(stdout);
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
    tcgetattr(STDIN_FILENO, &before_key.modes);
    before_key.saved = true;
    raw = before_key.modes;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    while (in_foreground()) {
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
    if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &before_key.modes);
    before_key.saved = false;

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
    if (in_foreground()) raw_key();
}

void i_console_restore() {
    if (before_key.saved && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &before_key.modes);
}
