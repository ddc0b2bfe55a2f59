// The monitors of the X screen and where the window belongs among them:
// which monitor holds a point or a window, and a box centred in one. The
// arithmetic is plain; i_list_monitors asks the X server.
#ifndef KINDREL_I_MONITOR_H
#define KINDREL_I_MONITOR_H

struct IRect {
    int x, y, w, h;
};

inline bool operator==(const IRect &a, const IRect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The monitor that holds point x, y; a point on none (a gap between
// monitors of different sizes) goes to the nearest. -1 when count is 0.
int i_monitor_at(const IRect *monitors, int count, int x, int y);

// The monitor that shows the most of r; when it is on none, the monitor
// nearest its centre. -1 when count is 0.
int i_monitor_of(const IRect *monitors, int count, IRect r);

// A w by h box centred in area; a box larger than the area starts at its
// top-left corner, so that the window's own top-left stays on the monitor.
IRect i_centred(IRect area, int w, int h);

enum { MAX_MONITORS = 16 };

struct _XDisplay;
// The monitors of the display's default screen, from RandR 1.5, else from
// Xinerama, else the whole screen as one: their count, at least 1.
int i_list_monitors(_XDisplay *d, IRect *monitors, int max);

// The number of the Xinerama screen that is r, as a window manager numbers
// monitors for full screen; -1 when none is.
int i_xinerama_number(_XDisplay *d, IRect r);

#endif
