// The kernels' entry points, which hand each frame to the chosen path, and
// the portable path: one cell at a time, each pass reading rows y and y + 1
// and writing row y - 1, top to bottom, so every read sees the buffer as seeded.
#include "fire_paths.h"
#include <string.h>

// Each cell of rows 1 to Vh (full range) or Vh - 1 (short range) by the rule.
// Where the rule reads a west neighbour, column 0, whose west is outside the
// row, goes first, so that the loop over the rest has no branch and the
// compiler vectorizes it.
template <const FireRule &R> static void pass(const FireRows &f) {
    static_assert(!R.scattered, "a scattered rule goes by scatter_row");
    const int last_row = R.full ? f.Vh : f.Vh - 1, last_col = R.full ? f.Vw : f.Vw - 1;
    const bool west = (R.row | R.below) & CELL_W;
    for (int y = fire_first_row(f); y <= last_row; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        int x = 0;
        if (west) out[x++] = rule_cell<R>(m, s, 0);
        for (; x <= last_col; x++)
            out[x] = rule_cell<R>(m, s, x);
    }
}

// The offsets are random, so each write goes to its target by arithmetic
// rather than by a branch that would be mispredicted a third of the time; a
// write left of column 0 goes to a sink.
template <const FireRule &R>
static void scatter(const FireRows &f, int y, const unsigned char *code) {
    static_assert(R.scattered && !R.full, "a scatter is of a short range");
    static const int offset[3] = {-1, +1, 0}; // SCATTER_LEFT, SCATTER_RIGHT, SCATTER_STAY
    const unsigned char *m = f.row[y], *s = f.row[y + 1];
    unsigned char *out = f.row[y - 1], sink;
    const int vw = f.Vw;
    for (int x = 0; x < vw; x++) {
        int t = x + offset[code[x + 1]];
        *(t >= 0 ? out + t : &sink) = rule_cell<R>(m, s, x);
    }
}

static void scatter_row(const FireRows &f, int y, const unsigned char *code, bool blend) {
    if (blend)
        scatter<SCATTER_BLEND>(f, y, code);
    else
        scatter<SCATTER_RISE>(f, y, code);
}

static void seed(const FireRows &f, const uint32_t *words) {
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    for (int x = 0; x < f.Vw; x++) {
        f.line[x] = (unsigned char)(words[x] >> 1);
        seed[x] = f.line[x];
        second[x] = (unsigned char)(f.line[x] - SECOND_SEED_DROP);
    }
}

static void codes(const uint32_t *words, unsigned char *code, int n) {
    for (int x = 0; x < n; x++)
        code[x] = word_code(words[x]);
}

// clang-format off
const FirePasses fire_portable = {
    1, pass<RISE>, pass<Z_BLEND>, pass<T_BLEND>, pass<S_BLEND>, pass<BLOCK_BLEND>,
    pass<PAIR_BLEND>, scatter_row, seed, codes,
};
// clang-format on

static const FirePasses *active;

static bool have_path(FirePath path) {
#if defined(__x86_64__)
    return path != FIRE_AVX2 || __builtin_cpu_supports("avx2");
#else
    return path == FIRE_PORTABLE;
#endif
}

bool fire_use_path(FirePath path) {
    if (!have_path(path)) return false;
#if defined(__x86_64__)
    const FirePasses *paths[] = {&fire_portable, &fire_sse2, &fire_avx2};
    active = paths[path];
#else
    active = &fire_portable;
#endif
    return true;
}

// The chosen path for a frame of vw columns.
static const FirePasses &passes(int vw) {
    if (!active && !fire_use_path(FIRE_AVX2) && !fire_use_path(FIRE_SSE2))
        fire_use_path(FIRE_PORTABLE);
    return vw >= active->cells ? *active : fire_portable;
}

void fire_rise(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).rise(f);
}

void fire_z_blend(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).z_blend(f);
}

void fire_t_blend(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).t_blend(f);
}

void fire_s_blend(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).s_blend(f);
}

void fire_block_blend(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).block_blend(f);
}

void fire_pair_blend(const FireRows &f) {
    fire_check(f);
    passes(f.Vw).pair_blend(f);
}

void fire_seed(const FireRows &f, Random &rnd) {
    fire_check(f);
    passes(f.Vw).seed(f, rnd.Words(f.Vw));
}

void fire_scatter_codes(Random &rnd, unsigned char *code, int n) {
    assert(n >= 1 && n <= FIRE_MAX_WIDTH);
    code[0] = SCATTER_NONE;
    passes(n).codes(rnd.Words(n), code + 1, n);
    code[n + 1] = code[n + 2] = SCATTER_NONE;
}

int fire_first_hot_row(const FireRows &f, int from) {
    fire_check(f);
    assert(from >= 0);
    const size_t n = (size_t)f.Vw + 2;
    for (int y = from; y <= f.Vh + 1; y++) {
        const unsigned char *r = f.row[y];
        size_t x = 0;
        for (; x + 8 <= n; x += 8) {
            uint64_t cells;
            memcpy(&cells, r + x, 8);
            if (cells) return y;
        }
        for (; x < n; x++)
            if (r[x]) return y;
    }
    return f.Vh + 2;
}

void fire_scatter_row(const FireRows &f, int y, const unsigned char *code, bool blend) {
    assert(y >= 1 && y < f.Vh);
    passes(f.Vw).scatter_row(f, y, code, blend);
}
