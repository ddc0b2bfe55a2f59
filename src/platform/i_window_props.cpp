// What a window manager reads of the window beyond its class and icon: its
// names, the process and machine it runs on and the _NET_WM_PING it answers
// (so a hung Kindrel can be told from a busy one, and ended), and that a
// compositor may stand aside while it is full screen.
#include "i_window_parts.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <string.h>
#include <unistd.h>

static const char NAME[] = "Kindrel";

static void set_utf8(Display *d, Window w, const char *property, const char *text) {
    XChangeProperty(d, w, XInternAtom(d, property, False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, (const unsigned char *)text, (int)strlen(text));
}

// The library's WM_DELETE_WINDOW, with _NET_WM_PING beside it.
static void add_ping_protocol(Display *d, Window w) {
    Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    Atom *old = NULL;
    int count = 0;
    if (!XGetWMProtocols(d, w, &old, &count)) count = 0;
    Atom protocols[16];
    int n = 0;
    for (int i = 0; i < count && n < 15; i++)
        if (old[i] != ping) protocols[n++] = old[i];
    protocols[n++] = ping;
    if (old) XFree(old);
    XSetWMProtocols(d, w, protocols, n);
}

void set_window_properties(Display *d, Window frame) {
    set_utf8(d, frame, "_NET_WM_NAME", NAME);
    set_utf8(d, frame, "_NET_WM_ICON_NAME", NAME);
    XSetIconName(d, frame, NAME);
    long pid = getpid();
    XChangeProperty(d, frame, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char *)&pid, 1);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        XTextProperty machine;
        char *list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(d, frame, &machine);
            XFree(machine.value);
        }
    }
    add_ping_protocol(d, frame);
}

void set_bypass_compositor(bool full_screen) {
    Display *d = _xwin.display;
    Atom bypass = XInternAtom(d, "_NET_WM_BYPASS_COMPOSITOR", False);
    if (full_screen) {
        long on = 1;
        XChangeProperty(d, adopted_window.frame, bypass, XA_CARDINAL, 32, PropModeReplace,
                        (const unsigned char *)&on, 1);
    } else {
        XDeleteProperty(d, adopted_window.frame, bypass);
    }
}

// Before the first map the window's _NET_WM_STATE is the client's to set: a
// window manager maps a window with full screen in it full screen at once.
// Some (fluxbox) frame it first all the same, unless it asks for no frame.
// Full screen made by the program is above the manager's panels instead.
void set_state_before_map(Display *d, Window frame, bool full_screen, bool own) {
    Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom layer = XInternAtom(d, "_WIN_LAYER", False);
    if (full_screen) {
        Atom list[1] = {
            XInternAtom(d, own ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_FULLSCREEN", False)};
        XChangeProperty(d, frame, state, XA_ATOM, 32, PropModeReplace, (const unsigned char *)list,
                        1);
    } else {
        XDeleteProperty(d, frame, state);
    }
    if (full_screen && own) {
        long above_panels = ABOVE_PANELS_LAYER;
        XChangeProperty(d, frame, layer, XA_CARDINAL, 32, PropModeReplace,
                        (const unsigned char *)&above_panels, 1);
    } else {
        XDeleteProperty(d, frame, layer);
    }
    set_framed(d, frame, !full_screen);
}

// The Motif hints' decorations: none, or the window manager's choice.
void set_framed(Display *d, Window frame, bool framed) {
    Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    if (framed) {
        XDeleteProperty(d, frame, motif);
        return;
    }
    enum { DECORATIONS_GIVEN = 2 };
    long hints[5] = {DECORATIONS_GIVEN, 0, 0, 0, 0}; // flags, functions, decorations, ...
    XChangeProperty(d, frame, motif, motif, 32, PropModeReplace, (const unsigned char *)hints, 5);
}

// The answer is the same message sent back to the root window.
bool answer_ping(XEvent *e) {
    Display *d = _xwin.display;
    if (e->type != ClientMessage || e->xclient.format != 32 ||
        e->xclient.message_type != XInternAtom(d, "WM_PROTOCOLS", False) ||
        (Atom)e->xclient.data.l[0] != XInternAtom(d, "_NET_WM_PING", False))
        return false;
    XEvent reply = *e;
    reply.xclient.window = DefaultRootWindow(d);
    XSendEvent(d, reply.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &reply);
    XFlush(d);
    return true;
}
