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
    long long dx = x < r.x ? r.x - x : x >= r.x + r.w ? x - (r.x + r.w - 1) : 0;
    long long dy = y < r.y ? r.y - y : y >= r.y + r.h ? y - (r.y + r.h - 1) : 0;
    return dx * dx + dy * dy;
}

int i_monitor_at(const IRect *monitors, int count, int x, int y) {
    int best = -1;
    long long best_d = 0;
    for (int i = 0; i < count; i++) {
        long long d = distance2(monitors[i], x, y);
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

static long long overlap(IRect a, IRect b) {
    long long w = (a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w) - (a.x > b.x ? a.x : b.x);
    long long h = (a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h) - (a.y > b.y ? a.y : b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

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

IRect i_centred(IRect area, int w, int h) {
    IRect r = {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
    if (r.x < area.x) r.x = area.x;
    if (r.y < area.y) r.y = area.y;
    return r;
}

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

int i_list_monitors(Display *d, IRect *monitors, int max) {
    int n = randr_monitors(d, monitors, max);
    if (n == 0) n = xinerama_monitors(d, monitors, max);
    if (n == 0) {
        monitors[0] = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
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
