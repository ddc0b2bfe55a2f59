// The vertical retrace of the VGA modes, which the desktop does not report:
// a monotonic clock for the frame loop, and the library timer at the same
// rate for its own vsync, rest and fades while they run, both at the refresh
// of the VGA timing that the mode in use stands in for.
#include "i_clock.h"
#include "i_private.h"
#include <time.h>

// The VGA's 25.175 MHz dot clock scans 800 dots a line, blanking included,
// in one of two vertical timings. The 400-line one has 449 lines a frame,
// 70.086 Hz: mode 13h shows each of its 200 rows twice, 320x400 each once.
// The 480-line one has 525, 59.94 Hz: 320x240 shows each row twice, as mode
// X does, 640x480 each once. 160x120 is the library's tweak of mode 13h
// whose virtual screen is 409 rows high: 65536 bytes of 160 a row, so the
// chained memory of mode 13h. 120 rows do not divide the 400-line timing
// but show four times each in the 480 lines, so it runs on the 480-line
// timing, at 59.94 Hz.
enum { DOT_CLOCK_HZ = 25175000, DOTS_PER_LINE = 800 };
// clang-format off
static const struct { int width, height, lines; } timings[] = {
    // width  height  lines a frame
    {  160,   120,    525 },
    {  320,   200,    449 },
    {  320,   240,    525 },
    {  320,   400,    449 },
    {  640,   480,    525 },
};
// clang-format on
enum { OTHER_LINES = 449 }; // any other size: the 70 Hz of mode 13h

// One frame of so many lines in units of which there are per_second a
// second, rounded.
static long long frame_in(long long per_second, int lines) {
    long long dots = (long long)DOTS_PER_LINE * lines;
    return (per_second * dots + DOT_CLOCK_HZ / 2) / DOT_CLOCK_HZ;
}

static long long frame_ns = frame_in(1000000000LL, OTHER_LINES);
static long frame_timer = (long)frame_in(TIMERS_PER_SECOND, OTHER_LINES);
static bool timer_started = false;

static volatile int timer_ticks;
static void timer_tick() {
    timer_ticks++;
}
END_OF_FUNCTION(timer_tick)

void i_start_timer() {
    LOCK_VARIABLE(timer_ticks);
    LOCK_FUNCTION(timer_tick);
    install_timer();
    install_int_ex(timer_tick, frame_timer);
    timer_started = true;
}

// With no user timer installed the library's timer thread still wakes every
// 27 ms to tick its retrace count, so the whole driver goes and its thread
// parks, not just the tick; install_int (the dialog manager's, the mouse pointer's) starts it
// again on its own when it is next needed.
void i_stop_timer() {
    timer_started = false;
    if (timer_driver) remove_timer();
}

// The dialogs install the timer and leave it for the next: a mode set
// after them would wait on it in its palette's vsync, for nothing.
void i_drop_idle_timer() {
    if (!timer_started && timer_driver) remove_timer();
}

void i_set_refresh(int w, int h) {
    int lines = OTHER_LINES;
    for (const auto &t : timings)
        if (t.width == w && t.height == h) lines = t.lines;
    frame_ns = frame_in(1000000000LL, lines);
    long timer = (long)frame_in(TIMERS_PER_SECOND, lines);
    if (timer != frame_timer && timer_started && timer_driver) install_int_ex(timer_tick, timer);
    frame_timer = timer;
}

// Sleeps to a deadline that advances by one period a frame; after a stall
// the pace starts again from now instead of catching up with a burst.
void i_vsync() {
    static struct timespec next;
    static bool started = false;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!started) { // the first frame goes at once, as after a stall
        next = now;
        started = true;
        return;
    }
    next.tv_nsec += (long)frame_ns;
    while (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        next.tv_sec++;
    }
    if (next.tv_sec < now.tv_sec || (next.tv_sec == now.tv_sec && next.tv_nsec < now.tv_nsec))
        next = now;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
    }
}

long long i_now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}
