// Every place and size a program's top-level window (or the frame a window
// manager put it in) had while it was mapped, as the root window's events
// tell it, with when and for how long:
//   window_watch SECONDS NAME
// prints "ready" once it listens, and at the end (after SECONDS, or at
// SIGTERM) a line "shown X Y W H AT_MS FOR_MS WINDOW" for each stretch, from
// its start. A window is the program's when a window of the same X client is
// named NAME (WM_NAME or WM_CLASS, any case); a frame is when one of those is
// inside it when it is mapped. With WINDOW_WATCH_DEBUG set, each event is
// told on standard error as it comes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <map>
#include <set>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <strings.h>
#include <sys/select.h>
#include <time.h>
#include <vector>

static double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static volatile sig_atomic_t stopped;
static void stop(int) {
    stopped = 1;
}

static int ignore_errors(Display *, XErrorEvent *) {
    return 0; // windows go while they are looked at
}

struct TopLevel {
    int x = 0, y = 0, w = 0, h = 0;
    bool viewable = false; // mapped, as the events so far tell
    bool ours = false;
    double since = 0; // when the current stretch began
};

struct Stretch {
    Window top;
    int x, y, w, h;
    double at, length;
};

static const char *name;
static unsigned long client_mask; // the bits of an id within its client's range
static std::set<unsigned long> our_clients;
static std::map<Window, TopLevel> tops;
static std::vector<Stretch> stretches;
static double start;

static bool named(Display *d, Window w) {
    bool match = false;
    char *wm_name = NULL;
    if (XFetchName(d, w, &wm_name) && wm_name) {
        match = strcasecmp(wm_name, name) == 0;
        XFree(wm_name);
    }
    XClassHint kind = {};
    if (XGetClassHint(d, w, &kind)) {
        match = match || (kind.res_name && strcasecmp(kind.res_name, name) == 0) ||
                (kind.res_class && strcasecmp(kind.res_class, name) == 0);
        if (kind.res_name) XFree(kind.res_name);
        if (kind.res_class) XFree(kind.res_class);
    }
    return match;
}

// Whether w or a window inside it is the program's; its windows' client is
// noted on the way.
static bool holds_ours(Display *d, Window w, int depth) {
    unsigned long client = w & ~client_mask;
    if (named(d, w)) our_clients.insert(client);
    bool found = our_clients.count(client) > 0;
    Window root, parent, *children = NULL;
    unsigned n = 0;
    if (depth < 6 && XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; i++)
            found = holds_ours(d, children[i], depth + 1) || found;
        if (children) XFree(children);
    }
    return found;
}

// The stretch of top at its place so far ends now.
static void close_stretch(Window w, TopLevel &t) {
    double at = now_ms();
    if (t.viewable && t.ours)
        stretches.push_back({w, t.x, t.y, t.w, t.h, t.since - start, at - t.since});
    t.since = at;
}

static void watch_tree(Display *d, Window w) {
    XSelectInput(d, w, SubstructureNotifyMask | PropertyChangeMask);
}

static void handle(Display *d, Window root, const XEvent &e) {
    switch (e.type) {
    case CreateNotify:
        watch_tree(d, e.xcreatewindow.window);
        if (e.xcreatewindow.parent == root) {
            TopLevel &t = tops[e.xcreatewindow.window];
            t.x = e.xcreatewindow.x;
            t.y = e.xcreatewindow.y;
            t.w = e.xcreatewindow.width;
            t.h = e.xcreatewindow.height;
        }
        break;
    case ReparentNotify:
        watch_tree(d, e.xreparent.window);
        if (e.xreparent.parent == root) {
            TopLevel &t = tops[e.xreparent.window];
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xreparent.window, &a)) t.w = a.width, t.h = a.height;
            t.x = e.xreparent.x;
            t.y = e.xreparent.y;
        } else if (e.xreparent.event == root) {
            auto it = tops.find(e.xreparent.window);
            if (it != tops.end()) {
                close_stretch(it->first, it->second);
                tops.erase(it);
            }
        }
        break;
    case ConfigureNotify: {
        if (e.xconfigure.event != root) break;
        auto it = tops.find(e.xconfigure.window);
        if (it == tops.end()) break;
        TopLevel &t = it->second;
        if (t.x == e.xconfigure.x && t.y == e.xconfigure.y && t.w == e.xconfigure.width &&
            t.h == e.xconfigure.height)
            break;
        close_stretch(it->first, t);
        t.x = e.xconfigure.x;
        t.y = e.xconfigure.y;
        t.w = e.xconfigure.width;
        t.h = e.xconfigure.height;
        break;
    }
    case MapNotify: {
        if (e.xmap.event != root) break;
        auto it = tops.find(e.xmap.window);
        if (it == tops.end()) break;
        TopLevel &t = it->second;
        t.ours = t.ours || holds_ours(d, e.xmap.window, 0);
        t.viewable = true;
        t.since = now_ms();
        break;
    }
    case UnmapNotify:
    case DestroyNotify: {
        Window w = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
        Window from = e.type == UnmapNotify ? e.xunmap.event : e.xdestroywindow.event;
        if (from != root) break;
        auto it = tops.find(w);
        if (it == tops.end()) break;
        close_stretch(w, it->second);
        it->second.viewable = false;
        if (e.type == DestroyNotify) tops.erase(it);
        break;
    }
    case PropertyNotify: {
        // A frame that was mapped before its client was named (or put in it)
        // becomes the program's from here on.
        for (auto &[w, t] : tops) {
            if (t.viewable && !t.ours && holds_ours(d, w, 0)) {
                t.ours = true;
                t.since = now_ms();
            }
        }
        break;
    }
    }
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: window_watch SECONDS NAME\n");
        return 2;
    }
    double seconds = atof(argv[1]);
    bool debug = getenv("WINDOW_WATCH_DEBUG") != NULL;
    name = argv[2];
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "window_watch: no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    // Every client's ids share the bits above its range, which is as wide as
    // ours: the connection's resource mask (Xlibint.h's name for private4).
    client_mask = ((_XPrivDisplay)d)->private4;
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    Window r, parent, *children = NULL;
    unsigned n = 0;
    if (XQueryTree(d, root, &r, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a)) continue;
            watch_tree(d, children[i]);
            TopLevel &t = tops[children[i]];
            t.x = a.x, t.y = a.y, t.w = a.width, t.h = a.height;
            t.viewable = a.map_state == IsViewable;
            t.ours = t.viewable && holds_ours(d, children[i], 0);
        }
        if (children) XFree(children);
    }
    XSync(d, False);
    start = now_ms();
    for (auto &[w, t] : tops)
        t.since = start;
    printf("ready\n");
    fflush(stdout);
    while (!stopped && now_ms() - start < seconds * 1000) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (debug)
                fprintf(stderr, "%.1f event %d on 0x%lx: 0x%lx %d %d %d %d\n", now_ms() - start,
                        e.type, e.xany.window, e.xmap.window, e.xconfigure.x, e.xconfigure.y,
                        e.xconfigure.width, e.xconfigure.height);
            handle(d, root, e);
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        struct timeval step = {0, 5000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &step);
    }
    for (auto &[w, t] : tops)
        close_stretch(w, t);
    for (const Stretch &s : stretches)
        printf("shown %d %d %d %d %.1f %.1f 0x%lx\n", s.x, s.y, s.w, s.h, s.at, s.length, s.top);
    fflush(stdout);
    // The connection holds the server's replies and the events not read;
    // closing it frees them, which the leak checker of a sanitized build
    // holds us to (a leak there ends the tool before its output is flushed).
    XCloseDisplay(d);
    return 0;
}
