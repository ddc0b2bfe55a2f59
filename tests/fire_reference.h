// The fire effects as plain loops, one cell at a time in the order of the
// rules, each effect's rule taken from the table of effects: the yardstick
// that the fast kernels must match cell for cell, and the "before" figures of
// the benchmarks.
#ifndef KINDREL_FIRE_REFERENCE_H
#define KINDREL_FIRE_REFERENCE_H

#include "effects.h"
#include <stddef.h>
#include <stdint.h>
#include <utility>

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
        second[x] = (unsigned char)(f.line[x] - SECOND_SEED_DROP);
    }
}

// The cells `which` of a row around column x; left of column 0 reads as 0.
inline int cells(const unsigned char *r, int x, int which) {
    int sum = 0;
    if ((which & CELL_W) && x > 0) sum += r[x - 1];
    if (which & CELL_M) sum += r[x];
    if (which & CELL_E) sum += r[x + 1];
    return sum;
}

template <class R> int scatter(R &rnd) {
    switch (rnd.Next() % 3) {
    case 0: return -1;
    case 1: return 0;
    default: return 1;
    }
}

// One frame of effect E of the table: the seeds, then every source cell of
// its range by its rule, the result written to the row above (a scattered
// one a column aside, by a draw, and dropped left of column 0).
template <int E, class R> void rule_step(const FireRows &f, R &rnd) {
    constexpr FireRule rule = fire_effects[E].rule;
    seed(f, rnd);
    const int last_row = rule.full ? f.Vh : f.Vh - 1, last_col = rule.full ? f.Vw : f.Vw - 1;
    for (int y = 1; y <= last_row; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0; x <= last_col; x++) {
            int v = (cells(m, x, rule.row) + cells(s, x, rule.below)) / rule.divisor - rule.cooling;
            int j = rule.scattered ? scatter(rnd) : 0;
            if (x + j >= 0) out[x + j] = cool(v);
        }
    }
}

// The step of entry e, from a list of every entry's, made once per source.
template <class R, size_t... E>
void step_of(size_t e, const FireRows &f, R &rnd, std::index_sequence<E...>) {
    static void (*const steps[])(const FireRows &, R &) = {rule_step<E, R>...};
    steps[e](f, rnd);
}

// One frame of an effect of the table, found by its key.
template <class R> void step(const FireEffect &e, const FireRows &f, R &rnd) {
    assert(e.key >= 1 && e.key <= FIRE_EFFECTS);
    step_of(e.key - 1, f, rnd, std::make_index_sequence<FIRE_EFFECTS>());
}

} // namespace ref

#endif
