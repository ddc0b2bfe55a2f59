// The floor under any program that shows a frame a retrace on X: it only
// sleeps to a deadline that advances by one period a frame and sends one
// small X write a frame (a 1x1 fill in a window of its own, flushed), so its
// CPU a frame is what no present can go below. Usage: floor [HZ] [picture]
// (70 Hz by default); it runs until killed. SIGUSR1 moves its deadlines by a
// random part of a period, so that a measure can meet it at every phase.
//
// With "picture" it is the floor of a full-screen fire on the library
// instead: Xlib made thread-safe, as the library makes it, and its one write
// a frame the composite that a 640x480 FX1 frame sends, 64 of 480 rows of a
// picture scaled to 4:3 on the screen (into a pixmap, which no window over
// it can spare the X server). What a fire costs above this floor is its own.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static volatile sig_atomic_t shift;

static void on_usr1(int) {
    shift = 1;
}

// The fire's picture and where it goes: the mode's cells, scaled to the
// screen's height, and the rows that a 640x480 FX1 frame changes.
enum { CELLS_W = 640, CELLS_H = 480, ROWS_SENT = 64 };

struct FirePicture {
    Picture cells, screen;
    int top;        // of the rows sent, in the box
    int x, y, w, h; // the rows sent, on the screen
};

static FirePicture make_picture(Display *d, int s, Window w) {
    int sw = DisplayWidth(d, s), sh = DisplayHeight(d, s);
    int bw = sh * 4 / 3 <= sw ? sh * 4 / 3 : sw, bh = bw * 3 / 4;
    XRenderPictFormat *format = XRenderFindVisualFormat(d, DefaultVisual(d, s));
    Pixmap cells = XCreatePixmap(d, w, CELLS_W, CELLS_H, DefaultDepth(d, s));
    Pixmap screen = XCreatePixmap(d, w, sw, sh, DefaultDepth(d, s));
    FirePicture p;
    p.cells = XRenderCreatePicture(d, cells, format, 0, NULL);
    p.screen = XRenderCreatePicture(d, screen, format, 0, NULL);
    XRenderColor flame = {0xffff, 0x8000, 0x2000, 0xffff};
    XRenderFillRectangle(d, PictOpSrc, p.cells, &flame, 0, 0, CELLS_W, CELLS_H);
    XTransform t = {{{XDoubleToFixed((double)CELLS_W / bw), 0, 0},
                     {0, XDoubleToFixed((double)CELLS_H / bh), 0},
                     {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(d, p.cells, &t);
    XRenderSetPictureFilter(d, p.cells, FilterNearest, NULL, 0);
    p.w = bw;
    p.h = bh * ROWS_SENT / CELLS_H;
    p.top = bh - p.h;
    p.x = (sw - bw) / 2;
    p.y = (sh - bh) / 2 + p.top;
    return p;
}

int main(int argc, char **argv) {
    double hz = argc > 1 ? atof(argv[1]) : 70.0;
    bool picture = argc > 2 && strcmp(argv[2], "picture") == 0;
    if (picture) XInitThreads();
    Display *d = XOpenDisplay(NULL);
    if (!d || hz <= 0 || (argc > 2 && !picture)) {
        fprintf(stderr, "floor: %s\n",
                !d ? "cannot open the display" : "usage: floor [HZ] [picture], HZ above 0");
        return 1;
    }
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, 16, 16, 0, 0, BlackPixel(d, s));
    XStoreName(d, w, picture ? "kindrel-floor-picture" : "kindrel-floor");
    XMapWindow(d, w);
    GC gc = XCreateGC(d, w, 0, NULL);
    FirePicture p = {};
    if (picture) p = make_picture(d, s, w);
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
        if (picture) {
            XRenderComposite(d, PictOpSrc, p.cells, None, p.screen, 0, p.top, 0, 0, p.x, p.y, p.w,
                             p.h);
        } else {
            XSetForeground(d, gc, k & 1 ? WhitePixel(d, s) : BlackPixel(d, s));
            XFillRectangle(d, w, gc, 0, 0, 1, 1);
        }
        XFlush(d);
    }
}
