// The vector passes, written once over a lane type L that holds N cells as
// bytes or as two halves of 16-bit sums. fire_sse2.cpp and fire_avx2.cpp
// include this after defining L and FIRE_LANES, the target of their build.
// Every pass here is given frames of at least N columns.
//
// A row is covered by steps of N cells; the last step is moved back to end
// where the row ends and redoes a few cells, which gives them the same values
// again, as no pass reads the row it writes.

template <class L, int CELLS>
FIRE_LANES static inline void add_cells(const unsigned char *p, typename L::V &lo,
                                        typename L::V &hi) {
    if (CELLS & CELL_W) {
        typename L::V v = L::load(p - 1);
        lo = L::add16(lo, L::lo(v));
        hi = L::add16(hi, L::hi(v));
    }
    if (CELLS & CELL_M) {
        typename L::V v = L::load(p);
        lo = L::add16(lo, L::lo(v));
        hi = L::add16(hi, L::hi(v));
    }
    if (CELLS & CELL_E) {
        typename L::V v = L::load(p + 1);
        lo = L::add16(lo, L::lo(v));
        hi = L::add16(hi, L::hi(v));
    }
}

template <class L, int DIV> FIRE_LANES static inline typename L::V cool16(typename L::V sum) {
    typename L::V mean = DIV == 6 ? L::mulhi16(sum, L::splat16(SIXTH)) : L::shr2_16(sum);
    return L::subs16(mean, L::splat16(1));
}

template <class L> FIRE_LANES static void rise(const FireRows &f) {
    const typename L::V four = L::splat8(4);
    const int last = f.Vw + 1 - L::N; // columns 0 to Vw
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y];
        unsigned char *out = f.row[y - 1];
        for (int x = 0;; x += L::N) {
            if (x > last) x = last;
            L::store(out + x, L::subs8(L::load(m + x), four));
            if (x == last) break;
        }
    }
}

// Column 0, whose left neighbours read as 0, one cell at a time; the vector
// steps then cover columns 1 to Vw and read columns 0 to Vw + 1.
template <class L, int ROW, int BELOW, int DIV> FIRE_LANES static void blend(const FireRows &f) {
    typedef typename L::V V;
    const int last = f.Vw + 1 - L::N;
    for (int y = 1; y <= f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        out[0] = blend_cell<ROW, BELOW, DIV>(m, s, 0);
        for (int x = 1;; x += L::N) {
            if (x > last) x = last;
            V lo = L::zero(), hi = L::zero();
            add_cells<L, ROW>(m + x, lo, hi);
            add_cells<L, BELOW>(s + x, lo, hi);
            L::store(out + x, L::pack(cool16<L, DIV>(lo), cool16<L, DIV>(hi)));
            if (x == last) break;
        }
    }
}

template <class L> FIRE_LANES static void pair_blend(const FireRows &f) {
    const typename L::V two = L::splat8(2);
    const int last = f.Vw - L::N; // columns 0 to Vw - 1
    for (int y = 1; y < f.Vh; y++) {
        const unsigned char *m = f.row[y], *s = f.row[y + 1];
        unsigned char *out = f.row[y - 1];
        for (int x = 0;; x += L::N) {
            if (x > last) x = last;
            L::store(out + x, L::subs8(L::mean8(L::load(m + x), L::load(s + x)), two));
            if (x == last) break;
        }
    }
}

// First every source cell's result, then every target column 0 to Vw in one
// go: of the sources that aim at it (the one on its right going left, its
// own staying, the one on its left going right) the highest column wins, and
// a column that none aims at keeps its value.
template <class L, bool BLEND>
FIRE_LANES static void scatter(const FireRows &f, int y, const unsigned char *code) {
    typedef typename L::V V;
    const unsigned char *m = f.row[y], *s = f.row[y + 1];
    unsigned char *out = f.row[y - 1];
    unsigned char val[FIRE_CODES]; // val[x + 1] is source column x's, as its code
    val[0] = val[f.Vw + 1] = val[f.Vw + 2] = 0;
    const V one = L::splat8(1), two = L::splat8(2);
    int last = f.Vw - L::N;
    for (int x = 0;; x += L::N) {
        if (x > last) x = last;
        V mx = L::load(m + x);
        L::store(val + 1 + x,
                 BLEND ? L::subs8(L::mean8(mx, L::load(s + x)), one) : L::subs8(mx, two));
        if (x == last) break;
    }
    const V left = L::splat8(SCATTER_LEFT), stay = L::splat8(SCATTER_STAY),
            right = L::splat8(SCATTER_RIGHT);
    last = f.Vw + 1 - L::N;
    for (int t = 0;; t += L::N) {
        if (t > last) t = last;
        V r = L::load(out + t);
        r = L::pick(L::eq8(L::load(code + t), right), L::load(val + t), r);
        r = L::pick(L::eq8(L::load(code + t + 1), stay), L::load(val + t + 1), r);
        r = L::pick(L::eq8(L::load(code + t + 2), left), L::load(val + t + 2), r);
        L::store(out + t, r);
        if (t == last) break;
    }
}

template <class L>
FIRE_LANES static void scatter_row(const FireRows &f, int y, const unsigned char *code,
                                   bool blend) {
    if (blend)
        scatter<L, true>(f, y, code);
    else
        scatter<L, false>(f, y, code);
}

template <class L> FIRE_LANES static void seed(const FireRows &f, const uint32_t *words) {
    const typename L::V four = L::splat8(4);
    unsigned char *seed = f.row[f.Vh], *second = f.row[f.Vh - 1];
    const int last = f.Vw - L::N;
    for (int x = 0;; x += L::N) {
        if (x > last) x = last;
        typename L::V s = L::seeds(words + x);
        L::store(f.line + x, s);
        L::store(seed + x, s);
        L::store(second + x, L::sub8(s, four));
        if (x == last) break;
    }
}

template <class L> FIRE_LANES static void codes(const uint32_t *words, unsigned char *code, int n) {
    const int last = n - L::N;
    for (int x = 0;; x += L::N) {
        if (x > last) x = last;
        L::store(code + x, L::codes(words + x));
        if (x == last) break;
    }
}

// clang-format off
template <class L> constexpr FirePasses lane_passes() {
    return FirePasses{
        L::N, rise<L>,
        blend<L, CELL_W | CELL_M,          CELL_M | CELL_E,          4>, // Z
        blend<L, CELL_W | CELL_M | CELL_E, CELL_M,                   4>, // T
        blend<L, CELL_M | CELL_E,          CELL_W | CELL_M,          4>, // S
        blend<L, CELL_W | CELL_M | CELL_E, CELL_W | CELL_M | CELL_E, 6>, // block
        pair_blend<L>, scatter_row<L>, seed<L>, codes<L>,
    };
}
// clang-format on
