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

// The monitors as far as they are on a screen of screen_w by screen_h: each
// clipped to it, those wholly outside left out (a monitor a smaller screen
// no longer reaches). Their new count, which may be 0.
int i_clip_monitors(IRect *monitors, int count, int screen_w, int screen_h);

// After the monitors changed, the one for a window that was at was: the one
// it overlaps most, else the one that holds point px, py (the pointer's).
// -1 when count is 0.
int i_monitor_after(const IRect *monitors, int count, IRect was, int px, int py);

// Where a window at r goes after the monitors changed: where it is when any
// of it is on a monitor, else centred on the one that holds px, py.
IRect i_back_on_screen(IRect r, const IRect *monitors, int count, int px, int py);

enum { MAX_MONITORS = 16 };

struct _XDisplay;
union _XEvent;

// RandR's screen, monitor and output changes sent to the display's
// connection; once is enough.
void i_watch_monitors(_XDisplay *d);

// Whether e is one of those changes; the display's size of the screen is
// brought up to date with it.
bool i_monitors_changed(union _XEvent *e);

// The monitors of the display's default screen, from RandR 1.5, else from
// Xinerama, else the whole screen as one, clipped to the screen: their
// count, at least 1.
int i_list_monitors(_XDisplay *d, IRect *monitors, int max);

// Whether r is a part of one output's picture, not all of it: a monitor
// that `xrandr --setmonitor` made of part of an output.
bool i_part_of_output(_XDisplay *d, IRect r);

// The number of the Xinerama screen that is r, as a window manager numbers
// monitors for full screen; -1 when none is.
int i_xinerama_number(_XDisplay *d, IRect r);

#endif
