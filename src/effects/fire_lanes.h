// The vector passes, written once over a lane type L that holds N cells as
// bytes or as N / 2 lanes of 16 bits. fire_sse2.cpp and fire_avx2.cpp
// include this after defining L and FIRE_LANES, the target of their build.
// Every pass here is given frames of at least N columns, and takes its
// rule's constants from fire_rules.h; a rule of a shape that a pass cannot
// compute fails the build.

// Covers columns a to b (at least N of them) of a row written at out with
// steps of N cells: first(a), then step(x) at each x whose stores are
// aligned to N bytes (a store across a cache line costs as much as two), and
// a last step that ends at b. The first and last steps may overlap the others
// and redo a few cells, which gives them the same values again: no pass reads
// what it has written, but for the scatter's targets, which keep their old
// value only where no source aims.
template <int N, class First, class Step>
FIRE_LANES static inline void for_steps(const unsigned char *out, int a, int b, First first,
                                        Step step) {
    const int last = b - N + 1;
    first(a);
    for (int x = a + N - (int)((uintptr_t)(out + a) & (N - 1)); x < last; x += N)
        step(x);
    if (last > a) step(last);
}

// The blends sum in 16-bit lanes, each holding two neighbouring cells of a
// step: cell x + 2k is the low byte of lane k, the even half, and cell
// x + 2k + 1 the high byte, the odd half. Loads one cell to the left or right
// of x give each cell's neighbours, and a lane's own two cells are a pair sum.

// Adds the cells CELLS of a row, around each cell of the step at p, to the
// even and odd sums. At the HEAD of a row, p is column 0 and the cell left
// of it reads as 0.
template <class L, int CELLS, bool HEAD>
FIRE_LANES static inline void add_row(const unsigned char *p, typename L::V &even,
                                      typename L::V &odd) {
    typedef typename L::V V;
    switch (CELLS) {
    case CELL_M: {
        V v = L::load(p);
        even = L::add16(even, L::evens(v));
        odd = L::add16(odd, L::odds(v));
        break;
    }
    case CELL_WM: {
        V v = L::load(p);
        even = L::add16(even, L::pairs(HEAD ? L::after_zero(v) : L::load(p - 1)));
        odd = L::add16(odd, L::pairs(v));
        break;
    }
    case CELL_ME:
        even = L::add16(even, L::pairs(L::load(p)));
        odd = L::add16(odd, L::pairs(L::load(p + 1)));
        break;
    case CELL_WME: {
        V v = L::load(p), pair = L::pairs(v); // M + E for the even cells, W + M for the odd
        V w = HEAD ? L::after_zero(v) : L::load(p - 1);
        even = L::add16(even, L::add16(pair, L::evens(w)));
        odd = L::add16(odd, L::add16(pair, L::odds(L::load(p + 1))));
        break;
    }
    }
}

// max(0, sum / D - C) for the rule's divisor D and cooling C, which is
// (sum - C * D) / D with the subtraction stopping at 0.
template <class L, const FireRule &R>
FIRE_LANES static inline typename L::V cool16(typename L::V sum) {
    static_assert(R.divisor == 4 || R.divisor == 6, "the vector blends divide by 4 or 6");
    typename L::V v = L::subs16(sum, L::splat16(R.cooling * R.divisor));
    return R.divisor == 6 ? L::mulhi16(v, L::splat16(SIXTH)) : L::shr2_16(v);
}

// The rules of one cell, the middle one, less the cooling; of the middle one
// and the one below it, their mean less the cooling.
template <const FireRule &R> constexpr bool is_lone_cell() {
    return R.row == CELL_M && R.below == 0 && R.divisor == 1;
}
template <const FireRule &R> constexpr bool is_mean_of_two() {
    return R.row == CELL_M && R.below == CELL_M && R.divisor == 2;
}

template <class L, const FireRule &R> FIRE_LANES static void rise(const FireRows &f) {
    static_assert(is_lone_cell<R>() && R.full, "the rise takes the middle cell, full range");
    const typename L::V cooling = L::splat8(R.cooling);
    for (int y = fire_first_row(f); y <= f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        auto step = [&](int x) FIRE_LANES { L::store(out + x, L::subs8(L::load(m + x), cooling)); };
        for_steps<L::N>(out, 0, f.Vw, step, step);
    }
}

// One step of a blend: N cells of row y - 1 from rows y (at m) and y + 1.
template <class L, const FireRule &R, bool HEAD>
FIRE_LANES static inline typename L::V blend_step(const unsigned char *m, const unsigned char *s) {
    typename L::V even = L::zero(), odd = L::zero();
    add_row<L, R.row, HEAD>(m, even, odd);
    add_row<L, R.below, HEAD>(s, even, odd);
    return L::join(cool16<L, R>(even), cool16<L, R>(odd));
}

// Columns 0 to Vw, reading columns 0 to Vw + 1 and, left of column 0, zeros.
// Where both rows are summed alike (the block blend), row steps go in pairs,
// y and y + 1, so that row y + 1 is summed once for both. The pair's writes
// into row y must wait until no later vector step reads row y around them:
// an aligned step's until the next step has loaded, the first step's (which
// the next two may overlap) until the row is done. Their stores are not
// aligned, which costs the other blends more than a pair would save them.
template <class L, const FireRule &R> FIRE_LANES static void blend(const FireRows &f) {
    typedef typename L::V V;
    static_assert(R.full && !R.scattered, "the blends are of the full range");
    int y = fire_first_row(f);
    if (R.row == R.below)
        for (; y < f.Vh; y += 2) {
            const unsigned char *m = f.row[y], *s = f.row[y + 1], *t = f.row[y + 2];
            unsigned char *out = f.row[y - 1], *mid = f.row[y];
            V first, held; // row y's cells of the first and of the last step
            int at = 0;    // the column of held, 0 while there is none
            auto head = [&](int x) FIRE_LANES {
                L::store(out + x, blend_step<L, R, true>(m + x, s + x));
                first = blend_step<L, R, true>(s + x, t + x);
            };
            auto step = [&](int x) FIRE_LANES {
                V upper = blend_step<L, R, false>(m + x, s + x);
                V lower = blend_step<L, R, false>(s + x, t + x);
                L::store(out + x, upper);
                if (at) L::store(mid + at, held);
                held = lower;
                at = x;
            };
            for_steps<L::N>(out, 0, f.Vw, head, step);
            if (at) L::store(mid + at, held);
            L::store(mid, first);
        }
    for (; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        auto head = [&](int x) FIRE_LANES {
            V v = blend_step<L, R, true>(m + x, s + x);
            L::store(out + x, v);
        };
        auto step = [&](int x) FIRE_LANES {
            V v = blend_step<L, R, false>(m + x, s + x);
            L::store(out + x, v);
        };
        for_steps<L::N>(out, 0, f.Vw, head, step);
    }
}

template <class L, const FireRule &R> FIRE_LANES static void pair_blend(const FireRows &f) {
    static_assert(is_mean_of_two<R>() && !R.full && !R.scattered, "a mean of two, short range");
    const typename L::V cooling = L::splat8(R.cooling);
    for (int y = fire_first_row(f); y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        auto step = [&](int x) FIRE_LANES {
            L::store(out + x, L::subs8(L::mean8(L::load(m + x), L::load(s + x)), cooling));
        };
        for_steps<L::N>(out, 0, f.Vw - 1, step, step);
    }
}

// First every source cell's result, then every target column 0 to Vw in one
// go: of the sources that aim at it (the one on its right going left, its
// own staying, the one on its left going right) the highest column wins, and
// a column that none aims at keeps its value.
template <class L, const FireRule &R>
FIRE_LANES static void scatter(const FireRows &f, int y, const unsigned char *code) {
    typedef typename L::V V;
    static_assert((is_mean_of_two<R>() || is_lone_cell<R>()) && R.scattered && !R.full,
                  "a scatter of one cell or a mean of two, short range");
    const unsigned char *m = f.row[y], *s = f.row[y + 1];
    unsigned char *out = f.row[y - 1];
    unsigned char val[FIRE_CODES]; // val[x + 1] is source column x's, as its code
    val[0] = val[f.Vw + 1] = val[f.Vw + 2] = 0;
    const V cooling = L::splat8(R.cooling);
    auto source = [&](int x) FIRE_LANES {
        V mx = L::load(m + x);
        L::store(val + 1 + x,
                 L::subs8(is_mean_of_two<R>() ? L::mean8(mx, L::load(s + x)) : mx, cooling));
    };
    for_steps<L::N>(val + 1, 0, f.Vw - 1, source, source);
    const V left = L::splat8(SCATTER_LEFT), stay = L::splat8(SCATTER_STAY),
            right = L::splat8(SCATTER_RIGHT);
    auto target = [&](int t) FIRE_LANES {
        V r = L::load(out + t);
        r = L::pick(L::eq8(L::load(code + t), right), L::load(val + t), r);
        r = L::pick(L::eq8(L::load(code + t + 1), stay), L::load(val + t + 1), r);
        r = L::pick(L::eq8(L::load(code + t + 2), left), L::load(val + t + 2), r);
        L::store(out + t, r);
    };
    for_steps<L::N>(out, 0, f.Vw, target, target);
}

template <class L>
FIRE_LANES static void scatter_row(const FireRows &f, int y, const unsigned char *code,
                                   bool blend) {
    if (blend)
        scatter<L, SCATTER_BLEND>(f, y, code);
    else
        scatter<L, SCATTER_RISE>(f, y, code);
}

template <class L> FIRE_LANES static void seed(const FireRows &f, const uint32_t *words) {
    const typename L::V drop = L::splat8(SECOND_SEED_DROP);
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    auto step = [&](int x) FIRE_LANES {
        typename L::V s = L::seeds(words + x);
        L::store(f.line + x, s);
        L::store(seed + x, s);
        L::store(second + x, L::sub8(s, drop));
    };
    for_steps<L::N>(seed, 0, f.Vw - 1, step, step);
}

template <class L> FIRE_LANES static void codes(const uint32_t *words, unsigned char *code, int n) {
    auto step = [&](int x) FIRE_LANES { L::store(code + x, L::codes(words + x)); };
    for_steps<L::N>(code, 0, n - 1, step, step);
}

// clang-format off
template <class L> constexpr FirePasses lane_passes() {
    return FirePasses{
        L::N, rise<L, RISE>, blend<L, Z_BLEND>, blend<L, T_BLEND>, blend<L, S_BLEND>,
        blend<L, BLOCK_BLEND>, pair_blend<L, PAIR_BLEND>, scatter_row<L>, seed<L>, codes<L>,
    };
}
// clang-format on
