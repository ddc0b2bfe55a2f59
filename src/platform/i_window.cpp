// The mode's screen shown scaled at 4:3 in a window of any size, or full
// screen. The library keeps its window and its screen of the mode's size; its
// redraw hook puts each changed part in a pixmap of that size on the X server,
// which scales it to the window (Render, nearest), and its input hook maps the
// pointer from window pixels back to cells. Alt+Enter switches full screen.
#include "i_window.h"
#include "i_fit.h"
#include "i_icon.h"
#include "i_input.h"
#include "i_private.h"
#include "i_video.h"
#include <X11/Xatom.h>
#include <X11/extensions/Xrender.h>
#include <allegro.h>
#include <math.h>

static bool full_screen = true; // the user's choice, for the rest of the run
static bool adopted;            // false while the library sets a mode
static int has_wm = -1;         // a window manager runs; -1 until asked
static Window window;           // the library's window, that window_picture is of
static Window frame;            // the top-level window it sits in, that the user resizes
static Picture window_picture;
static Pixmap cells; // the mode's picture in the window's depth
static Picture cells_picture;
static int cells_w, cells_h;
static int window_w, window_h;
static IBox box;              // where the picture is in the window
static unsigned held_keycode; // the Return of Alt+Enter, until released
static bool alt_down;         // also for key events sent without the modifier state
static bool pointer_in;       // the pointer is in the window, over cell pointer_x, pointer_y
static int pointer_x, pointer_y;
static const XRenderColor black = {0, 0, 0, 0xffff};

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

// The scale of the cells' picture for the current box: one window pixel is
// cells / len cells, rounded to the nearest 1/65536.
static void fit_picture() {
    box = i_fit(cells_w, cells_h, window_w, window_h);
    if (!cells_picture || box.w <= 0 || box.h <= 0) return;
    XTransform t = {{{(XFixed)lround(65536.0 * cells_w / box.w), 0, 0},
                     {0, (XFixed)lround(65536.0 * cells_h / box.h), 0},
                     {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(_xwin.display, cells_picture, &t);
}

// The pixmap and the pictures for the library's current screen and window,
// made again when either changed. The new pixmap is black.
static void make_pictures() {
    Display *d = _xwin.display;
    int w = _xwin.screen_width, h = _xwin.screen_height;
    if (cells && window == _xwin.window && cells_w == w && cells_h == h) return;
    if (cells) {
        XRenderFreePicture(d, cells_picture);
        XFreePixmap(d, cells);
    }
    XRenderPictFormat *format = XRenderFindVisualFormat(d, _xwin.visual);
    // A picture of a window goes with the window: the old one is not freed,
    // which after the window's end would be an error.
    if (window != _xwin.window) {
        window = _xwin.window;
        window_picture = XRenderCreatePicture(d, window, format, 0, NULL);
    }
    cells = XCreatePixmap(d, window, w, h, _xwin.window_depth);
    cells_picture = XRenderCreatePicture(d, cells, format, 0, NULL);
    XRenderSetPictureFilter(d, cells_picture, FilterNearest, NULL, 0);
    XRenderFillRectangle(d, PictOpSrc, cells_picture, &black, 0, 0, w, h);
    cells_w = w;
    cells_h = h;
    fit_picture();
}

// Cells x0..x1 by y0..y1 (ends excluded) scaled into their place in the box.
static void show_cells(int x0, int y0, int x1, int y1) {
    if (!adopted || box.w <= 0 || box.h <= 0) return;
    int px = i_cell_start(x0, box.w, cells_w), py = i_cell_start(y0, box.h, cells_h);
    int pw = i_cell_start(x1, box.w, cells_w) - px, ph = i_cell_start(y1, box.h, cells_h) - py;
    if (pw <= 0 || ph <= 0) return;
    XRenderComposite(_xwin.display, PictOpSrc, cells_picture, None, window_picture, px, py, 0, 0,
                     box.x + px, box.y + py, pw, ph);
}

static void fill_black(int x, int y, int w, int h) {
    if (w > 0 && h > 0)
        XRenderFillRectangle(_xwin.display, PictOpSrc, window_picture, &black, x, y, w, h);
}

// The whole window: black around the box, the picture inside.
static void show_all() {
    if (!adopted || !cells) return;
    int right = box.x + box.w, bottom = box.y + box.h;
    fill_black(0, 0, window_w, box.y);
    fill_black(0, bottom, window_w, window_h - bottom);
    fill_black(0, box.y, box.x, box.h);
    fill_black(right, box.y, window_w - right, box.h);
    show_cells(0, 0, cells_w, cells_h);
}

// The library's redraw hook, called with its lock held after it converted
// cells x..x+w by y..y+h of its screen to the X visual in its XImage.
static void redraw_cells(int x, int y, int w, int h) {
    if (!_xwin.ximage || _xwin.window == None) return;
    make_pictures();
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (w > cells_w - x) w = cells_w - x;
    if (h > cells_h - y) h = cells_h - y;
    if (w <= 0 || h <= 0) return;
    if (_xwin.use_shm)
        XShmPutImage(_xwin.display, cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h, False);
    else
        XPutImage(_xwin.display, cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h);
    show_cells(x, y, x + w, y + h);
    // Nothing else sends what the library draws outside the frame loop (a
    // dialog, a fade, the title).
    XFlush(_xwin.display);
    i_input_queued();
}

// The window's place on the screen while it is not full screen: the first
// window takes the default, and from then on the place the user gives it
// holds through Alt+Enter and every mode set.
static bool placed;
static int place_x, place_y, place_w, place_h;
static bool windowed_now;    // the window is shown at its place, not full screen
static int asked_w, asked_h; // the size it was last given here

// Where the user has the window now. Its size is taken only when it is not
// the one given here, so that a window grown to a larger mode's minimum
// does not keep that size in the smaller modes.
static void remember_place() {
    Display *d = _xwin.display;
    XWindowAttributes a;
    Window child;
    if (!adopted || !windowed_now || !XGetWindowAttributes(d, frame, &a) ||
        a.map_state != IsViewable)
        return;
    XTranslateCoordinates(d, frame, a.root, 0, 0, &place_x, &place_y, &child);
    if (a.width != asked_w || a.height != asked_h) {
        place_w = a.width;
        place_h = a.height;
    }
}

// Full screen or the window's place, as chosen; under a window manager the
// size arrives with the ConfigureNotify that follows.
static void place_window() {
    Display *d = _xwin.display;
    int sw = DisplayWidth(d, _xwin.screen), sh = DisplayHeight(d, _xwin.screen);
    remember_place();
    if (!placed && !full_screen) {
        i_window_size(cells_w, cells_h, sw * 4 / 5, sh * 4 / 5, &place_w, &place_h);
        place_x = (sw - place_w) / 2;
        place_y = (sh - place_h) / 2;
        placed = true;
    }
    int x = place_x, y = place_y, ww = place_w, wh = place_h;
    if (ww < cells_w) ww = cells_w;
    if (wh < cells_h) wh = cells_h;
    windowed_now = !full_screen;
    if (!full_screen) {
        asked_w = ww;
        asked_h = wh;
    }
    if (has_wm) {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = frame;
        e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = full_screen ? 1 : 0; // add or remove
        e.xclient.data.l[1] = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        if (!full_screen) XMoveResizeWindow(d, frame, x, y, ww, wh);
        return;
    }
    // Without a window manager the window takes the size at once.
    if (full_screen) {
        x = y = 0;
        ww = sw;
        wh = sh;
    }
    XMoveResizeWindow(d, frame, x, y, ww, wh);
    XResizeWindow(d, window, ww, wh);
    XRaiseWindow(d, frame);
    window_w = ww;
    window_h = wh;
    fit_picture();
}

// The library moves its pointer by the steps between the positions it is
// given, and places it only when the pointer enters: after a new mode or a
// new fit, an entry at the pointer's place keeps the two in step. It is put
// in the queue in window pixels, to be mapped with the rest.
static void enter_pointer() {
    Display *d = _xwin.display;
    Window root, child;
    int rx, ry, x, y;
    unsigned mask;
    if (!XQueryPointer(d, window, &root, &child, &rx, &ry, &x, &y, &mask)) return;
    if (x < 0 || y < 0 || x >= window_w || y >= window_h) return;
    XEvent e = XEvent();
    e.xcrossing.type = EnterNotify;
    e.xcrossing.display = d;
    e.xcrossing.window = window;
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
    *x = pointer_x = pointer_cell(*x, box.x, box.w, cells_w);
    *y = pointer_y = pointer_cell(*y, box.y, box.h, cells_h);
    pointer_in = true;
}

// The library moves its pointer by the steps between the positions it is
// given, and missed steps would leave it off for good: it is put back over
// the cell under the pointer.
static void keep_pointer() {
    if (!pointer_in) return;
    if (_mouse_x == pointer_x && _mouse_y == pointer_y) return;
    _mouse_x = pointer_x;
    _mouse_y = pointer_y;
    _handle_mouse_input();
}

// What the library is not to see: the window's size and exposures, which
// are handled here, and Alt+Enter. Pointer positions are turned into cells.
static bool take_event(XEvent *e) {
    if (e->xany.window != window && e->xany.window != frame) return false;
    switch (e->type) {
    case ConfigureNotify:
        if (e->xconfigure.window != frame) return true;
        window_w = e->xconfigure.width;
        window_h = e->xconfigure.height;
        XResizeWindow(_xwin.display, window, window_w, window_h);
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
        if (sym == XK_Alt_L || sym == XK_Alt_R) alt_down = true;
        if (e->xkey.keycode == held_keycode) return true; // the key repeats
        if (!enter || !(alt_down || (e->xkey.state & Mod1Mask))) return false;
        held_keycode = e->xkey.keycode;
        full_screen = !full_screen;
        place_window();
        show_all();
        return true;
    }
    case KeyRelease: {
        KeySym sym = XLookupKeysym(&e->xkey, 0);
        if (sym == XK_Alt_L || sym == XK_Alt_R) alt_down = false;
        if (e->xkey.keycode != held_keycode) return false;
        held_keycode = 0;
        return true;
    }
    case FocusOut: alt_down = false; return false;
    case MotionNotify: map_pointer(&e->xmotion.x, &e->xmotion.y); return false;
    case ButtonPress:
    case ButtonRelease: map_pointer(&e->xbutton.x, &e->xbutton.y); return false;
    case EnterNotify: map_pointer(&e->xcrossing.x, &e->xcrossing.y); return false;
    case LeaveNotify:
        map_pointer(&e->xcrossing.x, &e->xcrossing.y);
        // from the top-level window into the library's own, the pointer stays
        if (e->xcrossing.detail != NotifyInferior) pointer_in = false;
        return false;
    }
    return false;
}

// The library's input hook, with its lock held. Its own reader takes at most
// BATCH queued events a call, after a sync that may queue new ones behind
// them; so it is given exactly BATCH, the events taken here made up with
// events it ignores, and what arrived meanwhile waits for the next call.
enum { BATCH = XWIN_EVENT_BATCH };
static void handle_input() {
    Display *d = _xwin.display;
    if (!d || !adopted) {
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
            batch[i].xnoexpose.drawable = window;
        }
        for (int i = BATCH - 1; i >= 0; i--)
            XPutBackEvent(d, &batch[i]);
        _xwin_private_handle_input();
    }
    keep_pointer();
}

// Black where the X server paints the window itself, so that a mode set
// shows no colour before the mode's first picture.
static void black_background() {
    Display *d = _xwin.display;
    if (!d) return;
    if (_xwin.wm_window) XSetWindowBackground(d, _xwin.wm_window, BlackPixel(d, _xwin.screen));
    if (_xwin.window) XSetWindowBackground(d, _xwin.window, BlackPixel(d, _xwin.screen));
}

static void (*library_redrawer)(int, int, int, int);
static void (*library_input_handler)();
static void (*library_defaults)();

// The library gives its window its name, class and icon again as it leaves
// each mode; the icon is Kindrel's.
static void window_defaults() {
    library_defaults();
    i_window_icon();
}

void i_window_hooks() {
    XLOCK();
    if (!library_redrawer) {
        library_redrawer = _xwin_window_redrawer;
        library_input_handler = _xwin_input_handler;
        library_defaults = _xwin_window_defaultor;
        _xwin_window_defaultor = window_defaults;
    }
    // The mode set gives the window the mode's size: the user's is kept first.
    remember_place();
    windowed_now = false;
    adopted = false;
    _xwin_window_redrawer = redraw_cells;
    _xwin_input_handler = handle_input;
    xwin_set_window_name("kindrel", "Kindrel");
    black_background();
    XUNLOCK();
}

void i_window_adopt() {
    XLOCK();
    Display *d = _xwin.display;
    _xwin_window_redrawer = redraw_cells;
    _xwin_input_handler = handle_input;
    if (d && _xwin.window != None) {
        if (has_wm < 0) has_wm = window_manager_runs(d);
        make_pictures();
        frame = _xwin.wm_window ? _xwin.wm_window : window;
        XClassHint kind = {(char *)"kindrel", (char *)"Kindrel"};
        XSetClassHint(d, frame, &kind);
        i_window_icon();
        // A place given is the window's own, not its frame's, so that it
        // does not move by the frame's title bar at each mode set.
        XSizeHints *hints = XAllocSizeHints();
        hints->flags = PMinSize | PWinGravity;
        hints->min_width = cells_w;
        hints->min_height = cells_h;
        hints->win_gravity = StaticGravity;
        XSetWMNormalHints(d, frame, hints);
        XFree(hints);
        black_background();
        XWindowAttributes a;
        XGetWindowAttributes(d, window, &a);
        XSelectInput(d, window, a.your_event_mask | ExposureMask);
        XGetWindowAttributes(d, frame, &a);
        XSelectInput(d, frame, a.your_event_mask | StructureNotifyMask);
        window_w = a.width;
        window_h = a.height;
        adopted = true;
        fit_picture();
        place_window();
        show_all();
        enter_pointer();
        if (!has_wm && a.map_state == IsViewable)
            XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
    }
    XUNLOCK();
}

void i_window_release() {
    XLOCK();
    adopted = false;
    if (library_redrawer) {
        _xwin_window_redrawer = library_redrawer;
        _xwin_input_handler = library_input_handler;
    }
    XUNLOCK();
}

// In the window adopted here each redraw has flushed already: a second flush
// would only read the connection twice more, every frame.
void i_window_flush() {
    XLOCK();
    if (_xwin.display && !adopted) {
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
