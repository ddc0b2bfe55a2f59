// Where the window goes: full screen on one monitor (through the window
// manager's _NET_WM_STATE_FULLSCREEN on a window placed there, or covering it,
// by itself on a monitor that is only part of an output), else at the place
// the user gave it, which holds through Alt+Enter and every mode set; the
// first window is centred on the monitor.
#include "i_monitor.h"
#include "i_window_parts.h"
#include <X11/Xatom.h>

static struct {
    bool full_screen = true; // the user's choice, for the rest of the run
    int has_wm = -1;         // a window manager runs; -1 until asked
    bool placed;             // the window has a place of its own
    int x, y, w, h;          // that place
    bool windowed_now;       // the window is shown at its place, not full screen
    int asked_w, asked_h;    // the size it was last given here
    bool shown;              // the window is where it was put here, not where a map put it
    bool on_monitor;         // the monitor below is known
    IRect monitor;           // the monitor the window is on
    bool framed;             // the window manager's frame was asked for, for a window
    bool own_full_screen;    // full screen is placed here, not by the manager
    bool lifted;             // above the manager's panels, asked here
} place;

static bool window_manager_runs(Display *d) {
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    return found;
}

void check_window_manager() {
    if (place.has_wm < 0) place.has_wm = window_manager_runs(_xwin.display);
}

bool window_manager_present() {
    return place.has_wm > 0;
}

// Where the window is on the screen, when it is shown.
static bool frame_on_screen(Display *d, IRect *r) {
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(d, adopted_window.frame, &a) || a.map_state != IsViewable)
        return false;
    XTranslateCoordinates(d, adopted_window.frame, a.root, 0, 0, &r->x, &r->y, &child);
    r->w = a.width;
    r->h = a.height;
    return true;
}

// The monitor that shows most of r.
static IRect monitor_of(Display *d, IRect r) {
    IRect monitors[MAX_MONITORS];
    int n = i_list_monitors(d, monitors, MAX_MONITORS);
    return monitors[i_monitor_of(monitors, n, r)];
}

// The monitor is the one that shows most of the window, full screen or not.
// The size is taken only when it is not the one given here, so that a
// window grown to a larger mode's minimum does not keep that size in the
// smaller modes.
void remember_place() {
    Display *d = _xwin.display;
    IRect r;
    if (!adopted_window.adopted || !place.shown || !frame_on_screen(d, &r)) return;
    place.monitor = monitor_of(d, r);
    place.on_monitor = true;
    if (!place.windowed_now) return;
    place.x = r.x;
    place.y = r.y;
    if (r.w != place.asked_w || r.h != place.asked_h) {
        place.w = r.w;
        place.h = r.h;
    }
}

void forget_windowed() {
    place.windowed_now = false;
    place.shown = false;
}

static bool pointer_at(Display *d, int *x, int *y) {
    Window root, child;
    int wx, wy;
    unsigned mask;
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, x, y, &wx, &wy, &mask);
}

// Managers disagree about a monitor that is only part of an output (icewm 3.7
// covers the whole output): full screen there is placed here.
static void choose_full_screen(Display *d, IRect m) {
    place.own_full_screen = place.has_wm > 0 && i_part_of_output(d, m);
}

// The monitor the window was last on, as the monitors are now; at first the
// one with the pointer.
static IRect current_monitor(Display *d) {
    IRect monitors[MAX_MONITORS];
    int n = i_list_monitors(d, monitors, MAX_MONITORS);
    int at = 0, x, y;
    if (place.on_monitor)
        at = i_monitor_of(monitors, n, place.monitor);
    else if (pointer_at(d, &x, &y))
        at = i_monitor_at(monitors, n, x, y);
    place.monitor = monitors[at];
    place.on_monitor = true;
    choose_full_screen(d, place.monitor);
    return place.monitor;
}

// The window's own place, never smaller than the mode; the first is
// centred on monitor m.
static IRect windowed_place(IRect m, int cells_w, int cells_h) {
    if (!place.placed) {
        i_window_size(cells_w, cells_h, m.w * 4 / 5, m.h * 4 / 5, &place.w, &place.h);
        IRect r = i_centred(m, place.w, place.h);
        place.x = r.x;
        place.y = r.y;
        place.placed = true;
    }
    IRect r = {place.x, place.y, place.w, place.h};
    if (r.w < cells_w) r.w = cells_w;
    if (r.h < cells_h) r.h = cells_h;
    return r;
}

// The window as it will show, before the window manager (or the X server)
// is asked to map it: at its place and size, with the hints and the state
// that a window manager takes in as it maps it.
void place_before_map(Display *d, int cells_w, int cells_h) {
    check_window_manager();
    IRect m = current_monitor(d);
    IRect r = place.full_screen ? m : windowed_place(m, cells_w, cells_h);
    Window frame = _xwin.wm_window;
    XMoveResizeWindow(d, frame, r.x, r.y, r.w, r.h);
    if (_xwin.window != frame) XResizeWindow(d, _xwin.window, r.w, r.h);
    // Full screen has no frame, but a manager that frames the window first
    // (fluxbox) would move a statically placed one up by its title bar.
    set_size_hints(d, frame, cells_w, cells_h,
                   place.full_screen ? NorthWestGravity : StaticGravity);
    set_state_before_map(d, frame, place.full_screen, place.own_full_screen);
    place.lifted = place.full_screen && place.own_full_screen;
    int number = i_xinerama_number(d, m);
    if (place.full_screen && number >= 0) {
        long monitors[4] = {number, number, number, number};
        XChangeProperty(d, frame, XInternAtom(d, "_NET_WM_FULLSCREEN_MONITORS", False), XA_CARDINAL,
                        32, PropModeReplace, (const unsigned char *)monitors, 4);
    }
}

// A client message about the window to the window manager, the root's.
static void ask_window_manager(Display *d, const char *what, long l0, long l1, long l2, long l3,
                               long l4) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = adopted_window.frame;
    e.xclient.message_type = XInternAtom(d, what, False);
    e.xclient.format = 32;
    long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; i++)
        e.xclient.data.l[i] = data[i];
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
}

// Some managers (xfwm4) take the monitor of full screen from this alone, not
// from where the window is.
static void ask_full_screen_monitor(Display *d, IRect m) {
    int number = i_xinerama_number(d, m);
    if (number >= 0)
        ask_window_manager(d, "_NET_WM_FULLSCREEN_MONITORS", number, number, number, number, 1);
}

// Above the manager's panels, as full screen is, or back among the windows:
// _NET_WM_STATE_ABOVE, and the older layer hint for managers whose panels sit
// above that (icewm).
static void lift(Display *d, bool lifted) {
    long above = (long)XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    ask_window_manager(d, "_NET_WM_STATE", lifted ? 1 : 0, above, 0, 1, 0);
    ask_window_manager(d, "_WIN_LAYER", lifted ? ABOVE_PANELS_LAYER : NORMAL_LAYER, 0, 0, 0, 0);
    place.lifted = lifted;
}

// Full screen made here: the window out of the manager's full screen, without
// a frame, over monitor m.
static void cover_monitor(Display *d, IRect m) {
    AdoptedWindow &aw = adopted_window;
    set_framed(d, aw.frame, false);
    place.framed = false;
    long fullscreen = (long)XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    ask_window_manager(d, "_NET_WM_STATE", 0, fullscreen, 0, 1, 0);
    lift(d, true);
    XMoveResizeWindow(d, aw.frame, m.x, m.y, m.w, m.h);
    XRaiseWindow(d, aw.frame);
}

// Under a window manager the size arrives with the ConfigureNotify that
// follows.
static void put_window() {
    AdoptedWindow &aw = adopted_window;
    Display *d = _xwin.display;
    IRect m = current_monitor(d);
    IRect r = place.full_screen ? m : windowed_place(m, aw.cells_w, aw.cells_h);
    int x = r.x, y = r.y, ww = r.w, wh = r.h;
    place.windowed_now = !place.full_screen;
    place.shown = true;
    set_bypass_compositor(place.full_screen);
    if (!place.full_screen) {
        place.asked_w = ww;
        place.asked_h = wh;
    }
    if (place.has_wm && place.full_screen && place.own_full_screen) {
        cover_monitor(d, m);
        return;
    }
    if (place.has_wm) {
        // The window manager makes it full screen on the monitor it is on.
        // A lift left on under the manager's full screen is harmless, and
        // taken off it would drop the window below icewm's panel.
        if (!place.full_screen && place.lifted) lift(d, false);
        if (!place.full_screen && !place.framed) {
            set_framed(d, aw.frame, true);
            place.framed = true;
        }
        IRect now;
        if (place.full_screen && (!frame_on_screen(d, &now) || !(monitor_of(d, now) == m))) {
            IRect c = i_centred(m, aw.width, aw.height);
            XMoveWindow(d, aw.frame, c.x, c.y);
        }
        long add = place.full_screen ? 1 : 0, from_application = 1;
        ask_window_manager(d, "_NET_WM_STATE", add,
                           (long)XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False), 0,
                           from_application, 0);
        if (place.full_screen) ask_full_screen_monitor(d, m);
        if (!place.full_screen) XMoveResizeWindow(d, aw.frame, x, y, ww, wh);
        return;
    }
    // Without a window manager the window takes the size at once.
    XMoveResizeWindow(d, aw.frame, x, y, ww, wh);
    XResizeWindow(d, aw.window, ww, wh);
    XRaiseWindow(d, aw.frame);
    aw.width = ww;
    aw.height = wh;
    fit_picture();
}

// Managers that keep a full-screen window where it is, on a monitor gone or
// off the screen (openbox), move it as a window: out of full screen, moved
// onto monitor m, and back.
static void move_full_screen(Display *d, IRect m) {
    const AdoptedWindow &aw = adopted_window;
    long fullscreen = (long)XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    ask_window_manager(d, "_NET_WM_STATE", 0, fullscreen, 0, 1, 0);
    IRect c = i_centred(m, aw.width < m.w ? aw.width : m.w, aw.height < m.h ? aw.height : m.h);
    XMoveResizeWindow(d, aw.frame, c.x, c.y, c.w, c.h);
    ask_window_manager(d, "_NET_WM_STATE", 1, fullscreen, 0, 1, 0);
    ask_full_screen_monitor(d, m);
}

void place_window() {
    remember_place();
    put_window();
}

// Full screen covers its monitor as it is now: the one it overlaps most,
// else the pointer's; a window wholly off every monitor comes back, centred
// on the pointer's.
void refit_to_monitors() {
    Display *d = _xwin.display;
    if (!adopted_window.adopted || !place.shown) return;
    IRect monitors[MAX_MONITORS];
    int n = i_list_monitors(d, monitors, MAX_MONITORS);
    int px = 0, py = 0;
    pointer_at(d, &px, &py);
    IRect now;
    if (place.full_screen) {
        place.monitor = monitors[i_monitor_after(monitors, n, place.monitor, px, py)];
        place.on_monitor = true;
        choose_full_screen(d, place.monitor);
        if (place.has_wm && !place.own_full_screen && frame_on_screen(d, &now) &&
            !(now == place.monitor)) {
            move_full_screen(d, place.monitor);
            return;
        }
    } else {
        remember_place();
        IRect was = {place.x, place.y, place.w, place.h};
        IRect r = i_back_on_screen(was, monitors, n, px, py);
        if (r == was) return;
        place.x = r.x;
        place.y = r.y;
        place.monitor = monitors[i_monitor_at(monitors, n, px, py)];
    }
    put_window();
}

void toggle_full_screen() {
    place.full_screen = !place.full_screen;
    place_window();
}
