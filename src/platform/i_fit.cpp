// The fit of a mode's picture in a window at 4:3, and the map between the
// window's pixels and the cells: a pixel shows the cell under its centre,
// the rule of a nearest-neighbour scaler, so cell edges spread evenly.
#include "i_fit.h"
#include <allegro.h>

static int gcd(int a, int b) {
    while (b) {
        int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// a / b rounded down, for any sign of a and b > 0.
static long floor_div(long a, long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Whole multiples keep every cell the same size, but not at any cost: where
// they leave the picture much smaller than the area allows (640x480 at 1x
// on 1024x768), the largest 4:3 box is the better picture.
enum { WHOLE_MULTIPLE_MIN_PERCENT = 85 };

IBox i_fit(int cells_w, int cells_h, int area_w, int area_h) {
    ASSERT(cells_w > 0 && cells_h > 0);
    IBox box = {0, 0, 0, 0};
    if (area_w <= 0 || area_h <= 0) return box;
    if (3L * area_w <= 4L * area_h) {
        box.w = area_w;
        box.h = (int)((3L * area_w + 2) / 4);
    } else {
        box.h = area_h;
        box.w = (int)((4L * area_h + 1) / 3);
    }
    // Steps of sx by sy pixels a cell keep 4:3 exactly: 3 * w * sx = 4 * h * sy.
    int g = gcd(4 * cells_h, 3 * cells_w);
    long sx = 4L * cells_h / g, sy = 3L * cells_w / g;
    long k = area_w / (cells_w * sx);
    if (area_h / (cells_h * sy) < k) k = area_h / (cells_h * sy);
    if (k >= 1 && 100L * cells_w * sx * k >= (long)WHOLE_MULTIPLE_MIN_PERCENT * box.w) {
        box.w = (int)(cells_w * sx * k);
        box.h = (int)(cells_h * sy * k);
    }
    if (box.w > area_w) box.w = area_w;
    if (box.h > area_h) box.h = area_h;
    box.x = (area_w - box.w) / 2;
    box.y = (area_h - box.h) / 2;
    return box;
}

void i_window_size(int cells_w, int cells_h, int limit_w, int limit_h, int *w, int *h) {
    ASSERT(cells_w > 0 && cells_h > 0 && w && h);
    int base_w = cells_w, base_h = (3 * cells_w + 2) / 4;
    if (base_h < cells_h) {
        base_h = cells_h;
        base_w = (4 * cells_h + 1) / 3;
    }
    int n = limit_w / base_w;
    if (limit_h / base_h < n) n = limit_h / base_h;
    if (n < 1) n = 1;
    *w = n * base_w;
    *h = n * base_h;
}

// Pixel p's centre, p + 1/2, lies in cell (p + 1/2) * cells / len.
int i_cell_at(int p, int len, int cells) {
    ASSERT(len > 0 && cells > 0);
    if (p < 0) return 0;
    long c = ((2L * p + 1) * cells) / (2L * len);
    return c >= cells ? cells - 1 : (int)c;
}

// The first p with (p + 1/2) * cells / len >= c.
int i_cell_start(int c, int len, int cells) {
    ASSERT(len > 0 && cells > 0 && c >= 0 && c <= cells);
    return (int)-floor_div(-(2L * c * len - cells), 2L * cells);
}
