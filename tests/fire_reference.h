// The fire effects as plain loops, one cell at a time in the order of the
// rules: the yardstick that the fast kernels must match cell for cell, and the
// "before" figures of the benchmarks.
#ifndef KINDREL_FIRE_REFERENCE_H
#define KINDREL_FIRE_REFERENCE_H

#include "fire.h"

namespace ref {

inline unsigned char cool(int v) {
    return (unsigned char)(v < 0 ? 0 : v);
}

template <class R> void seed(const FireRows &f, R &rnd) {
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    for (int x = 0; x < f.Vw; x++) {
        f.line[x] = (unsigned char)(rnd.Next() % 256);
        seed[x] = f.line[x];
        second[x] = (unsigned char)(f.line[x] - 4);
    }
}

inline void rise(const FireRows &f) {
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++)
            out[x] = cool(m[x] - 4);
    }
}

inline void z_blend(const FireRows &f) {
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0;
            out[x] = cool((w + m[x] + s[x] + s[x + 1]) / 4 - 1);
        }
    }
}

inline void t_blend(const FireRows &f) {
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0;
            out[x] = cool((w + m[x] + m[x + 1] + s[x]) / 4 - 1);
        }
    }
}

inline void s_blend(const FireRows &f) {
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int sw = x > 0 ? s[x - 1] : 0;
            out[x] = cool((m[x] + m[x + 1] + sw + s[x]) / 4 - 1);
        }
    }
}

inline void block_blend(const FireRows &f) {
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= f.Vw; x++) {
            int w = x > 0 ? m[x - 1] : 0, sw = x > 0 ? s[x - 1] : 0;
            out[x] = cool((w + m[x] + m[x + 1] + sw + s[x] + s[x + 1]) / 6 - 1);
        }
    }
}

inline void pair_blend(const FireRows &f) {
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++)
            out[x] = cool((m[x] + s[x]) / 2 - 2);
    }
}

template <class R> int scatter(R &rnd) {
    switch (rnd.Next() % 3) {
    case 0: return -1;
    case 1: return 0;
    default: return 1;
    }
}

template <class R> void scatter_blend(const FireRows &f, R &rnd) {
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++) {
            int v = (m[x] + s[x]) / 2 - 1;
            int j = scatter(rnd);
            if (x + j >= 0) out[x + j] = cool(v);
        }
    }
}

template <class R> void scatter_rise(const FireRows &f, R &rnd) {
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++) {
            int v = m[x] - 2;
            int j = scatter(rnd);
            if (x + j >= 0) out[x + j] = cool(v);
        }
    }
}

} // namespace ref

#endif
