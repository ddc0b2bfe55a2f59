// The colour ramps, the Fury palette and the icon, painted by plain
// arithmetic, so that make_data's files and the program's window icon are
// the same pictures.
#include "paint.h"
#include <allegro.h>
#include <math.h>
#include <vector>

void paint_ramp(RGB *pal, const ColourStop *stops, int count) {
    for (int s = 0; s + 1 < count; s++) {
        const ColourStop &a = stops[s], &b = stops[s + 1];
        for (int i = a.at; i <= b.at; i++) {
            float t = b.at == a.at ? 0.0f : float(i - a.at) / float(b.at - a.at);
            pal[i].r = (unsigned char)lroundf(a.r + (b.r - a.r) * t);
            pal[i].g = (unsigned char)lroundf(a.g + (b.g - a.g) * t);
            pal[i].b = (unsigned char)lroundf(a.b + (b.b - a.b) * t);
            pal[i].filler = 0;
        }
    }
}

// Red through orange and yellow to white; the other fire palettes,
// which make_data paints, have the same shape (see there).
void paint_fury(RGB *pal) {
    // clang-format off
    static const ColourStop fury[] = {
        // index, red, green, blue
        {  0,  0,  0,  0}, // black
        {  8,  6,  0,  0}, // the last glow of a tip
        { 24, 28,  2,  0}, // embers
        { 48, 50,  8,  0}, // deep red
        { 76, 63, 24,  0}, // red-orange
        {108, 63, 40,  4}, // orange
        {140, 63, 54, 12}, // yellow
        {180, 63, 62, 34}, // pale yellow
        {225, 63, 63, 52}, // cream
        {255, 63, 63, 63}, // white
    };
    // clang-format on
    paint_ramp(pal, fury, sizeof fury / sizeof fury[0]);
}

// Each tongue is widest a third of the way up and bends as it narrows to
// its tip; the heat falls from its core to its edge. Everything is measured
// in icon widths, so each size is the same picture, but the corners' radius,
// which is whole pixels.
void paint_icon(int size, unsigned char *rgba) {
    const int S = size, R = size * 12 / 64;
    RGB pal[256];
    paint_fury(pal);
    // clang-format off
    static const struct { float x, height, width, bend; } tongues[] = {
        // foot, height, half width, bend (all in icon widths)
        {0.50f, 0.86f, 0.30f,  0.06f},
        {0.30f, 0.52f, 0.16f, -0.05f},
        {0.72f, 0.60f, 0.16f,  0.05f},
    };
    // clang-format on
    std::vector<float> sum(S * S, 0.0f);
    for (const auto &t : tongues)
        for (int y = 0; y < S; y++)
            for (int x = 0; x < S; x++) {
                float up = (S - 0.5f - y) / S / t.height; // 0 at the foot, 1 at the tip
                if (up >= 1.0f) continue;
                float half = t.width * (up < 0.33f ? 0.55f + 1.35f * up : 1.5f * (1.0f - up));
                float centre = t.x + t.bend * up * up;
                float across = (x + 0.5f) / S - centre;
                float u = across / half;
                if (u * u >= 1.0f) continue;
                float h = (1.0f - u * u) * (1.0f - up * up * 0.7f);
                sum[y * S + x] = h > sum[y * S + x] ? h : sum[y * S + x];
            }
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            // Inside the rounded square: beyond a corner's quarter circle is clear.
            int cx = x < R ? R : x >= S - R ? S - 1 - R : x;
            int cy = y < R ? R : y >= S - R ? S - 1 - R : y;
            float dx = x - cx, dy = y - cy;
            bool inside = dx * dx + dy * dy <= R * R;
            int c = (int)(sum[y * S + x] * 255.0f);
            c = c > 255 ? 255 : c;
            unsigned char *p = &rgba[(y * S + x) * 4];
            int r = 4, g = 5, b = 14; // night blue behind the flame
            if (c > 24) {
                r = pal[c].r;
                g = pal[c].g;
                b = pal[c].b;
            }
            p[0] = (unsigned char)(r << 2 | r >> 4);
            p[1] = (unsigned char)(g << 2 | g >> 4);
            p[2] = (unsigned char)(b << 2 | b >> 4);
            p[3] = inside ? 255 : 0;
        }
}
