// Where the window goes: full screen through the window manager's
// _NET_WM_STATE_FULLSCREEN, or by covering the screen when no window manager
// runs; else at the place the user gave it, which holds through Alt+Enter
// and every mode set (the first window takes the default).
#include "i_window_parts.h"
#include <X11/Xatom.h>

static struct {
    bool full_screen = true; // the user's choice, for the rest of the run
    int has_wm = -1;         // a window manager runs; -1 until asked
    bool placed;             // the window has a place of its own
    int x, y, w, h;          // that place
    bool windowed_now;       // the window is shown at its place, not full screen
    int asked_w, asked_h;    // the size it was last given here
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

// Its size is taken only when it is not the one given here, so that a
// window grown to a larger mode's minimum does not keep that size in the
// smaller modes.
void remember_place() {
    const AdoptedWindow &aw = adopted_window;
    Display *d = _xwin.display;
    XWindowAttributes a;
    Window child;
    if (!aw.adopted || !place.windowed_now || !XGetWindowAttributes(d, aw.frame, &a) ||
        a.map_state != IsViewable)
        return;
    XTranslateCoordinates(d, aw.frame, a.root, 0, 0, &place.x, &place.y, &child);
    if (a.width != place.asked_w || a.height != place.asked_h) {
        place.w = a.width;
        place.h = a.height;
    }
}

void forget_windowed() {
    place.windowed_now = false;
}

// Under a window manager the size arrives with the ConfigureNotify that
// follows.
void place_window() {
    AdoptedWindow &aw = adopted_window;
    Display *d = _xwin.display;
    int sw = DisplayWidth(d, _xwin.screen), sh = DisplayHeight(d, _xwin.screen);
    remember_place();
    if (!place.placed && !place.full_screen) {
        i_window_size(aw.cells_w, aw.cells_h, sw * 4 / 5, sh * 4 / 5, &place.w, &place.h);
        place.x = (sw - place.w) / 2;
        place.y = (sh - place.h) / 2;
        place.placed = true;
    }
    int x = place.x, y = place.y, ww = place.w, wh = place.h;
    if (ww < aw.cells_w) ww = aw.cells_w;
    if (wh < aw.cells_h) wh = aw.cells_h;
    place.windowed_now = !place.full_screen;
    if (!place.full_screen) {
        place.asked_w = ww;
        place.asked_h = wh;
    }
    if (place.has_wm) {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = aw.frame;
        e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = place.full_screen ? 1 : 0; // add or remove
        e.xclient.data.l[1] = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        if (!place.full_screen) XMoveResizeWindow(d, aw.frame, x, y, ww, wh);
        return;
    }
    // Without a window manager the window takes the size at once.
    if (place.full_screen) {
        x = y = 0;
        ww = sw;
        wh = sh;
    }
    XMoveResizeWindow(d, aw.frame, x, y, ww, wh);
    XResizeWindow(d, aw.window, ww, wh);
    XRaiseWindow(d, aw.frame);
    aw.width = ww;
    aw.height = wh;
    fit_picture();
}

void toggle_full_screen() {
    place.full_screen = !place.full_screen;
    place_window();
}
