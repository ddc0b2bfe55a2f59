// Which monitor holds a point or a window, the box centred in a monitor,
// and the list of monitors the X server reports: RandR 1.5's monitors
// (which `xrandr --setmonitor` also sets), else Xinerama's screens, else the
// whole X screen.
#include "i_monitor.h"
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

// The squared distance from x, y to the nearest pixel of r.
static long long distance2(IRect r, int x, int y) {
    // The last pixel inside r is r.x + r.w - 1, so with r.x = 0 and r.w = 100 a point at x = 100
    // is 1 away and one at 99 is 0 away. Inside r both terms are 0.
    long long dx = x < r.x ? r.x - x : x >= r.x + r.w ? x - (r.x + r.w - 1) : 0;
    long long dy = y < r.y ? r.y - y : y >= r.y + r.h ? y - (r.y + r.h - 1) : 0;
    return dx * dx + dy * dy;
}

// -1 only for an empty list. A point on no monitor gets the nearest one, and of two equally near
// the earlier in the list wins, as only a smaller distance replaces the best.
int i_monitor_at(const IRect *monitors, int count, int x, int y) {
    int best = -1;
    long long best_d = 0;
    for (int i = 0; i < count; i++) {
        long long d = distance2(monitors[i], x, y);
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// The shared area in pixels. Both sides must be positive before they are multiplied: for
// rectangles apart in both directions two negative sides would give a positive area.
static long long overlap(IRect a, IRect b) {
    long long w = (a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w) - (a.x > b.x ? a.x : b.x);
    long long h = (a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h) - (a.y > b.y ? a.y : b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The monitor with the largest share of r: a window 800 wide at x = 900 over two monitors 1280
// wide has 380 columns on the first and 420 on the second, so the second is taken. If r touches
// none, its centre decides by distance.
int i_monitor_of(const IRect *monitors, int count, IRect r) {
    int best = -1;
    long long most = 0;
    for (int i = 0; i < count; i++) {
        long long o = overlap(monitors[i], r);
        if (o > most) best = i, most = o;
    }
    if (best >= 0) return best;
    return i_monitor_at(monitors, count, r.x + r.w / 2, r.y + r.h / 2);
}

// Works in place: n never passes i, so no entry is overwritten before it is read. A monitor at x =
// -100, 800 wide, becomes one at 0, 700 wide; one wholly off the screen is dropped and the later
// ones move up.
int i_clip_monitors(IRect *monitors, int count, int screen_w, int screen_h) {
    int n = 0;
    for (int i = 0; i < count; i++) {
        IRect m = monitors[i];
        int x0 = m.x > 0 ? m.x : 0, y0 = m.y > 0 ? m.y : 0;
        long long x1 = (long long)m.x + m.w, y1 = (long long)m.y + m.h;
        if (x1 > screen_w) x1 = screen_w;
        if (y1 > screen_h) y1 = screen_h;
        if (x1 > x0 && y1 > y0) monitors[n++] = {x0, y0, (int)(x1 - x0), (int)(y1 - y0)};
    }
    return n;
}

// Unlike i_monitor_of, the fallback is the point the caller gives, not the centre of the old
// rectangle.
int i_monitor_after(const IRect *monitors, int count, IRect was, int px, int py) {
    int best = -1;
    long long most = 0;
    for (int i = 0; i < count; i++) {
        long long o = overlap(monitors[i], was);
        if (o > most) best = i, most = o;
    }
    return best >= 0 ? best : i_monitor_at(monitors, count, px, py);
}

// One shared pixel is enough to leave r where it is. Otherwise it keeps its size and is centred in
// the monitor nearest to px, py; with no monitors it comes back unchanged.
IRect i_back_on_screen(IRect r, const IRect *monitors, int count, int px, int py) {
    for (int i = 0; i < count; i++)
        if (overlap(monitors[i], r) > 0) return r;
    int at = i_monitor_at(monitors, count, px, py);
    return at < 0 ? r : i_centred(monitors[at], r.w, r.h);
}

IRect i_centred(IRect area, int w, int h) {
    IRect r = {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
    // A box larger than the area would start before it: 1280 in 1024 gives -128. It is held at the
    // left and top edges and runs over at the right and bottom instead.
    if (r.x < area.x) r.x = area.x;
    if (r.y < area.y) r.y = area.y;
    return r;
}

// 0 means no answer, on which i_list_monitors turns to Xinerama. Version 1.5 counts as 105 here,
// the first with XRRGetMonitors.
static int randr_monitors(Display *d, IRect *monitors, int max) {
    int event, error, major, minor;
    if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 105)
        return 0;
    int count = 0;
    XRRMonitorInfo *info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (!info) return 0;
    int n = 0;
    for (int i = 0; i < count && n < max; i++)
        if (info[i].width > 0 && info[i].height > 0)
            monitors[n++] = {info[i].x, info[i].y, info[i].width, info[i].height};
    XRRFreeMonitors(info);
    return n;
}

static int xinerama_monitors(Display *d, IRect *monitors, int max) {
    int event, error, count = 0;
    if (!XineramaQueryExtension(d, &event, &error) || !XineramaIsActive(d)) return 0;
    XineramaScreenInfo *info = XineramaQueryScreens(d, &count);
    if (!info) return 0;
    int n = 0;
    for (int i = 0; i < count && n < max; i++)
        if (info[i].width > 0 && info[i].height > 0)
            monitors[n++] = {info[i].x_org, info[i].y_org, info[i].width, info[i].height};
    XFree(info);
    return n;
}

// Returns at least 1, so max must be at least 1 too.
int i_list_monitors(Display *d, IRect *monitors, int max) {
    int screen_w = DisplayWidth(d, DefaultScreen(d)), screen_h = DisplayHeight(d, DefaultScreen(d));
    int n = randr_monitors(d, monitors, max);
    if (n == 0) n = xinerama_monitors(d, monitors, max);
    n = i_clip_monitors(monitors, n, screen_w, screen_h);
    // Tested after the clipping, so a list whose monitors all lie outside the screen also ends as
    // the whole screen.
    if (n == 0) {
        monitors[0] = {0, 0, screen_w, screen_h};
        n = 1;
    }
    return n;
}

int i_xinerama_number(Display *d, IRect r) {
    IRect screens[MAX_MONITORS];
    int n = xinerama_monitors(d, screens, MAX_MONITORS);
    for (int i = 0; i < n; i++)
        if (screens[i] == r) return i;
    return -1;
}

// True when m lies within the area of one active CRTC without filling it: the right half {1720, 0,
// 1720, 1440} of a 3440x1440 output is a part, the full 3440x1440 is not.
bool i_part_of_output(Display *d, IRect m) {
    int event, error, major, minor;
    if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 103)
        return false;
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!res) return false;
    bool part = false;
    for (int i = 0; i < res->ncrtc && !part; i++) {
        XRRCrtcInfo *c = XRRGetCrtcInfo(d, res, res->crtcs[i]);
        if (!c) continue;
        IRect r = {c->x, c->y, (int)c->width, (int)c->height};
        part = c->mode != None && !(r == m) && m.x >= r.x && m.y >= r.y && m.x + m.w <= r.x + r.w &&
               m.y + m.h <= r.y + r.h;
        XRRFreeCrtcInfo(c);
    }
    XRRFreeScreenResources(res);
    return part;
}

static int randr_events = -1; // RandR's first event number, once watched

// A monitor set or deleted (xrandr --setmonitor) sends no RandR event, only
// a ConfigureNotify of the root window: that is watched too.
void i_watch_monitors(Display *d) {
    static bool watched;
    if (watched) return;
    watched = true;
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    // XSelectInput replaces this client's whole mask on the window, so the events already selected
    // on the root are kept by adding to them.
    if (XGetWindowAttributes(d, root, &a))
        XSelectInput(d, root, a.your_event_mask | StructureNotifyMask);
    int error;
    if (!XRRQueryExtension(d, &randr_events, &error)) {
        randr_events = -1;
        return;
    }
    XRRSelectInput(d, root,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool i_monitors_changed(XEvent *e) {
    if (e->type == ConfigureNotify && e->xconfigure.window == DefaultRootWindow(e->xany.display))
        return true;
    if (randr_events < 0) return false;
    if (e->type == randr_events + RRScreenChangeNotify) {
        // Xlib's own record of the screen size changes only through this call; i_list_monitors
        // clips to that size and would otherwise use the old one.
        XRRUpdateConfiguration(e);
        return true;
    }
    // CRTC and output changes both arrive under this one event number, told apart only by a
    // subtype that does not matter here.
    return e->type == randr_events + RRNotify;
}
