// Kindrel's icon on the library's window in place of the library's own: as
// _NET_WM_ICON at the sizes of title bars and task switchers, and as the
// pixmap and mask of WM_HINTS for window managers that read only those.
#include "i_icon.h"
#include "i_private.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <allegro.h>
#include <stdlib.h>
#include <vector>

static const int net_sizes[] = {16, 24, 32, 48, 64};
enum { HINTS_SIZE = 64 };

// The app's painter (with none, the library's own icon stays), the window
// last given the icon, and the hints' pixmaps, made once.
static struct {
    IconPainter paint;
    Window named;
    Pixmap pixmap, mask;
} icon;

void i_set_icon_painter(IconPainter paint) {
    icon.paint = paint;
}

// Width, height, then one word a pixel, alpha in the top byte; Xlib wants
// the words of format 32 as longs.
static void set_net_icon(Display *d, Window w) {
    std::vector<unsigned long> words;
    std::vector<unsigned char> rgba;
    for (int s : net_sizes) {
        rgba.resize(s * s * 4);
        icon.paint(s, rgba.data());
        words.push_back(s);
        words.push_back(s);
        for (int i = 0; i < s * s; i++) {
            const unsigned char *p = &rgba[i * 4];
            words.push_back((unsigned long)p[3] << 24 | p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)words.data(), (int)words.size());
}

// One 8-bit component in the place of a visual's mask.
static unsigned long in_mask(unsigned c, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask >> shift & 1))
        shift++;
    unsigned long top = mask >> shift;
    return (c * top + 127) / 255 << shift;
}

// The icon as a pixmap of the screen's depth and a mask of its square;
// None for both on a screen without true colour.
static void make_pixmaps(Display *d, Pixmap *pixmap, Pixmap *mask) {
    int scr = DefaultScreen(d), depth = DefaultDepth(d, scr), S = HINTS_SIZE;
    Visual *v = DefaultVisual(d, scr);
    Window root = RootWindow(d, scr);
    *pixmap = *mask = None;
    if (v->c_class != TrueColor) return;
    XImage *img = XCreateImage(d, v, depth, ZPixmap, 0, NULL, S, S, 32, 0);
    if (!img) return;
    img->data = (char *)malloc((size_t)img->bytes_per_line * S);
    std::vector<unsigned char> rgba(S * S * 4);
    std::vector<char> bits((S + 7) / 8 * S, 0);
    icon.paint(S, rgba.data());
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            const unsigned char *p = &rgba[(y * S + x) * 4];
            XPutPixel(img, x, y,
                      in_mask(p[0], v->red_mask) | in_mask(p[1], v->green_mask) |
                          in_mask(p[2], v->blue_mask));
            if (p[3]) bits[y * ((S + 7) / 8) + x / 8] |= (char)(1 << (x % 8));
        }
    *pixmap = XCreatePixmap(d, root, S, S, depth);
    GC gc = XCreateGC(d, *pixmap, 0, NULL);
    XPutImage(d, *pixmap, gc, img, 0, 0, 0, 0, S, S);
    XFreeGC(d, gc);
    XDestroyImage(img);
    *mask = XCreateBitmapFromData(d, root, bits.data(), S, S);
}

// The library's own icon, made anew at each of its window defaults, is let
// go when it is replaced.
void i_window_icon() {
    Display *d = _xwin.display;
    Window w = _xwin.wm_window ? _xwin.wm_window : _xwin.window;
    if (!d || w == None || !icon.paint) return;
    if (w != icon.named) set_net_icon(d, w);
    icon.named = w;
    if (!icon.pixmap) make_pixmaps(d, &icon.pixmap, &icon.mask);
    if (!icon.pixmap) return;
    XWMHints *hints = XGetWMHints(d, w);
    if (!hints) hints = XAllocWMHints();
    if (!hints) return;
    if (hints->flags & IconPixmapHint && hints->icon_pixmap != icon.pixmap)
        XFreePixmap(d, hints->icon_pixmap);
    if (hints->flags & IconMaskHint && hints->icon_mask != icon.mask)
        XFreePixmap(d, hints->icon_mask);
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = icon.pixmap;
    hints->icon_mask = icon.mask;
    XSetWMHints(d, w, hints);
    XFree(hints);
}
