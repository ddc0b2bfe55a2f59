// The fire kernels: one step of each of the eight effects on plain rows of
// bytes, so that they run without a display. A step seeds the bottom rows from
// the random source and then moves every cell up one row while cooling it.
#ifndef KINDREL_FIRE_H
#define KINDREL_FIRE_H

#include "fire_rules.h"
#include "random.h"
#include <assert.h>

// The fire grid: Vh + 2 rows of Vw + 2 cells. Rows Vh and Vh - 1 are the seed
// rows; row Vh + 1 and column Vw + 1 are a border that no effect writes.
struct FireRows {
    unsigned char **row;
    int Vw, Vh;
    unsigned char *line; // the seed line, one seed per column, 640 entries
    int cold;            // rows 0 to cold - 1 hold only 0 before the step (0: unknown)
};

enum { FIRE_MAX_WIDTH = 640 };

inline void fire_check(const FireRows &f) {
    assert(f.row && f.line);
    assert(f.Vw >= 1 && f.Vw <= FIRE_MAX_WIDTH && f.Vh >= 1 && f.cold >= 0);
    (void)f;
}

// Fresh seeds into row Vh, and the seeds less SECOND_SEED_DROP (wrapping at
// 8 bits) into row Vh - 1: exactly Vw draws.
template <class R> void fire_seed(const FireRows &f, R &rnd) {
    fire_check(f);
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    for (int x = 0; x < f.Vw; x++) {
        f.line[x] = (unsigned char)(rnd.Next() % 256);
        seed[x] = f.line[x];
        second[x] = (unsigned char)(f.line[x] - SECOND_SEED_DROP);
    }
}

// The same from the program's own source, its Vw draws taken at once.
void fire_seed(const FireRows &f, Random &rnd);

// The first row step y of a pass that can change a cell. Row y - 1 is made
// from rows y and y + 1 alone (a scatter keeps the old cells where no source
// aims), and every pass makes 0s of 0s: while rows y - 1 to y + 1 are cold,
// the step leaves them so. The seeds, which go in first, heat rows Vh - 1
// and Vh.
inline int fire_first_row(const FireRows &f) {
    int cold = f.cold < f.Vh - 1 ? f.cold : f.Vh - 1;
    return cold > 2 ? cold - 1 : 1;
}

// The update passes, each of the rule of its name in fire_rules.h. The
// full-range ones (rise and the blends) rewrite rows 0 to Vh - 1 in columns
// 0 to Vw; the short-range ones rows 0 to Vh - 2 in columns 0 to Vw - 1. A
// neighbour left of column 0 reads as 0.
void fire_rise(const FireRows &f);
void fire_z_blend(const FireRows &f);
void fire_t_blend(const FireRows &f);
void fire_s_blend(const FireRows &f);
void fire_block_blend(const FireRows &f);
void fire_pair_blend(const FireRows &f);

// The first row from row `from` down (to row Vh + 1) with a cell that is not
// 0, or Vh + 2 when there is none.
int fire_first_hot_row(const FireRows &f, int from);

// Where the first hot row is after one step of any effect, given that every
// row above `hot` was 0 before it: a step moves heat up by at most two rows
// (row y - 1 is made from rows y and y + 1), so the search starts just
// above the old one. Rows above the smaller of the two are 0 before and
// after the step.
inline int fire_hot_after_step(const FireRows &f, int hot) {
    int from = (hot < f.Vh - 1 ? hot : f.Vh - 1) - 2; // the seeds are always written
    return fire_first_hot_row(f, from < 0 ? 0 : from);
}

// Where a scattered result goes, one code per source cell. Entry x + 1 of a
// row's codes belongs to source column x; entries 0, Vw + 1 and Vw + 2 are
// SCATTER_NONE, so that every target column finds three codes.
enum { SCATTER_LEFT = 0, SCATTER_RIGHT = 1, SCATTER_STAY = 2, SCATTER_NONE = 3 };
enum { FIRE_CODES = FIRE_MAX_WIDTH + 3 };

// The code of cool_random's offset for a draw's residue modulo 3.
inline unsigned char scatter_code(long residue) {
    static const unsigned char code[3] = {SCATTER_LEFT, SCATTER_STAY, SCATTER_RIGHT};
    return code[residue];
}

// The codes of one row of n source cells, one draw each, in order.
template <class R> void fire_scatter_codes(R &rnd, unsigned char *code, int n) {
    code[0] = SCATTER_NONE;
    for (int x = 0; x < n; x++)
        code[x + 1] = scatter_code(rnd.Next() % 3);
    code[n + 1] = code[n + 2] = SCATTER_NONE;
}

void fire_scatter_codes(Random &rnd, unsigned char *code, int n);

// One row step y of a scattered pass, its offsets given as codes: the rule
// SCATTER_BLEND when blend is set, else SCATTER_RISE.
void fire_scatter_row(const FireRows &f, int y, const unsigned char *code, bool blend);

// The scattered passes write each result one column left, in place or one
// column right, at one draw per source cell; a write left of column 0 is
// dropped, and of several writes to one cell the last one stays.
template <class R> void fire_scatter_blend(const FireRows &f, R &rnd) {
    fire_check(f);
    unsigned char code[FIRE_CODES];
    int first = fire_first_row(f);
    skip_draws(rnd, (long)(first - 1) * f.Vw); // the cold rows' draws
    for (int y = first; y < f.Vh; y++) {
        fire_scatter_codes(rnd, code, f.Vw);
        fire_scatter_row(f, y, code, true);
    }
}

template <class R> void fire_scatter_rise(const FireRows &f, R &rnd) {
    fire_check(f);
    unsigned char code[FIRE_CODES];
    int first = fire_first_row(f);
    skip_draws(rnd, (long)(first - 1) * f.Vw);
    for (int y = first; y < f.Vh; y++) {
        fire_scatter_codes(rnd, code, f.Vw);
        fire_scatter_row(f, y, code, false);
    }
}

#endif
