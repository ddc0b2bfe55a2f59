// The floor under any program that shows a frame a retrace on X: it only
// sleeps to a deadline that advances by one period a frame and sends one
// small X write a frame (a 1x1 fill in a window of its own, flushed), so its
// CPU a frame is what no present can go below. Usage: floor [HZ] (70 by
// default); it runs until killed. SIGUSR1 moves its deadlines by a random
// part of a period, so that a measure can meet it at every phase.
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static volatile sig_atomic_t shift;

static void on_usr1(int) {
    shift = 1;
}

int main(int argc, char **argv) {
    double hz = argc > 1 ? atof(argv[1]) : 70.0;
    Display *d = XOpenDisplay(NULL);
    if (!d || hz <= 0) {
        fprintf(stderr, "floor: %s\n", d ? "the rate must be above 0" : "cannot open the display");
        return 1;
    }
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, 16, 16, 0, 0, BlackPixel(d, s));
    XStoreName(d, w, "kindrel-floor");
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, NULL);
    XSync(d, False);
    const long period_ns = (long)(1e9 / hz + 0.5);
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    srand((unsigned)next.tv_nsec);
    signal(SIGUSR1, on_usr1);
    for (unsigned long k = 0;; k++) {
        next.tv_nsec += period_ns;
        if (shift) {
            shift = 0;
            next.tv_nsec += (long)(period_ns * (rand() / (RAND_MAX + 1.0)));
        }
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec++;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
        }
        XSetForeground(d, gc, k & 1 ? WhitePixel(d, s) : BlackPixel(d, s));
        XFillRectangle(d, w, gc, 0, 0, 1, 1);
        XFlush(d);
    }
}
