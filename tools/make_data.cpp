// make_data: paints Kindrel's data files into the folder it is given
// (make_data DIR), so that every picture and palette the program reads is
// made here by our own code: the raw fire palettes of their table, the title
// picture, the setup backdrop and the F11 sprite; and the desktop icon, kindrel.png.
#include "../src/app/datafiles.h"
#include "../src/app/paint.h"
#include "../src/app/version.h"
#include <allegro.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

std::string dir;

std::string path(const char *name) {
    return dir + "/" + name;
}

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "make_data: %s\n", what.c_str());
    exit(1);
}

using Stop = ColourStop;

// paint_ramp of a whole table.
template <int N> void ramp(RGB *pal, const Stop (&stops)[N]) {
    paint_ramp(pal, stops, N);
}

// The fire fades from 255 at the seed rows to 0 at its tips, but the
// blends keep most of their cells below 140, while the straight rises
// spread theirs over the whole range, cell by cell. So each ramp climbs out
// of black within its first tenth, has its full colour by 140, where the
// blends' hot cores are, and above that only pales, so that the straight
// rises glow as a bed of embers instead of flickering from black to white
// from one cell to the next. Brightness never falls as the heat rises, and
// each ramp keeps to neighbouring hues, so no tip fades through a muddy
// colour. Fury, the first, is painted with the icon (paint.cpp).
// clang-format off
const Stop toxic[] = {
    // index, red, green, blue
    {  0,  0,  0,  0}, // black
    {  8,  0,  4,  1}, // the last glow of a tip
    { 24,  2, 18,  3}, // dark moss
    { 48,  7, 34,  4}, // deep green
    { 76, 18, 48,  4}, // green
    {108, 32, 58,  8}, // acid green
    {140, 44, 63, 16}, // acid yellow-green
    {180, 54, 63, 36}, // pale lime
    {255, 60, 63, 56}, // white-green
};
const Stop ice[] = {
    // index, red, green, blue
    {  0,  0,  0,  0}, // black
    {  8,  0,  1,  6}, // the last glow of a tip
    { 24,  1,  6, 26}, // night blue
    { 48,  4, 17, 44}, // deep blue
    { 76, 10, 30, 56}, // blue
    {108, 20, 43, 63}, // sky blue
    {140, 33, 54, 63}, // cyan
    {180, 48, 62, 63}, // pale cyan
    {255, 63, 63, 63}, // white
};
const Stop groovy[] = {
    // index, red, green, blue
    {  0,  0,  0,  0}, // black
    {  8,  6,  0, 10}, // the last glow of a tip
    { 28, 22,  2, 38}, // violet
    { 52, 40,  4, 52}, // purple
    { 80, 58,  8, 44}, // magenta
    {110, 63, 22, 24}, // hot pink
    {140, 63, 40,  8}, // orange
    {175, 63, 56, 16}, // yellow
    {215, 63, 63, 42}, // pale yellow
    {255, 63, 63, 60}, // white
};
// clang-format on

void paint_toxic(RGB *pal) {
    ramp(pal, toxic);
}
void paint_ice(RGB *pal) {
    ramp(pal, ice);
}
void paint_groovy(RGB *pal) {
    ramp(pal, groovy);
}

// The colours of each fire palette, in the order of their table.
void (*const palette_painters[])(RGB *) = {paint_fury, paint_toxic, paint_ice, paint_groovy};
static_assert(sizeof palette_painters / sizeof *palette_painters == FIRE_PALETTES,
              "a painter for each row of the table of fire palettes");

void write_palette(const char *name, const RGB *pal) {
    unsigned char raw[768];
    for (int i = 0; i < 256; i++) {
        raw[3 * i] = pal[i].r;
        raw[3 * i + 1] = pal[i].g;
        raw[3 * i + 2] = pal[i].b;
    }
    std::string file = path(name);
    FILE *f = fopen(file.c_str(), "wb");
    if (!f || fwrite(raw, 1, sizeof raw, f) != sizeof raw || fclose(f) != 0)
        fail(file + ": " + strerror(errno));
}

void write_picture(const char *name, BITMAP *bmp, const RGB *pal) {
    std::string file = path(name);
    if (save_pcx(file.c_str(), bmp, pal) != 0) fail(file + ": cannot save");
}

// A repeatable pseudo-random source, so that every build paints the same.
unsigned int seed = 12345;
float noise() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) & 0x7fff) / 32767.0f;
}

// One byte per pixel, 1 where the built-in font puts ink for `text` drawn
// at (x, y) and scaled by sx across and sy down.
std::vector<unsigned char> text_mask(const char *text, int x, int y, int sx, int sy, int w, int h) {
    int tw = text_length(font, text), th = text_height(font);
    BITMAP *small = create_bitmap_ex(8, tw, th);
    if (!small) fail("out of memory");
    clear_to_color(small, 0);
    textout_ex(small, font, text, 0, 0, 1, -1);
    std::vector<unsigned char> mask(w * h, 0);
    for (int py = 0; py < th * sy; py++)
        for (int px = 0; px < tw * sx; px++)
            if (x + px < w && y + py < h && getpixel(small, px / sx, py / sy))
                mask[(y + py) * w + x + px] = 1;
    destroy_bitmap(small);
    return mask;
}

// Whether `mask` is set anywhere within r cells of (x, y), across or down.
bool near_mask(const std::vector<unsigned char> &mask, int w, int h, int x, int y, int r) {
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && mask[ny * w + nx]) return true;
        }
    return false;
}

// The title: "Kindrel" in big letters that burn, flames licking up from
// them, a bed of embers along the bottom and the version in cool grey-blue.
// Palette: 0-191 the flame ramp, 192-207 a night-sky ramp for the
// background, 208-223 the version text, 224-255 the letter faces.
void paint_title() {
    const int W = 320, H = 200;
    RGB pal[256];
    // clang-format off
    const Stop flame[] = {
        // index, red, green, blue
        {  0,  0,  0,  0}, // black
        { 30, 20,  0,  0}, // deep red
        { 80, 52,  6,  0}, // red
        {120, 63, 26,  0}, // orange
        {160, 63, 46,  4}, // yellow-orange
        {191, 63, 62, 30}, // pale yellow
    };
    const Stop sky[] = {
        // index, red, green, blue
        {192,  0,  0,  0}, // black, at the flames' edge
        {207,  4,  5, 14}, // night blue, at the top of the picture
    };
    const Stop label[] = {
        // index, red, green, blue
        {208, 20, 24, 34}, // slate
        {223, 48, 52, 60}, // pale blue-grey
    };
    const Stop face[] = {
        // index, red, green, blue
        {224, 63, 28,  0}, // orange, at the foot of a letter
        {244, 63, 54, 12}, // yellow
        {255, 63, 63, 56}, // white-hot, at the top
    };
    // clang-format on
    ramp(pal, flame);
    ramp(pal, sky);
    ramp(pal, label);
    ramp(pal, face);

    const char *name = "Kindrel";
    const int sx = 5, sy = 6;
    int tw = text_length(font, name) * sx, th = text_height(font) * sy;
    int tx = (W - tw) / 2, ty = 54;
    std::vector<unsigned char> letters = text_mask(name, tx, ty, sx, sy, W, H);

    // Heat rises from the letters and from the bottom edge, cooling as it
    // goes; a few hundred steps settle it into tongues of flame. The
    // letters burn harder in some columns than in others.
    std::vector<float> heat(W * (H + 2), 0.0f), next(heat.size()), burn(W), bed(W);
    for (int x = 0; x < W; x++) {
        burn[x] = 0.55f + 0.45f * sinf(x * 0.21f) * sinf(x * 0.053f + 1.0f);
        bed[x] = 0.45f + 0.4f * sinf(x * 0.13f + 2.0f) * sinf(x * 0.031f);
    }
    for (int step = 0; step < 300; step++) {
        for (int x = 0; x < W; x++)
            heat[H * W + x] = heat[(H + 1) * W + x] = bed[x] * (0.6f + 0.8f * noise());
        for (int i = 0; i < W * H; i++)
            if (letters[i] && noise() < 0.6f) heat[i] = burn[i % W] * (0.8f + 0.4f * noise());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int l = x > 0 ? x - 1 : x, r = x < W - 1 ? x + 1 : x;
                float sum = heat[(y + 1) * W + l] + heat[(y + 1) * W + x] + heat[(y + 1) * W + r] +
                            heat[(y + 2) * W + x];
                float cooled = sum / 4.0f - 0.036f * noise();
                next[y * W + x] = cooled > 0.0f ? cooled : 0.0f;
            }
        for (int i = 0; i < W * H; i++)
            heat[i] = next[i];
    }

    BITMAP *bmp = create_bitmap_ex(8, W, H);
    if (!bmp) fail("out of memory");
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float h = heat[y * W + x];
            int c;
            if (letters[y * W + x])
                c = 224 + 31 - (y - ty) * 31 / (th - 1);
            else if (near_mask(letters, W, H, x, y, 1))
                c = 0; // a dark rim keeps the letters apart from the flames
            else if (h > 0.03f)
                c = 1 + (int)(h * 190.0f > 190.0f ? 190.0f : h * 190.0f);
            else
                c = 207 - y * 15 / (H - 1);
            putpixel(bmp, x, y, c);
        }

    std::string version = std::string("version ") + KINDREL_VERSION;
    const int vs = 2;
    int vw = text_length(font, version.c_str()) * vs, vh = text_height(font) * vs;
    int vx = (W - vw) / 2, vy = ty + th + 22;
    std::vector<unsigned char> small = text_mask(version.c_str(), vx, vy, vs, vs, W, H);
    for (int y = vy - 1; y <= vy + vh; y++)
        for (int x = vx - 1; x <= vx + vw; x++) {
            if (small[y * W + x])
                putpixel(bmp, x, y, 223 - (y - vy) * 12 / (vh - 1));
            else if (near_mask(small, W, H, x, y, 1))
                putpixel(bmp, x, y, 0);
        }

    write_picture(TITLE_FILE, bmp, pal);
    destroy_bitmap(bmp);
}

// The setup backdrop: only its palette is used. Entries 0 to 15 are the
// sixteen classic text-mode colours (0 black, 7 light grey, 8 dark grey,
// 15 white: the widget colours), 16 to 31 a grey ramp, 32 to 247 a 6 by 6
// by 6 colour cube, 248 to 254 more greys and 255 a calm slate blue, the
// colour behind the dialog.
void paint_backdrop() {
    // clang-format off
    static const unsigned char classic[16][3] = {
        // red, green, blue
        { 0,  0,  0}, { 0,  0, 42}, { 0, 42,  0}, { 0, 42, 42}, // black, blue, green, cyan
        {42,  0,  0}, {42,  0, 42}, {42, 21,  0}, {42, 42, 42}, // red, magenta, brown, light grey
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, // dark grey and the bright four
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}, // ... up to white
    };
    // clang-format on
    RGB pal[256];
    for (int i = 0; i < 16; i++) {
        pal[i].r = classic[i][0];
        pal[i].g = classic[i][1];
        pal[i].b = classic[i][2];
        pal[i].filler = 0;
    }
    const Stop greys[] = {{16, 0, 0, 0}, {31, 63, 63, 63}};
    ramp(pal, greys);
    for (int i = 0; i < 216; i++) {
        RGB &e = pal[32 + i];
        e.r = (unsigned char)(i / 36 * 63 / 5);
        e.g = (unsigned char)(i / 6 % 6 * 63 / 5);
        e.b = (unsigned char)(i % 6 * 63 / 5);
        e.filler = 0;
    }
    const Stop more_greys[] = {{248, 8, 8, 8}, {254, 56, 56, 56}};
    ramp(pal, more_greys);
    pal[255].r = 17;
    pal[255].g = 21;
    pal[255].b = 30;
    pal[255].filler = 0;

    BITMAP *bmp = create_bitmap_ex(8, 320, 200);
    if (!bmp) fail("out of memory");
    clear_to_color(bmp, 255);
    write_picture(BACKDROP_FILE, bmp, pal);
    destroy_bitmap(bmp);
}

// The F11 sprite: a flame-letter K inside a ring, all in hot values 128 to
// 255 on colour 0, which the sprite drawing leaves out. The fire palette in
// force colours it; its own palette is a flame ramp for viewing it alone.
void paint_sprite() {
    const int S = 64;
    RGB pal[256];
    // clang-format off
    const Stop flame[] = {
        // index, red, green, blue
        {  0,  0,  0,  0}, // black
        {128, 40,  4,  0}, // deep red
        {176, 63, 24,  0}, // orange
        {224, 63, 52,  8}, // yellow
        {255, 63, 63, 63}, // white
    };
    // clang-format on
    ramp(pal, flame);

    const int sc = 5;
    int k = text_length(font, "K") * sc;
    int kx = (S - k) / 2 + 1, ky = (S - k) / 2;
    std::vector<unsigned char> letter = text_mask("K", kx, ky, sc, sc, S, S);

    BITMAP *bmp = create_bitmap_ex(8, S, S);
    if (!bmp) fail("out of memory");
    clear_to_color(bmp, 0);
    const float mid = (S - 1) / 2.0f;
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float dx = x - mid, dy = y - mid, d = sqrtf(dx * dx + dy * dy);
            int c = 0;
            if (letter[y * S + x])
                c = 255 - (y - ky) * 48 / (k - 1);
            else if (near_mask(letter, S, S, x, y, 1))
                c = 136;
            else if (d >= 27.5f && d <= 31.5f)
                c = 255 - (int)(fabsf(d - 29.5f) * 40.0f) - (int)((dy + mid) * 0.8f);
            if (c) putpixel(bmp, x, y, c < 128 ? 128 : c);
        }
    write_picture(SPRITE_FILE, bmp, pal);
    destroy_bitmap(bmp);
}

// CRC-32 of PNG chunks (the polynomial of zlib, reflected).
unsigned long crc32_of(const std::vector<unsigned char> &bytes, size_t from) {
    unsigned long c = 0xFFFFFFFFul;
    for (size_t i = from; i < bytes.size(); i++) {
        c ^= bytes[i];
        for (int k = 0; k < 8; k++)
            c = c & 1 ? 0xEDB88320ul ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFul;
}

void put32(std::vector<unsigned char> &out, unsigned long v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char)(v >> shift));
}

void png_chunk(std::vector<unsigned char> &out, const char *type,
               const std::vector<unsigned char> &data) {
    put32(out, data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32_of(out, start));
}

// An RGBA picture as a PNG whose deflate stream is stored, not compressed:
// a small icon needs no compression library.
void write_png(const char *name, int w, int h, const std::vector<unsigned char> &rgba) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4);
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += 65535) {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n == raw.size()); // the last block says so
        z.push_back(n & 0xFF);
        z.push_back(n >> 8);
        z.push_back(~n & 0xFF);
        z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    }
    unsigned long a = 1, b = 0; // Adler-32 of the raw bytes
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, w);
    put32(header, h);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    png_chunk(out, "IHDR", header);
    png_chunk(out, "IDAT", z);
    png_chunk(out, "IEND", {});
    std::string file = path(name);
    FILE *f = fopen(file.c_str(), "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0)
        fail(file + ": " + strerror(errno));
}

// The icon of the menu entry, the window's at its largest size.
void write_icon() {
    const int S = 64;
    std::vector<unsigned char> rgba(S * S * 4);
    paint_icon(S, rgba.data());
    write_png("kindrel.png", S, S, rgba);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_data DIR\n");
        return 2;
    }
    dir = argv[1];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) fail("cannot start the library");

    for (int p = 0; p < FIRE_PALETTES; p++) {
        RGB pal[256];
        palette_painters[p](pal);
        write_palette(fire_palettes[p].file, pal);
    }

    paint_title();
    paint_backdrop();
    paint_sprite();
    write_icon();
    return 0;
}
