// The mode's screen scaled at 4:3 into the window by the X server: the
// library's redraw hook puts each changed part in a pixmap of the mode's
// size, which Render scales into its box in the window (nearest), with black
// around it.
#include "i_input.h"
#include "i_window.h"
#include "i_window_parts.h"
#include <X11/extensions/Xrender.h>
#include <math.h>

static struct {
    Picture window_picture; // of adopted_window.window
    Pixmap cells;           // the mode's picture in the window's depth
    Picture cells_picture;
} render;

static const XRenderColor black = {0, 0, 0, 0xffff};

// The scale of the cells' picture for the current box: one window pixel is
// cells / len cells, rounded to the nearest 1/65536.
void fit_picture() {
    AdoptedWindow &a = adopted_window;
    a.box = i_fit(a.cells_w, a.cells_h, a.width, a.height);
    if (!render.cells_picture || a.box.w <= 0 || a.box.h <= 0) return;
    XTransform t = {{{(XFixed)lround(65536.0 * a.cells_w / a.box.w), 0, 0},
                     {0, (XFixed)lround(65536.0 * a.cells_h / a.box.h), 0},
                     {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(_xwin.display, render.cells_picture, &t);
}

// The pixmap and the pictures for the library's current screen and window,
// made again when either changed. The new pixmap is black.
void make_pictures() {
    AdoptedWindow &a = adopted_window;
    Display *d = _xwin.display;
    int w = _xwin.screen_width, h = _xwin.screen_height;
    if (render.cells && a.window == _xwin.window && a.cells_w == w && a.cells_h == h) return;
    if (render.cells) {
        XRenderFreePicture(d, render.cells_picture);
        XFreePixmap(d, render.cells);
    }
    XRenderPictFormat *format = XRenderFindVisualFormat(d, _xwin.visual);
    // A picture of a window goes with the window: the old one is not freed,
    // which after the window's end would be an error.
    if (a.window != _xwin.window) {
        a.window = _xwin.window;
        render.window_picture = XRenderCreatePicture(d, a.window, format, 0, NULL);
    }
    render.cells = XCreatePixmap(d, a.window, w, h, _xwin.window_depth);
    render.cells_picture = XRenderCreatePicture(d, render.cells, format, 0, NULL);
    XRenderSetPictureFilter(d, render.cells_picture, FilterNearest, NULL, 0);
    XRenderFillRectangle(d, PictOpSrc, render.cells_picture, &black, 0, 0, w, h);
    a.cells_w = w;
    a.cells_h = h;
    fit_picture();
}

// Cells x0..x1 by y0..y1 (ends excluded) scaled into their place in the box.
static void show_cells(int x0, int y0, int x1, int y1) {
    const AdoptedWindow &a = adopted_window;
    const IBox &box = a.box;
    if (!a.adopted || box.w <= 0 || box.h <= 0) return;
    int px = i_cell_start(x0, box.w, a.cells_w), py = i_cell_start(y0, box.h, a.cells_h);
    int pw = i_cell_start(x1, box.w, a.cells_w) - px;
    int ph = i_cell_start(y1, box.h, a.cells_h) - py;
    if (pw <= 0 || ph <= 0) return;
    XRenderComposite(_xwin.display, PictOpSrc, render.cells_picture, None, render.window_picture,
                     px, py, 0, 0, box.x + px, box.y + py, pw, ph);
}

static void fill_black(int x, int y, int w, int h) {
    if (w > 0 && h > 0)
        XRenderFillRectangle(_xwin.display, PictOpSrc, render.window_picture, &black, x, y, w, h);
}

void show_all() {
    const AdoptedWindow &a = adopted_window;
    if (!a.adopted || !render.cells) return;
    const IBox &box = a.box;
    int right = box.x + box.w, bottom = box.y + box.h;
    fill_black(0, 0, a.width, box.y);
    fill_black(0, bottom, a.width, a.height - bottom);
    fill_black(0, box.y, box.x, box.h);
    fill_black(right, box.y, a.width - right, box.h);
    show_cells(0, 0, a.cells_w, a.cells_h);
}

// Called with the library's lock held after it converted cells x..x+w by
// y..y+h of its screen to the X visual in its XImage.
void redraw_cells(int x, int y, int w, int h) {
    const AdoptedWindow &a = adopted_window;
    if (!_xwin.ximage || _xwin.window == None) return;
    make_pictures();
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (w > a.cells_w - x) w = a.cells_w - x;
    if (h > a.cells_h - y) h = a.cells_h - y;
    if (w <= 0 || h <= 0) return;
    if (_xwin.use_shm)
        XShmPutImage(_xwin.display, render.cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h, False);
    else
        XPutImage(_xwin.display, render.cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h);
    show_cells(x, y, x + w, y + h);
    // Nothing else sends what the library draws outside the frame loop (a
    // dialog, a fade, the title).
    XFlush(_xwin.display);
    i_input_queued();
}
