// Watches a window from outside the program with the X DAMAGE extension and
// reports how evenly its frames reach the X server: one update per event,
// updates closer than 3 ms taken as one frame, the intervals' percentiles.
// Usage: damage_watch WINDOW SECONDS   (WINDOW in decimal or 0x hex)
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vector>

static double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: damage_watch WINDOW SECONDS\n");
        return 2;
    }
    Window window = strtoul(argv[1], NULL, 0);
    double seconds = atof(argv[2]);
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
    printf("frames %zu p1 %.2f p50 %.2f p99 %.2f\n", frames.size(), percentile(gaps, 0.01),
           percentile(gaps, 0.50), percentile(gaps, 0.99));
    XCloseDisplay(d);
    return 0;
}
