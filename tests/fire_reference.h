// The fire effects as plain loops, one cell at a time in the order of the
// rules: the yardstick that the fast kernels must match cell for cell, and the
// "before" figures of the benchmarks.
#ifndef KINDREL_FIRE_REFERENCE_H
#define KINDREL_FIRE_REFERENCE_H

#include "fire.h"
#include <stdint.h>

namespace ref {

// The C library's random() never seeded, a word at a time in a ring of 32.
class Ring {
  public:
    Ring() {
        int32_t w[34];
        w[0] = 1;
        for (int k = 1; k < 31; k++) {
            // 16807 * w mod (2^31 - 1), without overflowing 32 bits
            int32_t hi = w[k - 1] / 127773, lo = w[k - 1] % 127773;
            int32_t v = 16807 * lo - 2836 * hi;
            w[k] = v < 0 ? v + 2147483647 : v;
        }
        for (int k = 31; k < 34; k++)
            w[k] = w[k - 31];
        // Word k of the sequence lives in r[k & 31]; from word 34 on it is
        // w[k - 31] + w[k - 3], modulo 2^32. The first 310 are thrown away.
        for (int k = 2; k < 34; k++)
            r[k & 31] = (uint32_t)w[k];
        i = 34;
        for (int k = 0; k < 310; k++)
            Next();
    }
    long Next() {
        uint32_t v = r[(i + 29) & 31] + r[(i + 1) & 31];
        r[i & 31] = v;
        i++;
        return (long)(v >> 1);
    }

  private:
    uint32_t r[32];
    unsigned i;
};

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
