// Every fast kernel against the plain loops of fire_reference.h, cell for
// cell and draw for draw: many frames on random buffers whose borders are
// painted between frames as particles and the sprite paint them, on every
// path of the kernels that this machine has.
#include "fire_paths.h"
#include "fire_reference.h"
#include <gtest/gtest.h>
#include <iomanip>
#include <random>
#include <sanitizer/asan_interface.h> // poisoning is a no-op without the sanitizer
#include <sstream>
#include <string.h>
#include <string>
#include <vector>

namespace {

// A fire grid in separate rows of Vw + 2 cells and a seed line of exactly
// 640. The rows start at every offset from a 32-byte boundary, as the vector
// steps depend on it; the memory around each row is poisoned under the
// address sanitizer, so that it catches any access outside a row (left of a
// row only where the row starts on an 8-byte boundary, its granule).
struct Grid {
    enum { PAD = 64 };
    int Vw, Vh;
    std::vector<std::vector<unsigned char>> blocks;
    std::vector<unsigned char *> rows;
    std::vector<unsigned char> line;

    Grid(int w, int h, std::mt19937 &noise) : Vw(w), Vh(h), blocks(h + 2), line(FIRE_MAX_WIDTH) {
        place();
        for (unsigned char *r : rows)
            for (int x = 0; x < w + 2; x++)
                r[x] = (unsigned char)noise();
    }
    Grid(const Grid &g) : Vw(g.Vw), Vh(g.Vh), blocks(g.Vh + 2), line(g.line) {
        place();
        for (int y = 0; y < Vh + 2; y++)
            memcpy(rows[y], g.rows[y], Vw + 2);
    }
    ~Grid() {
        for (auto &b : blocks)
            ASAN_UNPOISON_MEMORY_REGION(b.data(), b.size());
    }
    void place() {
        for (int y = 0; y < Vh + 2; y++) {
            std::vector<unsigned char> &b = blocks[y];
            b.resize(Vw + 2 + 2 * PAD);
            unsigned char *aligned = b.data() + (-(uintptr_t)b.data() & 31);
            unsigned char *r = aligned + (y * 5 + Vw) % 32;
            rows.push_back(r);
            ASAN_POISON_MEMORY_REGION(b.data(), r - b.data());
            ASAN_POISON_MEMORY_REGION(r + Vw + 2, b.data() + b.size() - (r + Vw + 2));
        }
    }
    FireRows f() { return FireRows{rows.data(), Vw, Vh, line.data(), 0}; }

    // Random heat into the cells that no effect writes or that the short
    // ranges leave: the border row, column Vw and the border column.
    void paint_borders(std::mt19937 &noise) {
        for (int x = 0; x < Vw + 2; x++)
            rows[Vh + 1][x] = (unsigned char)noise();
        for (unsigned char *r : rows) {
            r[Vw] = (unsigned char)noise();
            r[Vw + 1] = (unsigned char)noise();
        }
    }
};

// The first cell where a kernel's grid differs from the plain loops', with
// both values, or "" where none does.
std::string first_difference(const Grid &got, const Grid &expected) {
    std::ostringstream s;
    for (int y = 0; y < got.Vh + 2 && s.str().empty(); y++)
        for (int x = 0; x < got.Vw + 2 && s.str().empty(); x++)
            if (got.rows[y][x] != expected.rows[y][x])
                s << "row " << y << ", column " << x << ": got " << (int)got.rows[y][x]
                  << ", expected " << (int)expected.rows[y][x];
    for (int x = 0; x < got.Vw && s.str().empty(); x++)
        if (got.line[x] != expected.line[x])
            s << "seed line entry " << x << ": got " << (int)got.line[x] << ", expected "
              << (int)expected.line[x];
    return s.str();
}

// The first of the next 40 draws where the two sources differ, or -1; drawn
// from copies, so that neither source moves.
int first_different_draw(const Random &fast, const ref::Ring &plain) {
    Random f = fast;
    ref::Ring p = plain;
    for (int k = 0; k < 40; k++)
        if (f.Next() != p.Next()) return k;
    return -1;
}

const char *const path_names[] = {"portable", "sse2", "avx2"};

} // namespace

void PrintTo(FirePath path, std::ostream *os) {
    *os << path_names[path] << " path";
}

namespace {

class FastKernels : public testing::TestWithParam<FirePath> {
  protected:
    void SetUp() override {
        if (!fire_use_path(GetParam()))
            GTEST_SKIP() << "no " << path_names[GetParam()] << " path on this machine";
    }
    void TearDown() override {
        if (!fire_use_path(FIRE_AVX2) && !fire_use_path(FIRE_SSE2)) fire_use_path(FIRE_PORTABLE);
    }

    // The path, the effect and the grid, as a failure names them.
    std::string Case(const FireEffect &e, int w, int h) {
        return std::string(path_names[GetParam()]) + " path, F" + std::to_string(e.key) + " " +
               e.name + ", " + std::to_string(w) + " x " + std::to_string(h);
    }

    // Runs every effect for some frames on a w by h grid, both ways from the
    // same buffer and the same point of the random sequence.
    void Compare(int w, int h, int frames) {
        for (const FireEffect &e : fire_effects) {
            std::mt19937 noise(w * 1000 + h);
            Grid fast(w, h, noise), plain(fast);
            Random rf;
            ref::Ring rp;
            for (int k = (w * 37 + h * 101) % 2000; k > 0; k--) {
                rf.Next(); // start anywhere within the generator's block
                rp.Next();
            }
            for (int frame = 0; frame < frames; frame++) {
                fire_step(e, fast.f(), rf);
                ref::step(e, plain.f(), rp);
                ASSERT_EQ(first_difference(fast, plain), "")
                    << Case(e, w, h) << ", frame " << frame;
                ASSERT_EQ(first_different_draw(rf, rp), -1)
                    << "draws differ after " << Case(e, w, h) << ", frame " << frame;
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
        {640, 480}, {639, 479}, {321, 200}, {320, 200}, {640, 1}, {640, 2}, {33, 480},
        {47, 7},    {63, 5},    {64, 5},    {65, 5},    {95, 4},  {96, 3},  {97, 6},
    };
    for (auto &s : sizes)
        Compare(s[0], s[1], 3);
}

// The frame loop tells each step how many top rows hold no heat, from the
// hot row it tracks, and the step skips them and their draws; it must still
// give the plain loops' cells and draws. Each grid is cold but for its
// bottom rows, as a new fire is. At frame 30 both are cleared, as an effect
// key does, and the tracked row is kept; at frame 50 heat goes in high up,
// as the sprite puts it, and the row is forgotten.
TEST_P(FastKernels, StepsBelowTheColdRows) {
    static const int sizes[][2] = {{640, 480}, {320, 200}, {33, 40}, {5, 9}, {1, 6}, {7, 2}};
    for (auto &s : sizes)
        for (const FireEffect &e : fire_effects) {
            const int w = s[0], h = s[1];
            std::mt19937 noise(w + h);
            Grid fast(w, h, noise);
            for (int y = 0; y < h - 1; y++)
                memset(fast.rows[y], 0, w + 2);
            Grid plain(fast);
            Random rf;
            ref::Ring rp;
            int hot = fire_first_hot_row(fast.f(), 0);
            for (int frame = 0; frame < 70; frame++) {
                if (frame == 30)
                    for (int y = 0; y < h + 2; y++) {
                        memset(fast.rows[y], 0, w + 2);
                        memset(plain.rows[y], 0, w + 2);
                    }
                if (frame == 50) {
                    for (int x = 0; x < w; x += 2)
                        fast.rows[h / 4][x] = plain.rows[h / 4][x] = 200;
                    hot = 0;
                }
                FireRows f = fast.f();
                f.cold = hot;
                fire_step(e, f, rf);
                ref::step(e, plain.f(), rp);
                hot = fire_hot_after_step(fast.f(), hot);
                ASSERT_EQ(first_difference(fast, plain), "")
                    << Case(e, w, h) << ", frame " << frame;
                ASSERT_EQ(first_different_draw(rf, rp), -1)
                    << "draws differ after " << Case(e, w, h) << ", frame " << frame;
            }
        }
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
            ASSERT_EQ((int)code[x], (int)scatter_code(draws[k + x] % 3))
                << path_names[GetParam()] << " path, draw " << draws[k + x];
    }
}

std::string hex(uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << std::setw(16) << std::setfill('0') << v;
    return s.str();
}

// A digest (FNV-1a) of the cells, the seed line and the next draws.
struct Digest {
    uint64_t h = 14695981039346656037ull;
    void add(unsigned char byte) { h = (h ^ byte) * 1099511628211ull; }
    void add_draw(long draw) {
        for (int k = 0; k < 4; k++)
            add((unsigned char)(draw >> 8 * k));
    }
};

// Each effect's cells and draws after some frames, from noise and with the
// borders painted between frames, pinned: the kernels agreeing with the plain
// loops says nothing of a change to a rule, which both take from
// fire_rules.h, while every output byte is meant to stay as it is.
TEST(Effects, EachGivesItsKnownDigest) {
    static const struct {
        int key;
        uint64_t digest;
    } expected[] = {
        {1, 0xe2b9d98aa995c953ull}, {2, 0x7a53f7babbb2c661ull}, {3, 0xff76064a3aa09453ull},
        {4, 0x029cf4da8baeb543ull}, {5, 0x0a2e64bd8fc41586ull}, {6, 0xe102cc376ff0e805ull},
        {7, 0xb5d94457993eb004ull}, {8, 0x2e3ed26897cc3002ull},
    };
    static const int sizes[][3] = {{320, 200, 4}, {41, 9, 12}}; // w, h, frames
    static_assert(sizeof expected / sizeof expected[0] == FIRE_EFFECTS, "a digest an effect");
    for (auto &c : expected) {
        const FireEffect &e = fire_effect_of_key(c.key);
        Digest d;
        for (auto &s : sizes) {
            std::mt19937 noise(s[0] + s[1]);
            Grid g(s[0], s[1], noise);
            ref::Ring rnd;
            for (int frame = 0; frame < s[2]; frame++) {
                ref::step(e, g.f(), rnd);
                g.paint_borders(noise);
            }
            for (int y = 0; y < g.Vh + 2; y++)
                for (int x = 0; x < g.Vw + 2; x++)
                    d.add(g.rows[y][x]);
            for (int x = 0; x < g.Vw; x++)
                d.add(g.line[x]);
            for (int k = 0; k < 8; k++)
                d.add_draw(rnd.Next());
        }
        std::string expected = hex(c.digest), got = hex(d.h);
        EXPECT_EQ(expected, got) << "F" << e.key << " " << e.name
                                 << " (after a deliberate change, put the new value in the table)";
    }
}

INSTANTIATE_TEST_SUITE_P(KernelPath, FastKernels,
                         testing::Values(FIRE_PORTABLE, FIRE_SSE2, FIRE_AVX2),
                         [](const testing::TestParamInfo<FirePath> &p) {
                             return std::string(path_names[p.param]);
                         });

} // namespace
