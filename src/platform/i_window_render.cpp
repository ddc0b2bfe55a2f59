// The mode's screen scaled at 4:3 into the window by the X server: the
// library's redraw hook puts each changed part in a pixmap of the mode's
// size (or, where the image is shared memory the server makes a pixmap of,
// the image is that pixmap), which Render scales into its box in the window
// (nearest), with black around it. The fire goes the same way, looked up in
// the palette straight into the library's image, past its 8-bit screen.
#include "i_composite.h"
#include "i_input.h"
#include "i_pixels.h"
#include "i_shared_image.h"
#include "i_window.h"
#include "i_window_parts.h"
#include <X11/extensions/Xrender.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

static struct {
    Picture window_picture; // of adopted_window.window
    Pixmap cells;           // the mode's picture in the window's depth
    Picture cells_picture;  // of cells, scaled and nearest
    int major;              // the Render extension's opcode
    ShmSeg segment;         // the shared image's segment, when the pixmap is that image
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
    // A new image of the same size is new memory: a pixmap of the old one
    // would show what the library no longer draws.
    bool same_image = render.segment == i_shared_segment();
    if (render.cells && a.window == _xwin.window && a.cells_w == w && a.cells_h == h && same_image)
        return;
    if (render.cells) {
        XRenderFreePicture(d, render.cells_picture);
        XFreePixmap(d, render.cells);
    }
    XRenderPictFormat *format = XRenderFindVisualFormat(d, _xwin.visual);
    int event, error;
    if (!render.major && !XQueryExtension(d, RENDER_NAME, &render.major, &event, &error))
        render.major = 0;
    // A picture of a window goes with the window: the old one is not freed,
    // which after the window's end would be an error.
    if (a.window != _xwin.window) {
        a.window = _xwin.window;
        render.window_picture = XRenderCreatePicture(d, a.window, format, 0, NULL);
    }
    render.cells = i_shared_pixmap(a.window);
    render.segment = render.cells ? i_shared_segment() : 0;
    if (!render.cells) render.cells = XCreatePixmap(d, a.window, w, h, _xwin.window_depth);
    render.cells_picture = XRenderCreatePicture(d, render.cells, format, 0, NULL);
    XRenderSetPictureFilter(d, render.cells_picture, FilterNearest, NULL, 0);
    // The image shared holds what the library drew: only a pixmap of its own is new.
    if (!render.segment)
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
    i_composite(_xwin.display, render.major, render.cells_picture, render.window_picture, px, py,
                box.x + px, box.y + py, pw, ph);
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

// Cells x..x+w by y..y+h of the library's image to the pixmap (unless it is
// the pixmap), and shown.
static void send_cells(int x, int y, int w, int h) {
    const AdoptedWindow &a = adopted_window;
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (w > a.cells_w - x) w = a.cells_w - x;
    if (h > a.cells_h - y) h = a.cells_h - y;
    if (w <= 0 || h <= 0) return;
    if (!render.segment && _xwin.use_shm)
        XShmPutImage(_xwin.display, render.cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h, False);
    else if (!render.segment)
        XPutImage(_xwin.display, render.cells, _xwin.gc, _xwin.ximage, x, y, x, y, w, h);
    show_cells(x, y, x + w, y + h);
    XFlush(_xwin.display);
    i_input_queued();
}

// Cells x0..x1 by y0..y1, ends excluded; empty when x1 <= x0 or y1 <= y0.
struct CellRect {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

static void grow(CellRect &r, const CellRect &more) {
    if (more.empty()) return;
    if (r.empty()) {
        r = more;
        return;
    }
    r.x0 = more.x0 < r.x0 ? more.x0 : r.x0;
    r.y0 = more.y0 < r.y0 ? more.y0 : r.y0;
    r.x1 = more.x1 > r.x1 ? more.x1 : r.x1;
    r.y1 = more.y1 > r.y1 ? more.y1 : r.y1;
}

// The fire presented in this mode, which the library's screen no longer
// holds: what the library converts of its screen while the fire shows (a
// palette change) is not sent, only noted, and the next frame sends it with
// the fire over it.
static struct {
    bool shown;             // a frame went the direct way since the mode set
    CellRect stale;         // what the library converted since the last frame
    RGB palette[PAL_SIZE];  // the palette the table was made for
    unsigned long masks[3]; // and the visual
    bool made;              // the table was made
    IPixelTable pixels;     // each colour as the X visual has it
} fire;

void forget_fire() {
    fire.shown = false;
    fire.stale = CellRect{0, 0, 0, 0};
}

// The library's image takes the fire directly when its pixels are 32-bit
// words of a true-colour visual in this machine's order, at the screen's
// own place; other displays get the fire through the library's screen.
static bool image_takes_fire() {
    const XImage *im = _xwin.ximage;
    static const uint16_t one = 1;
    int native = *(const unsigned char *)&one ? LSBFirst : MSBFirst;
    return adopted_window.adopted && im && _xwin.visual && _xwin.visual->c_class == TrueColor &&
           im->bits_per_pixel == 32 && im->byte_order == native && _xwin.scroll_x == 0 &&
           _xwin.scroll_y == 0 && render.cells;
}

// The table of X pixels for the palette in force, made again when the
// palette changed; true when it was.
static bool palette_table() {
    const Visual *v = _xwin.visual;
    unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    if (fire.made && memcmp(fire.palette, _current_palette, sizeof fire.palette) == 0 &&
        memcmp(fire.masks, masks, sizeof masks) == 0)
        return false;
    memcpy(fire.palette, _current_palette, sizeof fire.palette);
    memcpy(fire.masks, masks, sizeof masks);
    i_pixel_table(fire.palette, masks, fire.pixels);
    fire.made = true;
    return true;
}

// Rows y0..y1 of the first w cells of src, looked up into the image.
static void look_up_rows(BITMAP *src, int w, int y0, int y1) {
    const XImage *im = _xwin.ximage;
    i_look_up_rows(src->line, (uint8_t *)im->data, im->bytes_per_line, w, y0, y1, fire.pixels);
}

bool i_window_present(BITMAP *src, int w, int h, int top) {
    ASSERT(src && w > 0 && h > 0 && w <= src->w && h <= src->h);
    XLOCK();
    bool direct = _xwin.display && image_takes_fire() && w <= _xwin.ximage->width &&
                  h <= _xwin.ximage->height;
    if (direct) {
        if (palette_table() || !fire.shown || !fire.stale.empty()) top = 0;
        if (top < h) look_up_rows(src, w, top, h);
        CellRect sent = fire.stale;
        grow(sent, CellRect{0, top, w, h});
        if (!sent.empty()) send_cells(sent.x0, sent.y0, sent.x1 - sent.x0, sent.y1 - sent.y0);
        fire.shown = true;
        fire.stale = CellRect{0, 0, 0, 0};
    }
    XUNLOCK();
    return direct;
}

// What a dialog drew since it last slept, sent as one part before it sleeps
// again: the library converts each line and box it draws on its own, and one
// request and flush for each would wake the X server hundreds of times a key.
static struct {
    bool held;
    CellRect drawn;
} dialog;

static void send_drawn() {
    CellRect &r = dialog.drawn;
    if (!r.empty() && adopted_window.adopted && render.cells && _xwin.ximage)
        send_cells(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    r = CellRect{0, 0, 0, 0};
}

void forget_drawing() {
    dialog.drawn = CellRect{0, 0, 0, 0};
}

bool i_window_hold_drawing(bool held) {
    XLOCK();
    bool was = dialog.held;
    if (!held || was) send_drawn();
    dialog.held = held;
    XUNLOCK();
    return was;
}

// Called with the library's lock held after it converted cells x..x+w by
// y..y+h of its screen to the X visual in its XImage.
void redraw_cells(int x, int y, int w, int h) {
    if (!_xwin.ximage || _xwin.window == None) return;
    make_pictures();
    if (fire.shown) {
        grow(fire.stale, CellRect{x, y, x + w, y + h});
        return;
    }
    if (dialog.held) {
        grow(dialog.drawn, CellRect{x, y, x + w, y + h});
        return;
    }
    // Nothing else sends what the library draws outside the frame loop (a
    // fade, the title).
    send_cells(x, y, w, h);
}
