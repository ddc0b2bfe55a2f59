// The fire kernels: one step of each of the eight effects on plain rows of
// bytes, so that they run without a display. A step seeds the bottom rows from
// the random source and then moves every cell up one row while cooling it.
#ifndef KINDREL_FIRE_H
#define KINDREL_FIRE_H

#include "random.h"
#include <assert.h>

// The fire grid: Vh + 2 rows of Vw + 2 cells. Rows Vh and Vh - 1 are the seed
// rows; row Vh + 1 and column Vw + 1 are a border that no effect writes.
struct FireRows {
    unsigned char **row;
    int Vw, Vh;
    unsigned char *line; // the seed line, one seed per column, 640 entries
};

enum { FIRE_MAX_WIDTH = 640 };

inline void fire_check(const FireRows &f) {
    assert(f.row && f.line);
    assert(f.Vw >= 1 && f.Vw <= FIRE_MAX_WIDTH && f.Vh >= 1);
    (void)f;
}

// Fresh seeds into row Vh, and the seeds minus 4 (wrapping at 8 bits) into
// row Vh - 1: exactly Vw draws.
template <class R> void fire_seed(const FireRows &f, R &rnd) {
    fire_check(f);
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    for (int x = 0; x < f.Vw; x++) {
        f.line[x] = (unsigned char)(rnd.Next() % 256);
        seed[x] = f.line[x];
        second[x] = (unsigned char)(f.line[x] - 4);
    }
}

// The update passes. The full-range ones (rise and the blends) rewrite rows
// 0 to Vh - 1 in columns 0 to Vw; the short-range ones rows 0 to Vh - 2 in
// columns 0 to Vw - 1. A neighbour left of column 0 reads as 0.
void fire_rise(const FireRows &f);
void fire_z_blend(const FireRows &f);
void fire_t_blend(const FireRows &f);
void fire_s_blend(const FireRows &f);
void fire_block_blend(const FireRows &f);
void fire_pair_blend(const FireRows &f);

// The scattered passes write each result one column left, in place or one
// column right, at one draw per source cell; a write left of column 0 is
// dropped, and of several writes to one cell the last one stays.
template <class R> void fire_scatter_blend(const FireRows &f, R &rnd) {
    fire_check(f);
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++) {
            int v = (m[x] + s[x]) / 2 - 1;
            int j = cool_random(rnd);
            if (x + j >= 0) out[x + j] = (unsigned char)(v < 0 ? 0 : v);
        }
    }
}

template <class R> void fire_scatter_rise(const FireRows &f, R &rnd) {
    fire_check(f);
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x < f.Vw; x++) {
            int v = m[x] - 2;
            int j = cool_random(rnd);
            if (x + j >= 0) out[x + j] = (unsigned char)(v < 0 ? 0 : v);
        }
    }
}

#endif
