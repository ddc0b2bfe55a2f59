// The window's events before the library sees them: its size and exposures
// are handled here, Alt+Enter switches full screen, and pointer positions in
// window pixels are turned into the mode's cells.
#include "i_monitor.h"
#include "i_window.h"
#include "i_window_parts.h"
#include <atomic>

static struct {
    unsigned held_keycode; // the Return of Alt+Enter, until released
    bool alt_down;         // also for key events sent without the modifier state
    bool pointer_in;       // the pointer is in the window, over cell pointer_x, pointer_y
    int pointer_x, pointer_y;
    std::atomic<bool> iconified; // the window manager shows the window as an icon
} events;

static Atom wm_state(Display *d) {
    static Atom atom = XInternAtom(d, "WM_STATE", False);
    return atom;
}

// The window manager's WM_STATE says IconicState. A mode set's unmap, which
// withdraws the window, takes the property away: not iconic.
static bool iconic(Display *d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    bool icon = XGetWindowProperty(d, w, wm_state(d), 0, 2, False, wm_state(d), &type, &format,
                                   &count, &after, &data) == Success &&
                data && format == 32 && count >= 1 && ((long *)data)[0] == IconicState;
    if (data) XFree(data);
    return icon;
}

bool i_window_iconified() {
    return events.iconified;
}

void forget_iconified() {
    events.iconified = false;
}

// The library moves its pointer by the steps between the positions it is
// given, and places it only when the pointer enters: after a new mode or a
// new fit, an entry at the pointer's place keeps the two in step. It is put
// in the queue in window pixels, to be mapped with the rest.
void enter_pointer() {
    const AdoptedWindow &a = adopted_window;
    Display *d = _xwin.display;
    Window root, child;
    int rx, ry, x, y;
    unsigned mask;
    if (!XQueryPointer(d, a.window, &root, &child, &rx, &ry, &x, &y, &mask)) return;
    if (x < 0 || y < 0 || x >= a.width || y >= a.height) return;
    XEvent e = XEvent();
    e.xcrossing.type = EnterNotify;
    e.xcrossing.display = d;
    e.xcrossing.window = a.window;
    e.xcrossing.root = root;
    e.xcrossing.time = CurrentTime;
    e.xcrossing.x = x;
    e.xcrossing.y = y;
    e.xcrossing.x_root = rx;
    e.xcrossing.y_root = ry;
    e.xcrossing.mode = NotifyNormal;
    e.xcrossing.detail = NotifyNonlinear;
    e.xcrossing.same_screen = True;
    e.xcrossing.state = mask;
    XPutBackEvent(d, &e);
}

static int pointer_cell(int p, int at, int len, int cells) {
    return len > 0 ? i_cell_at(p - at, len, cells) : p;
}

// The cell of a pointer event at window pixel x, y, put in the event.
static void map_pointer(int *x, int *y) {
    const AdoptedWindow &a = adopted_window;
    *x = events.pointer_x = pointer_cell(*x, a.box.x, a.box.w, a.cells_w);
    *y = events.pointer_y = pointer_cell(*y, a.box.y, a.box.h, a.cells_h);
    events.pointer_in = true;
}

// The library moves its pointer by the steps between the positions it is
// given, and missed steps would leave it off for good: it is put back over
// the cell under the pointer.
static void keep_pointer() {
    if (!events.pointer_in) return;
    if (_mouse_x == events.pointer_x && _mouse_y == events.pointer_y) return;
    _mouse_x = events.pointer_x;
    _mouse_y = events.pointer_y;
    _handle_mouse_input();
}

// True for what the library is not to see.
static bool take_event(XEvent *e) {
    AdoptedWindow &a = adopted_window;
    if (i_monitors_changed(e)) {
        refit_to_monitors();
        return true;
    }
    if (e->xany.window != a.window && e->xany.window != a.frame) return false;
    switch (e->type) {
    case ClientMessage: return answer_ping(e);
    case PropertyNotify:
        if (e->xproperty.window == a.frame && e->xproperty.atom == wm_state(e->xproperty.display))
            events.iconified = iconic(e->xproperty.display, a.frame);
        return false;
    case ConfigureNotify:
        if (e->xconfigure.window != a.frame) return true;
        a.width = e->xconfigure.width;
        a.height = e->xconfigure.height;
        XResizeWindow(_xwin.display, a.window, a.width, a.height);
        fit_picture();
        show_all();
        enter_pointer();
        return true;
    case Expose:
        if (e->xexpose.count == 0) show_all();
        return true;
    case KeyPress: {
        KeySym sym = XLookupKeysym(&e->xkey, 0);
        bool enter = sym == XK_Return || sym == XK_KP_Enter;
        if (sym == XK_Alt_L || sym == XK_Alt_R) events.alt_down = true;
        if (e->xkey.keycode == events.held_keycode) return true; // the key repeats
        if (!enter || !(events.alt_down || (e->xkey.state & Mod1Mask))) return false;
        events.held_keycode = e->xkey.keycode;
        toggle_full_screen();
        show_all();
        return true;
    }
    case KeyRelease: {
        KeySym sym = XLookupKeysym(&e->xkey, 0);
        if (sym == XK_Alt_L || sym == XK_Alt_R) events.alt_down = false;
        if (e->xkey.keycode != events.held_keycode) return false;
        events.held_keycode = 0;
        return true;
    }
    case FocusOut: events.alt_down = false; return false;
    case MotionNotify: map_pointer(&e->xmotion.x, &e->xmotion.y); return false;
    case ButtonPress:
    case ButtonRelease: map_pointer(&e->xbutton.x, &e->xbutton.y); return false;
    case EnterNotify: map_pointer(&e->xcrossing.x, &e->xcrossing.y); return false;
    case LeaveNotify:
        map_pointer(&e->xcrossing.x, &e->xcrossing.y);
        // from the top-level window into the library's own, the pointer stays
        if (e->xcrossing.detail != NotifyInferior) events.pointer_in = false;
        return false;
    }
    return false;
}

// With the library's lock held. Its own reader takes at most BATCH queued
// events a call, after a sync that may queue new ones behind them; so it is
// given exactly BATCH, the events taken here made up with events it ignores,
// and what arrived meanwhile waits for the next call.
enum { BATCH = XWIN_EVENT_BATCH };
void handle_input() {
    Display *d = _xwin.display;
    if (!d || !adopted_window.adopted) {
        _xwin_private_handle_input();
        return;
    }
    // The library's warped mode, on for its own pointer, moves the X pointer
    // back to the middle of the mode (in window pixels) now and then and
    // ignores where the pointer enters: the pointer is taken where it is.
    _xwin.mouse_warped = 0;
    for (int round = 0; round < 4 && XPending(d) > 0; round++) {
        XEvent batch[BATCH];
        int kept = 0;
        while (kept < BATCH && XEventsQueued(d, QueuedAlready) > 0) {
            XNextEvent(d, &batch[kept]);
            if (!take_event(&batch[kept])) kept++;
        }
        if (kept == 0) continue;
        for (int i = kept; i < BATCH; i++) {
            batch[i] = XEvent();
            batch[i].xnoexpose.type = NoExpose;
            batch[i].xnoexpose.display = d;
            batch[i].xnoexpose.drawable = adopted_window.window;
        }
        for (int i = BATCH - 1; i >= 0; i--)
            XPutBackEvent(d, &batch[i]);
        _xwin_private_handle_input();
    }
    keep_pointer();
}
