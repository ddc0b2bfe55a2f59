// Watches a window from outside the program with the X DAMAGE extension and
// reports how evenly its frames reach the X server: one update per event,
// updates closer than 3 ms taken as one frame, the intervals' percentiles
// and the longest.
// With --first-fire, the time of the first frame from now that shows fire.
// Usage: damage_watch [--first-fire] WINDOW SECONDS   (WINDOW in decimal or 0x hex)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vector>

static double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long long now_ns() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int ignore_errors(Display *, XErrorEvent *) {
    return 0;
}

// The window and the windows inside it, where a program may draw.
static void watch(Display *d, Window w, std::vector<Damage> *damages) {
    damages->push_back(XDamageCreate(d, w, XDamageReportRawRectangles));
    Window root, parent, *children = NULL;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; i++)
        watch(d, children[i], damages);
    if (children) XFree(children);
}

static double percentile(const std::vector<double> &sorted, double p) {
    size_t i = (size_t)(p * (sorted.size() - 1) + 0.5);
    return sorted[i];
}

// Whether the lower half of the window, where the seed rows are, holds a
// colour that is not a grey: the fire's palettes are coloured, while the
// dialogs and the cleared frame are greys and black.
static bool shows_fire(Display *d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.height < 2) return false;
    XImage *img =
        XGetImage(d, w, 0, a.height / 2, a.width, a.height - a.height / 2, AllPlanes, ZPixmap);
    if (!img) return false;
    bool fire = false;
    for (int y = 0; y < img->height && !fire; y++)
        for (int x = 0; x < img->width && !fire; x++) {
            unsigned long p = XGetPixel(img, x, y);
            unsigned r = (p & img->red_mask) >> 16, g = (p & img->green_mask) >> 8,
                     b = p & img->blue_mask;
            fire = r != g || g != b;
        }
    XDestroyImage(img);
    return fire;
}

// Prints "ready" once the window is watched, then the monotonic time in ns
// at which the first frame that shows fire reached the X server: the first
// update of that frame, as the watcher got its event.
static int first_fire(Display *d, Window window, double seconds, int damage_event) {
    printf("ready\n");
    fflush(stdout);
    long long end = now_ns() + (long long)(seconds * 1e9);
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    for (long long t = now_ns(); t < end; t = now_ns()) {
        long long frame = 0;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damage_event && !frame) frame = now_ns();
        }
        if (frame && shows_fire(d, window)) {
            printf("fire %lld\n", frame);
            return 0;
        }
        if (!frame) poll(&fd, 1, (int)((end - t) / 1000000) + 1);
    }
    printf("none\n");
    return 1;
}

int main(int argc, char **argv) {
    bool fire = argc == 4 && !strcmp(argv[1], "--first-fire");
    if (argc != 3 && !fire) {
        fprintf(stderr, "usage: damage_watch [--first-fire] WINDOW SECONDS\n");
        return 2;
    }
    Window window = strtoul(argv[argc - 2], NULL, 0);
    double seconds = atof(argv[argc - 1]);
    Display *d = XOpenDisplay(NULL);
    int event_base, error_base;
    if (!d || !XDamageQueryExtension(d, &event_base, &error_base)) {
        fprintf(stderr, "damage_watch: no X display with the DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors); // a window may go while it is watched
    std::vector<Damage> damages;
    watch(d, window, &damages);
    XSync(d, False);
    if (fire) return first_fire(d, window, seconds, event_base + XDamageNotify);

    enum { SAME_FRAME_MS = 3 };
    std::vector<double> frames;
    double end = now_ms() + seconds * 1e3, last = -1e9;
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    for (double t = now_ms(); t < end; t = now_ms()) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != event_base + XDamageNotify) continue;
            double at = now_ms();
            if (at - last >= SAME_FRAME_MS) frames.push_back(at);
            last = at;
        }
        poll(&fd, 1, (int)(end - t) + 1);
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); i++)
        gaps.push_back(frames[i] - frames[i - 1]);
    if (gaps.size() < 2) {
        printf("frames %zu\n", frames.size());
        return 0;
    }
    std::sort(gaps.begin(), gaps.end());
    printf("frames %zu p1 %.2f p50 %.2f p99 %.2f max %.2f\n", frames.size(), percentile(gaps, 0.01),
           percentile(gaps, 0.50), percentile(gaps, 0.99), gaps.back());
    XCloseDisplay(d);
    return 0;
}
