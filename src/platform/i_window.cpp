// The library's window taken over for the mode's screen scaled at 4:3, full
// screen or in a window of any size: the hooks installed around each mode
// set, the window's hints and background, and the pointer shown over it.
// The scaling, the placement and the event filter are in i_window_*.cpp.
#include "i_window.h"
#include "i_icon.h"
#include "i_input.h"
#include "i_monitor.h"
#include "i_video.h"
#include "i_window_parts.h"
#include <X11/Xutil.h>

AdoptedWindow adopted_window;

// The library's own hooks, put back for a window not adopted.
static struct {
    void (*redrawer)(int, int, int, int);
    void (*input_handler)();
    void (*defaults)();
} library;

// Black where the X server paints the window itself, so that a mode set
// shows no colour before the mode's first picture.
static void black_background() {
    Display *d = _xwin.display;
    if (!d) return;
    if (_xwin.wm_window) XSetWindowBackground(d, _xwin.wm_window, BlackPixel(d, _xwin.screen));
    if (_xwin.window) XSetWindowBackground(d, _xwin.window, BlackPixel(d, _xwin.screen));
}

// The library gives its window its name, class and icon again as it leaves
// each mode; the icon is Kindrel's.
static void window_defaults() {
    library.defaults();
    i_window_icon();
}

void i_window_hooks(int cells_w, int cells_h) {
    XLOCK();
    window_calls_taken(true, cells_w, cells_h);
    if (!library.redrawer) {
        library.redrawer = _xwin_window_redrawer;
        library.input_handler = _xwin_input_handler;
        library.defaults = _xwin_window_defaultor;
        _xwin_window_defaultor = window_defaults;
    }
    // The mode set gives the window the mode's size: the user's is kept first.
    remember_place();
    forget_windowed();
    adopted_window.adopted = false;
    forget_fire();
    forget_drawing();
    _xwin_window_redrawer = redraw_cells;
    _xwin_input_handler = handle_input;
    xwin_set_window_name("kindrel", "Kindrel");
    black_background();
    XUNLOCK();
}

// A place given is the user's, so that the window manager maps the window
// there rather than where it likes; with StaticGravity it is the window's
// own, not its frame's, so that the window does not move by the frame's
// title bar each time it is placed.
void set_size_hints(Display *d, Window w, int min_w, int min_h, int gravity) {
    XSizeHints *hints = XAllocSizeHints();
    hints->flags = PMinSize | PWinGravity | USPosition | PPosition;
    hints->min_width = min_w;
    hints->min_height = min_h;
    hints->win_gravity = gravity;
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
}

static void set_hints(Display *d, Window frame) {
    XClassHint kind = {(char *)"kindrel", (char *)"Kindrel"};
    XSetClassHint(d, frame, &kind);
    i_window_icon();
    set_size_hints(d, frame, adopted_window.cells_w, adopted_window.cells_h, StaticGravity);
    set_window_properties(d, frame);
}

void i_window_adopt() {
    XLOCK();
    window_calls_taken(false, 0, 0);
    AdoptedWindow &aw = adopted_window;
    Display *d = _xwin.display;
    _xwin_window_redrawer = redraw_cells;
    _xwin_input_handler = handle_input;
    if (d && _xwin.window != None) {
        check_window_manager();
        i_watch_monitors(d);
        make_pictures();
        aw.frame = _xwin.wm_window ? _xwin.wm_window : aw.window;
        set_hints(d, aw.frame);
        black_background();
        XWindowAttributes a;
        XGetWindowAttributes(d, aw.window, &a);
        XSelectInput(d, aw.window, a.your_event_mask | ExposureMask);
        XGetWindowAttributes(d, aw.frame, &a);
        XSelectInput(d, aw.frame, a.your_event_mask | StructureNotifyMask | PropertyChangeMask);
        aw.width = a.width;
        aw.height = a.height;
        aw.adopted = true;
        forget_iconified();
        fit_picture();
        place_window();
        show_all();
        enter_pointer();
        if (!window_manager_present() && a.map_state == IsViewable)
            XSetInputFocus(d, aw.window, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
    }
    XUNLOCK();
}

void i_window_release() {
    XLOCK();
    window_calls_taken(false, 0, 0);
    window_unmap(); // the full-screen driver shows a window of its own
    adopted_window.adopted = false;
    if (library.redrawer) {
        _xwin_window_redrawer = library.redrawer;
        _xwin_input_handler = library.input_handler;
    }
    XUNLOCK();
}

// In the window adopted here each redraw has flushed already: a second flush
// would only read the connection twice more, every frame.
void i_window_flush() {
    XLOCK();
    if (_xwin.display && !adopted_window.adopted) {
        XFlush(_xwin.display);
        i_input_queued();
    }
    XUNLOCK();
}

// The dialogs show the desktop's own pointer; the fire shows none. The
// library's own pointer, drawn into its screen, would take the 10 ms timer
// that moves it, and keep a stale copy of what it covers.
void i_show_pointer(bool shown) {
    static Cursor arrow, blank;
    XLOCK();
    Display *d = _xwin.display;
    if (d && _xwin.window != None) {
        if (!arrow) {
            static const char nothing[1] = {0};
            Pixmap empty = XCreateBitmapFromData(d, _xwin.window, nothing, 1, 1);
            XColor black = {};
            arrow = XCreateFontCursor(d, XC_left_ptr);
            blank = XCreatePixmapCursor(d, empty, empty, &black, &black, 0, 0);
            XFreePixmap(d, empty);
        }
        XDefineCursor(d, _xwin.window, shown ? arrow : blank);
        XFlush(d);
        i_input_queued();
    }
    XUNLOCK();
}
