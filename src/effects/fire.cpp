// The update passes without scatter. Each reads rows y and y + 1 and writes
// row y - 1, top to bottom, so every read sees the buffer as seeded.
#include "fire.h"

static inline unsigned char cool(int v) {
    return (unsigned char)(v < 0 ? 0 : v);
}

void fire_rise(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++)
            out[x] = cool(m[x] - 4);
    }
}

void fire_z_blend(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0;
            out[x] = cool((w + m[x] + s[x] + s[x + 1]) / 4 - 1);
        }
    }
}

void fire_t_blend(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0;
            out[x] = cool((w + m[x] + m[x + 1] + s[x]) / 4 - 1);
        }
    }
}

void fire_s_blend(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int sw = x > 0 ? s[x - 1] : 0;
            out[x] = cool((m[x] + m[x + 1] + sw + s[x]) / 4 - 1);
        }
    }
}

void fire_block_blend(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0, sw = x > 0 ? s[x - 1] : 0;
            out[x] = cool((w + m[x] + m[x + 1] + sw + s[x] + s[x + 1]) / 6 - 1);
        }
    }
}

void fire_pair_blend(const FireRows &f) {
    fire_check(f);
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++)
            out[x] = cool((m[x] + s[x]) / 2 - 2);
    }
}
