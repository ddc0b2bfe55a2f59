// Inside the fire kernels: the passes come in up to three builds, plain C++
// for any machine, SSE2 for any x86-64 and AVX2 where the CPU has it, and the
// fastest that runs here is chosen on first use. Shared by the builds.
#ifndef KINDREL_FIRE_PATHS_H
#define KINDREL_FIRE_PATHS_H

#include "fire.h"
#include <stdint.h>

// One build of the passes. A path other than the portable one handles only
// frames of at least `cells` columns; the narrower ones go the portable way.
struct FirePasses {
    int cells; // cells per vector step
    void (*rise)(const FireRows &f);
    void (*z_blend)(const FireRows &f);
    void (*t_blend)(const FireRows &f);
    void (*s_blend)(const FireRows &f);
    void (*block_blend)(const FireRows &f);
    void (*pair_blend)(const FireRows &f);
    void (*scatter_row)(const FireRows &f, int y, const unsigned char *code, bool blend);
    // the Vw seeds of a frame from Vw draws given as words
    void (*seed)(const FireRows &f, const uint32_t *words);
    // n scatter codes from n words
    void (*codes)(const uint32_t *words, unsigned char *code, int n);
};

extern const FirePasses fire_portable;
#if defined(__x86_64__)
extern const FirePasses fire_sse2, fire_avx2;
#endif

enum FirePath { FIRE_PORTABLE, FIRE_SSE2, FIRE_AVX2 };

// Makes every kernel take the given path from now on, for the tests; false,
// changing nothing, where this machine has no such path.
bool fire_use_path(FirePath path);

// Divisions by 6 of blend sums (at most 1530) as a 16-bit multiply-high.
enum { SIXTH = 10923 };

constexpr bool sixth_is_exact() {
    for (int sum = 0; sum <= 6 * 255; sum++)
        if ((sum * SIXTH) >> 16 != sum / 6) return false;
    return true;
}
static_assert(sixth_is_exact(), "(sum * SIXTH) >> 16 must be sum / 6");

template <int CELLS> static inline int cells_sum(const unsigned char *r, int x) {
    return ((CELLS & CELL_W) && x > 0 ? r[x - 1] : 0) + ((CELLS & CELL_M) ? r[x] : 0) +
           ((CELLS & CELL_E) ? r[x + 1] : 0);
}

// The rule's result for source cell x, from row y at m and row y + 1 at s.
template <const FireRule &R>
static inline unsigned char rule_cell(const unsigned char *m, const unsigned char *s, int x) {
    int v = (cells_sum<R.row>(m, x) + cells_sum<R.below>(s, x)) / R.divisor - R.cooling;
    return (unsigned char)(v < 0 ? 0 : v);
}

// A draw d = word >> 1 is below 2^31. Write d = 3q + r; as 0xAAAAAAAB is the
// inverse of 3 modulo 2^32, d * 0xAAAAAAAB wraps to q + r * 0xAAAAAAAB, which
// lies in [0, 0x2AAAAAAA] for r = 0, [0xAAAAAAAB, 0xD5555555] for r = 1 and
// [0x55555556, 0x7FFFFFFF] for r = 2: its top two bits are 0, 2 or 3, and 1,
// that is SCATTER_LEFT, SCATTER_STAY (once 3 is made 2) and SCATTER_RIGHT.
enum : uint32_t { INVERSE_OF_3 = 0xAAAAAAABu };

static inline unsigned char word_code(uint32_t word) {
    uint32_t top = ((word >> 1) * INVERSE_OF_3) >> 30;
    return (unsigned char)(top > SCATTER_STAY ? (uint32_t)SCATTER_STAY : top);
}

#endif
