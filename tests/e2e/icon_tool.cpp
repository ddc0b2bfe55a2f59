// The icon as the program paints it and as an X server holds it, for the
// end-to-end test of the window's icon: "icon_tool paint SIZE" prints the
// painted icon, "icon_tool pixmap ICON MASK" reads a WM_HINTS icon pixmap
// and its mask back from $DISPLAY; both as "W H" and one AARRGGBB a pixel.
#include "paint.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string_view>
#include <vector>

// An 8-bit component out of a visual's mask.
static unsigned from_mask(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask >> shift & 1))
        shift++;
    unsigned long top = mask >> shift;
    return top ? (unsigned)(((pixel & mask) >> shift) * 255 / top) : 0;
}

static int paint(int size) {
    if (size <= 0 || size > 1024) return 2;
    std::vector<unsigned char> rgba(size * size * 4);
    paint_icon(size, rgba.data());
    printf("%d %d\n", size, size);
    for (int i = 0; i < size * size; i++) {
        const unsigned char *p = &rgba[i * 4];
        printf("%02x%02x%02x%02x\n", p[3], p[0], p[1], p[2]);
    }
    return 0;
}

static int read_back(Pixmap icon, Pixmap mask) {
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(d, icon, &root, &x, &y, &w, &h, &border, &depth)) return 1;
    XImage *img = XGetImage(d, icon, 0, 0, w, h, AllPlanes, ZPixmap);
    XImage *bits = mask ? XGetImage(d, mask, 0, 0, w, h, 1, XYPixmap) : NULL;
    if (!img || (mask && !bits)) return 1;
    Visual *v = DefaultVisual(d, DefaultScreen(d));
    printf("%u %u\n", w, h);
    for (unsigned j = 0; j < h; j++)
        for (unsigned i = 0; i < w; i++) {
            unsigned long p = XGetPixel(img, i, j);
            unsigned a = !bits || XGetPixel(bits, i, j) ? 255 : 0;
            printf("%02x%02x%02x%02x\n", a, from_mask(p, v->red_mask), from_mask(p, v->green_mask),
                   from_mask(p, v->blue_mask));
        }
    XDestroyImage(img);
    if (bits) XDestroyImage(bits);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 3 && std::string_view(argv[1]) == "paint") return paint(atoi(argv[2]));
    if (argc == 4 && std::string_view(argv[1]) == "pixmap")
        return read_back(strtoul(argv[2], NULL, 0), strtoul(argv[3], NULL, 0));
    fprintf(stderr, "usage: icon_tool paint SIZE | icon_tool pixmap ICON MASK\n");
    return 2;
}
