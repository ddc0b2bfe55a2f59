// The 70 Hz vertical retrace of the VGA modes, which the desktop does not
// report: a monotonic clock for the frame loop, and the library timer at the
// same rate for its own vsync, rest and fades.
#include "i_system.h"
#include <allegro.h>
#include <time.h>

enum { RETRACE_HZ = 70 }; // the 200- and 400-line VGA modes
static const long RETRACE_NS = 1000000000L / RETRACE_HZ;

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
