// Every fast kernel against the plain loops of fire_reference.h, cell for
// cell and draw for draw: many frames on random buffers whose borders are
// painted between frames as particles and the sprite paint them, on every
// path of the kernels that this machine has.
#include "fire_paths.h"
#include "fire_reference.h"
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fire grid in separate rows of exactly Vw + 2 cells and a seed line of
// exactly 640, so that the sanitizers catch any access outside them.
struct Grid {
    int Vw, Vh;
    std::vector<std::vector<unsigned char>> cells;
    std::vector<unsigned char *> rows;
    std::vector<unsigned char> line;
    Grid(int w, int h, std::mt19937 &noise) : Vw(w), Vh(h), cells(h + 2), line(FIRE_MAX_WIDTH) {
        for (auto &r : cells) {
            r.resize(w + 2);
            for (auto &c : r)
                c = (unsigned char)noise();
        }
        for (auto &r : cells)
            rows.push_back(r.data());
    }
    Grid(const Grid &g) : Vw(g.Vw), Vh(g.Vh), cells(g.cells), line(g.line) {
        for (auto &r : cells)
            rows.push_back(r.data());
    }
    FireRows f() { return FireRows{rows.data(), Vw, Vh, line.data()}; }

    // Random heat into the cells that no effect writes or that the short
    // ranges leave: the border row, column Vw and the border column.
    void paint_borders(std::mt19937 &noise) {
        for (auto &c : cells[Vh + 1])
            c = (unsigned char)noise();
        for (auto &r : cells) {
            r[Vw] = (unsigned char)noise();
            r[Vw + 1] = (unsigned char)noise();
        }
    }
};

// The first cell where two grids differ, or "" where none does.
std::string first_difference(const Grid &a, const Grid &b) {
    for (int y = 0; y < a.Vh + 2; y++)
        for (int x = 0; x < a.Vw + 2; x++)
            if (a.cells[y][x] != b.cells[y][x]) {
                std::ostringstream s;
                s << "cell (" << y << ", " << x << "): " << (int)a.cells[y][x] << " against "
                  << (int)b.cells[y][x];
                return s.str();
            }
    for (int x = 0; x < a.Vw; x++)
        if (a.line[x] != b.line[x]) return "seed line entry " + std::to_string(x);
    return "";
}

typedef void (*Step)(const FireRows &f, Random &rnd);

// One frame of an effect, the fast way and the plain way.
struct Effect {
    const char *name;
    Step fast, plain;
};

// clang-format off
const Effect effects[] = {
    {"rise",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_rise(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::rise(f); }},
    {"z blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_z_blend(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::z_blend(f); }},
    {"scattered blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_scatter_blend(f, r); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::scatter_blend(f, r); }},
    {"t blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_t_blend(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::t_blend(f); }},
    {"s blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_s_blend(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::s_blend(f); }},
    {"scattered rise",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_scatter_rise(f, r); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::scatter_rise(f, r); }},
    {"pair blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_pair_blend(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::pair_blend(f); }},
    {"block blend",
     [](const FireRows &f, Random &r) { fire_seed(f, r); fire_block_blend(f); },
     [](const FireRows &f, Random &r) { ref::seed(f, r); ref::block_blend(f); }},
};
// clang-format on

const char *const path_names[] = {"portable", "sse2", "avx2"};

class FastKernels : public testing::TestWithParam<FirePath> {
  protected:
    void SetUp() override {
        if (!fire_use_path(GetParam()))
            GTEST_SKIP() << "no " << path_names[GetParam()] << " path on this machine";
    }
    void TearDown() override {
        if (!fire_use_path(FIRE_AVX2) && !fire_use_path(FIRE_SSE2)) fire_use_path(FIRE_PORTABLE);
    }

    // Runs every effect for some frames on a w by h grid, both ways from the
    // same buffer and the same point of the random sequence.
    void Compare(int w, int h, int frames) {
        for (const Effect &e : effects) {
            std::mt19937 noise(w * 1000 + h);
            Grid fast(w, h, noise), plain(fast);
            Random rf;
            for (int k = (w * 37 + h * 101) % 2000; k > 0; k--)
                rf.Next(); // start anywhere within the generator's block
            Random rp = rf;
            for (int frame = 0; frame < frames; frame++) {
                e.fast(fast.f(), rf);
                e.plain(plain.f(), rp);
                ASSERT_EQ(first_difference(fast, plain), "")
                    << e.name << " at " << w << " x " << h << ", frame " << frame;
                Random nf = rf, np = rp;
                for (int k = 0; k < 40; k++)
                    ASSERT_EQ(nf.Next(), np.Next())
                        << "draws differ after " << e.name << " at " << w << " x " << h;
                std::mt19937 paint(frame);
                fast.paint_borders(paint);
                paint.seed(frame);
                plain.paint_borders(paint);
            }
        }
    }
};

TEST_P(FastKernels, EveryNarrowGrid) {
    for (int w = 1; w <= 40; w++)
        for (int h = 1; h <= 10; h++)
            Compare(w, h, 6);
}

TEST_P(FastKernels, LargeGrids) {
    static const int sizes[][2] = {
        // w,  h
        {640, 480}, {639, 479}, {321, 200}, {320, 200}, {640, 1},
        {640, 2},   {33, 480},  {63, 5},    {64, 5},    {65, 5},
    };
    for (auto &s : sizes)
        Compare(s[0], s[1], 3);
}

// The scatter codes from words, where the multiply that stands in for the
// modulo 3 is most likely to slip: the smallest and largest draws, each
// with either low bit in its word, and a spread between them.
TEST_P(FastKernels, ScatterCodesAreTheResiduesOfTheDraws) {
    const FirePasses *passes[] = {
        &fire_portable,
#if defined(__x86_64__)
        &fire_sse2,
        &fire_avx2
#endif
    };
    std::vector<uint32_t> draws;
    for (uint32_t d = 0; d < 200; d++) {
        draws.push_back(d);
        draws.push_back(0x7FFFFFFFu - d);
        draws.push_back(0x55555555u - 100 + d);
        draws.push_back(0x2AAAAAAAu - 100 + d);
    }
    std::mt19937 noise(3);
    while (draws.size() % FIRE_MAX_WIDTH)
        draws.push_back(noise() >> 1);
    std::vector<uint32_t> words;
    for (size_t k = 0; k < draws.size(); k++)
        words.push_back(draws[k] << 1 | (k & 1));
    unsigned char code[FIRE_MAX_WIDTH];
    const FirePasses &p = *passes[GetParam()];
    for (size_t k = 0; k < words.size(); k += FIRE_MAX_WIDTH) {
        p.codes(&words[k], code, FIRE_MAX_WIDTH);
        for (int x = 0; x < FIRE_MAX_WIDTH; x++)
            ASSERT_EQ(code[x], scatter_code(draws[k + x] % 3)) << "draw " << draws[k + x];
    }
}

INSTANTIATE_TEST_SUITE_P(KernelPath, FastKernels,
                         testing::Values(FIRE_PORTABLE, FIRE_SSE2, FIRE_AVX2),
                         [](const testing::TestParamInfo<FirePath> &p) {
                             return std::string(path_names[p.param]);
                         });

} // namespace
