// Allegro on X11 standing in for a VGA PC: the DOS drivers refuse under X, so
// a window (or a full-screen window) takes their place; a clock gives the
// 70 Hz retrace; termios gives the console key.
#include "i_system.h"
#include <X11/Xlib.h>
#include <allegro.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#ifndef GFX_VESA1
#define GFX_VESA1 AL_ID('V', 'B', 'E', '1')
#endif

enum { RETRACE_HZ = 70 }; // the 200- and 400-line VGA modes
static const long RETRACE_NS = 1000000000L / RETRACE_HZ;

static volatile sig_atomic_t quit_requested = 0;

static void close_button() {
    quit_requested = 1;
    simulate_keypress((KEY_ESC << 8) | 27);
}
END_OF_FUNCTION(close_button)

const char *i_display_problem() {
    static char why[160];
    const char *name = getenv("DISPLAY");
    if (!name || !*name) return "no X display to open (DISPLAY is not set)";
    Display *display = XOpenDisplay(name);
    if (!display) {
        snprintf(why, sizeof why, "cannot open the X display '%.100s'", name);
        return why;
    }
    XCloseDisplay(display);
    return NULL;
}

// The library's background thread, which it starts here, wakes every
// millisecond to see whether 10 ms have passed and X input is due: a timer
// slack of 10 ms, which the thread inherits, lets the kernel fold those
// wakeups into one per input poll. The caller's own slack is restored at
// once, so the frame clock and the library timer started later stay exact.
int i_install_library() {
#ifdef __linux__
    int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 10000000UL, 0, 0, 0);
#endif
    int result = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
#ifdef __linux__
    if (slack > 0) prctl(PR_SET_TIMERSLACK, (unsigned long)slack, 0, 0, 0);
#endif
    return result;
}

// What the last i_present put on the screen, row after row of shown_w
// bytes; shown_w 0 when unknown.
static unsigned char *shown;
static size_t shown_room;
static int shown_w, shown_h;
static BITMAP *shown_screen;

// A new mode starts from an unknown screen; room for a whole one is made
// here, so that presenting a frame never allocates.
static void forget_presented(size_t room) {
    shown_w = shown_h = 0;
    if (room > shown_room) {
        free(shown);
        shown = (unsigned char *)malloc(room);
        shown_room = shown ? room : 0;
    }
}

int i_set_gfx_mode(int driver, int w, int h) {
    static const int stand_ins[] = {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT_FULLSCREEN};
    set_color_depth(8);
    set_window_title("Kindrel");
    int result = set_gfx_mode(driver, w, h, 0, 0);
    for (int i = 0; result != 0 && i < 2; i++)
        result = set_gfx_mode(stand_ins[i], w, h, 0, 0);
    if (result == 0) set_close_button_callback(close_button);
    forget_presented(result == 0 ? SCREEN_W * SCREEN_H : 0);
    return result;
}

static bool row_shown(const unsigned char *row, int y) {
    return memcmp(row, shown + (size_t)y * shown_w, shown_w) == 0;
}

// The library converts every pixel it is given to the X visual, so only the
// band of rows that differ from the last frame is given; the cooled rows
// above the flames are left as they are.
void i_present(BITMAP *src, int w, int h) {
    ASSERT(src && bitmap_color_depth(src) == 8);
    if (w > src->w) w = src->w;
    if (w > SCREEN_W) w = SCREEN_W;
    if (h > src->h) h = src->h;
    if (h > SCREEN_H) h = SCREEN_H;
    if (w <= 0 || h <= 0) return;
    bool known = shown && shown_screen == screen && shown_w == w && shown_h == h;
    int top = 0, bottom = h - 1;
    if (known) {
        while (top < h && row_shown(src->line[top], top))
            top++;
        if (top == h) return;
        while (row_shown(src->line[bottom], bottom))
            bottom--;
    }
    blit(src, screen, 0, top, 0, top, w, bottom - top + 1);
    if ((size_t)w * h > shown_room) return;
    shown_screen = screen;
    shown_w = w;
    shown_h = h;
    for (int y = top; y <= bottom; y++)
        memcpy(shown + (size_t)y * w, src->line[y], w);
}

static volatile int timer_ticks;
static void timer_tick() {
    timer_ticks++;
}
END_OF_FUNCTION(timer_tick)

void i_start_timer() {
    LOCK_VARIABLE(timer_ticks);
    LOCK_FUNCTION(timer_tick);
    install_int_ex(timer_tick, BPS_TO_TIMER(RETRACE_HZ));
}

// Sleeps to a deadline that advances by one period a frame; after a stall
// the pace starts again from now instead of catching up with a burst.
void i_vsync() {
    static struct timespec next;
    static bool started = false;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!started) {
        next = now;
        started = true;
    }
    next.tv_nsec += RETRACE_NS;
    if (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        next.tv_sec++;
    }
    if (next.tv_sec < now.tv_sec || (next.tv_sec == now.tv_sec && next.tv_nsec < now.tv_nsec))
        next = now;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
    }
}

static struct termios saved_termios;
static volatile sig_atomic_t termios_saved = 0;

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

// The terminal as it was, then the default action of the signal; the window
// goes with the process.
static const char *volatile half_written = NULL;

void i_remove_on_signal(const char *path) {
    half_written = path;
}

static void quit_signal(int sig) {
    if (termios_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    if (const char *path = half_written) unlink(path);
    signal(sig, SIG_DFL);
    raise(sig);
}

void i_install_quit_handlers() {
    static const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : signals) {
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = quit_signal;
        sigaction(sig, &sa, NULL);
    }
}

bool i_quit_requested() {
    return quit_requested != 0;
}
