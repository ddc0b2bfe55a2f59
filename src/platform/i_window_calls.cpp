// The library maps, unmaps, resizes and hints its window inside each mode set,
// where no code of ours runs: the window would show at the library's place and
// size first, and a window manager would take it in anew each time. Those four
// calls are taken here (the program's definitions come before libX11's in the
// dynamic link): the window is put in place before its first map and stays
// mapped, at its size, through every later mode set.
#include "i_next_definition.h"
#include "i_window_parts.h"

static struct {
    bool mode_set;       // inside the library's mode set
    Window frame, inner; // the library's top-level window and the one inside it
    bool mapped;         // the top-level window is mapped, by the map taken here
    int cells_w, cells_h;
} calls;

static bool taken(Window w) {
    return calls.mode_set && w != None && (w == calls.frame || w == calls.inner);
}

// The windows are the library's windowed ones, made with the display; its
// full-screen driver's window is left to it.
void window_calls_taken(bool taken_now, int cells_w, int cells_h) {
    calls.mode_set = taken_now && _xwin.wm_window != None;
    calls.frame = _xwin.wm_window;
    calls.inner = _xwin.window != _xwin.fs_window ? _xwin.window : None;
    calls.cells_w = cells_w;
    calls.cells_h = cells_h;
}

void window_unmap() {
    if (!calls.mapped || !_xwin.wm_window) return;
    calls.mapped = false;
    static auto unmap = real(&XUnmapWindow, "XUnmapWindow");
    unmap(_xwin.display, _xwin.wm_window);
}

extern "C" int XMapWindow(Display *d, Window w) {
    static auto map = real(&XMapWindow, "XMapWindow");
    if (!taken(w) || w != calls.frame) return map(d, w);
    if (calls.mapped) {
        // The library waits for the MapNotify of its map: it is given one.
        XEvent e = XEvent();
        e.xmap.type = MapNotify;
        e.xmap.display = d;
        e.xmap.event = w;
        e.xmap.window = w;
        XPutBackEvent(d, &e);
        return 1;
    }
    calls.mode_set = false; // the calls made in placing it are ours
    place_before_map(d, calls.cells_w, calls.cells_h);
    calls.mode_set = true;
    calls.mapped = true;
    return map(d, w);
}

extern "C" int XUnmapWindow(Display *d, Window w) {
    static auto unmap = real(&XUnmapWindow, "XUnmapWindow");
    if (!taken(w) || !calls.mapped) return unmap(d, w);
    return 1;
}

// Its size is the place's, given before the map and after each mode set.
extern "C" int XResizeWindow(Display *d, Window w, unsigned width, unsigned height) {
    static auto resize = real(&XResizeWindow, "XResizeWindow");
    if (taken(w)) return 1;
    return resize(d, w, width, height);
}

// The library's hints fix the window at the mode's size; ours let it be any
// size from the mode's up, and give its place as the user's.
extern "C" void XSetWMNormalHints(Display *d, Window w, XSizeHints *hints) {
    static auto set = real(&XSetWMNormalHints, "XSetWMNormalHints");
    if (!taken(w)) {
        set(d, w, hints);
        return;
    }
    calls.mode_set = false;
    set_size_hints(d, w, calls.cells_w, calls.cells_h, StaticGravity);
    calls.mode_set = true;
}
