// The rules of the eight effects, one cell at a time: the seeding and its
// wrap, each cooling rule, the update ranges, the scatter and its collisions.
#include "effects.h"
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// An effect of the table as a failing case names it.
void PrintTo(const FireEffect &e, std::ostream *os) {
    *os << "F" << e.key << " " << e.name;
}

namespace {

// A random source that plays back a script, then zeros.
struct Script {
    std::deque<long> draws;
    int taken = 0;
    long Next() {
        taken++;
        if (draws.empty()) return 0;
        long v = draws.front();
        draws.pop_front();
        return v;
    }
};

// A fire grid of Vw + 2 by Vh + 2 cells in separate rows, so that a read
// or write outside a row is caught by the sanitizers.
struct Grid {
    int Vw, Vh;
    std::vector<std::vector<unsigned char>> cells;
    std::vector<unsigned char *> rows;
    unsigned char line[FIRE_MAX_WIDTH];
    Grid(int w, int h, unsigned char fill = 0) : Vw(w), Vh(h), cells(h + 2) {
        for (auto &r : cells) {
            r.assign(w + 2, fill);
            rows.push_back(r.data());
        }
    }
    FireRows f() { return FireRows{rows.data(), Vw, Vh, line, 0}; }
    unsigned char &at(int y, int x) { return cells[y][x]; }
    // A cell's heat as a number, as a failing check prints it.
    int cell(int y, int x) const { return cells[y][x]; }
    int seed(int x) const { return line[x]; }
};

typedef void (*Pass)(const FireRows &);

TEST(Seeding, SeedsAndTheWrappedSecondSeed) {
    Grid g(6, 3, 77);
    Script s{{0, 1, 3, 4, 255 + 256 * 7, 100}};
    fire_seed(g.f(), s);
    const int seeds[] = {0, 1, 3, 4, 255, 100};
    const int second[] = {252, 253, 255, 0, 251, 96};
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(g.seed(x), seeds[x]);
        EXPECT_EQ(g.cell(3, x), seeds[x]);
        EXPECT_EQ(g.cell(2, x), second[x]);
    }
    EXPECT_EQ(s.taken, 6);
    for (int y = 0; y < 5; y++) // columns Vw and Vw + 1 are never seeded
        EXPECT_EQ(g.cell(y, 6) + g.cell(y, 7), 2 * 77);
}

TEST(Seeding, FullWidthFillsTheWholeSeedLine) {
    Grid g(640, 2);
    Script s;
    for (int i = 0; i < 640; i++)
        s.draws.push_back(i);
    fire_seed(g.f(), s);
    EXPECT_EQ(g.seed(639), 639 % 256);
    EXPECT_EQ(s.taken, 640);
}

TEST(Rise, MovesEachColumnUpByOneRowLosingFour) {
    Grid g(3, 4);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 5; x++)
            g.at(y, x) = (unsigned char)(10 * y + x + 1);
    Grid before = g;
    Script s{{2, 9, 200}};
    fire_seed(g.f(), s);
    fire_rise(g.f());
    for (int x = 0; x <= 3; x++)
        for (int r = 0; r <= 1; r++)
            EXPECT_EQ(g.cell(r, x), std::max(0, before.cell(r + 1, x) - 4)) << r << "," << x;
    // seed 2 wraps to 254 in the second seed row, which row 2 then carries
    EXPECT_EQ(g.cell(2, 0), 250);
    EXPECT_EQ(g.cell(2, 1), 1);
    EXPECT_EQ(g.cell(3, 0), 0); // the second seed row ends as the seed minus 4, clamped
    EXPECT_EQ(g.cell(3, 2), 196);
    EXPECT_EQ(g.cell(3, 3), before.cell(4, 3) - 4); // column Vw from the unseeded cell
    for (int y = 0; y < 6; y++)
        EXPECT_EQ(g.cell(y, 4), before.cell(y, 4)); // border column untouched
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(g.cell(5, x), before.cell(5, x)); // border row untouched
}

TEST(Rise, OneRowReplacesTheSecondSeed) {
    Grid g(2, 1);
    Script s{{3, 50}};
    fire_seed(g.f(), s);
    fire_rise(g.f());
    EXPECT_EQ(g.cell(0, 0), 0);
    EXPECT_EQ(g.cell(0, 1), 46);
}

// One cell of each blend, from chosen neighbours, written to (y-1, x).
struct BlendCase {
    const char *name;
    Pass pass;
    int W, M, E, SW, S, SE;
    int expected;
};

void PrintTo(const BlendCase &c, std::ostream *os) {
    *os << c.name << ": W " << c.W << ", M " << c.M << ", E " << c.E << ", SW " << c.SW << ", S "
        << c.S << ", SE " << c.SE << " give " << c.expected;
}

class Blend : public testing::TestWithParam<BlendCase> {};

TEST_P(Blend, OneCell) {
    const BlendCase &c = GetParam();
    Grid g(5, 4);
    int y = 2, x = 2;
    g.at(y, x - 1) = c.W;
    g.at(y, x) = c.M;
    g.at(y, x + 1) = c.E;
    g.at(y + 1, x - 1) = c.SW;
    g.at(y + 1, x) = c.S;
    g.at(y + 1, x + 1) = c.SE;
    c.pass(g.f());
    EXPECT_EQ(g.cell(y - 1, x), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, Blend,
    testing::Values(
        //        name            pass              W    M    E    SW   S    SE   result
        BlendCase{"t_example",    fire_t_blend,      0,   100, 50,  9,   200, 9,   86},
        BlendCase{"t_sum7",       fire_t_blend,      1,   2,   2,   99,  2,   99,  0},
        BlendCase{"t_sum8",       fire_t_blend,      2,   2,   2,   0,   2,   0,   1},
        BlendCase{"t_hot",        fire_t_blend,      255, 255, 255, 0,   255, 0,   254},
        BlendCase{"z_cells",      fire_z_blend,      40,  80,  99,  99,  120, 160, 99},
        BlendCase{"s_cells",      fire_s_blend,      99,  80,  40,  160, 120, 99,  99},
        BlendCase{"block_hot",    fire_block_blend,  255, 255, 255, 255, 255, 255, 254},
        BlendCase{"block_sum11",  fire_block_blend,  2,   2,   2,   2,   2,   1,   0},
        BlendCase{"block_sum12",  fire_block_blend,  2,   2,   2,   2,   2,   2,   1},
        BlendCase{"block_trunc",  fire_block_blend,  10,  20,  30,  40,  50,  60,  34},
        BlendCase{"pair_cells",   fire_pair_blend,   99,  100, 99,  99,  51,  99,  73},
        BlendCase{"pair_cold",    fire_pair_blend,   0,   3,   0,   0,   0,   0,   0},
        BlendCase{"rise_m",       fire_rise,         99,  100, 99,  99,  99,  99,  96}),
    [](const testing::TestParamInfo<BlendCase> &i) { return std::string(i.param.name); });
// clang-format on

// Which cells each effect's pass writes: full range rows 0..Vh-1 and
// columns 0..Vw, short range (F3, F6, F7) rows 0..Vh-2 and columns 0..Vw-1,
// where a scattered pass (F3, F6) may miss cells and also write column Vw.
class Range : public testing::TestWithParam<FireEffect> {};

TEST_P(Range, WritesExactlyItsRange) {
    const FireEffect &e = GetParam();
    const int Vw = 5, Vh = 4;
    const bool scattered = e.key == 3 || e.key == 6, full = !scattered && e.key != 7;
    for (int frame = 0; frame < (scattered ? 20 : 1); frame++) {
        Grid g(Vw, Vh, 200);
        Random rnd;
        skip_draws(rnd, frame * Vw * Vh); // another frame's scatter
        e.pass(g.f(), rnd);
        int last_row = full ? Vh - 1 : Vh - 2, last_col = full ? Vw : Vw - 1;
        for (int y = 0; y < Vh + 2; y++)
            for (int x = 0; x < Vw + 2; x++) {
                bool inside = y <= last_row && x <= last_col;
                bool stray = scattered && y <= last_row && x == Vw;
                if (inside && !scattered) {
                    EXPECT_NE(g.cell(y, x), 200) << y << "," << x;
                } else if (!inside && !stray) {
                    EXPECT_EQ(g.cell(y, x), 200) << y << "," << x;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Range, testing::ValuesIn(fire_effects),
                         [](const testing::TestParamInfo<FireEffect> &i) {
                             return "F" + std::to_string(i.param.key);
                         });

// The left neighbour of column 0 reads as 0, and the border feeds column Vw.
TEST(Blend, EdgesReadZeroOnTheLeftAndTheBorderOnTheRight) {
    const int Vw = 4, Vh = 3;
    Grid g(Vw, Vh, 100);
    for (int y = 0; y < Vh + 2; y++)
        g.at(y, Vw + 1) = 0;
    fire_t_blend(g.f());
    EXPECT_EQ(g.cell(0, 0), (0 + 100 + 100 + 100) / 4 - 1);
    EXPECT_EQ(g.cell(0, 2), 99);
    EXPECT_EQ(g.cell(0, Vw), (3 * 100) / 4 - 1);
    g = Grid(Vw, Vh, 100);
    g.at(2, Vw + 1) = 250; // painted into the border column
    fire_block_blend(g.f());
    EXPECT_EQ(g.cell(1, Vw), (100 + 100 + 250 + 100 + 100 + 100) / 6 - 1);
    EXPECT_EQ(g.cell(0, Vw), (100 + 100 + 100 + 100 + 100 + 250) / 6 - 1);
}

// Every read sees the buffer as seeded: the pass equals computing from a copy.
TEST(Blend, ReadsBeforeWrites) {
    const int Vw = 7, Vh = 6;
    Grid g(Vw, Vh);
    for (int y = 0; y < Vh + 2; y++)
        for (int x = 0; x < Vw + 2; x++)
            g.at(y, x) = (unsigned char)(37 * y + 11 * x);
    Grid copy = g;
    fire_block_blend(g.f());
    for (int y = 1; y <= Vh; y++)
        for (int x = 0; x <= Vw; x++) {
            int w = x ? copy.at(y, x - 1) : 0, sw = x ? copy.at(y + 1, x - 1) : 0;
            int sum = w + copy.at(y, x) + copy.at(y, x + 1) + sw + copy.at(y + 1, x) +
                      copy.at(y + 1, x + 1);
            EXPECT_EQ(g.cell(y - 1, x), std::max(0, sum / 6 - 1));
        }
}

TEST(CoolRandom, ResiduesGiveLeftStayRight) {
    Script s{{0, 1, 2, 3, 2147483646, 2147483647}};
    const int expected[] = {-1, 0, 1, -1, -1, 0};
    for (int e : expected)
        EXPECT_EQ(cool_random(s), e);
}

// The scatter: one draw per source cell, in pass order, after the seeds.
TEST(Scatter, LastWriteToACellStays) {
    const int Vw = 8, Vh = 2;
    Grid g(Vw, Vh, 9);
    for (int x = 0; x < Vw; x++) {
        g.at(1, x) = (unsigned char)(20 * x + 10); // M
        g.at(2, x) = (unsigned char)(20 * x + 10); // S
    }
    // source columns 0..7: j = 0, +1, -1, 0, +1, 0, -1, +1
    Script s{{1, 2, 0, 1, 2, 1, 0, 2}};
    fire_scatter_blend(g.f(), s);
    EXPECT_EQ(s.taken, Vw);
    auto v = [](int x) { return 20 * x + 10 - 1; };
    EXPECT_EQ(g.cell(0, 0), v(0));
    EXPECT_EQ(g.cell(0, 1), v(2)); // from 2 with j = -1 after 0 stayed in 0
    EXPECT_EQ(g.cell(0, 2), v(1)); // from 1 with j = +1
    EXPECT_EQ(g.cell(0, 3), v(3));
    EXPECT_EQ(g.cell(0, 4), 9);    // no write reached it
    EXPECT_EQ(g.cell(0, 5), v(6)); // 4 (+1), then 5 (0), then 6 (-1): the last stays
    EXPECT_EQ(g.cell(0, 6), 9);
    EXPECT_EQ(g.cell(0, 7), 9);
    EXPECT_EQ(g.cell(0, 8), v(7)); // column Vw from the last source column
    EXPECT_EQ(g.cell(0, 9), 9);
}

TEST(Scatter, WriteLeftOfColumnZeroIsDropped) {
    Grid g(1, 3, 7);
    Script s{{0, 0}};
    fire_scatter_rise(g.f(), s);
    EXPECT_EQ(g.cell(0, 0), 7);
    EXPECT_EQ(g.cell(1, 0), 7);
    EXPECT_EQ(g.cell(0, 1), 7);
}

// The lowest shown row from the second seed row and the seed row, for a
// seed of 4 or more and for a seed that wraps.
TEST(ShortRange, LowestShownRowFromTheSeeds) {
    struct {
        const char *name;
        int seed, scatter_blend, scatter_rise, pair;
    } cases[] = {
        {"seed 100", 100, 97, 94, 96},
        {"seed 4", 4, 1, 0, 0},
        {"seed 0", 0, 125, 250, 124},
        {"seed 3", 3, 128, 253, 127},
    };
    for (auto &c : cases) {
        Grid a(1, 3), b(1, 3), p(1, 3);
        Script sa{{c.seed, 1, 1}}, sb{{c.seed, 1, 1}}, sp{{c.seed}};
        fire_seed(a.f(), sa);
        fire_scatter_blend(a.f(), sa);
        fire_seed(b.f(), sb);
        fire_scatter_rise(b.f(), sb);
        fire_seed(p.f(), sp);
        fire_pair_blend(p.f());
        EXPECT_EQ(a.cell(1, 0), c.scatter_blend) << c.name;
        EXPECT_EQ(b.cell(1, 0), c.scatter_rise) << c.name;
        EXPECT_EQ(p.cell(1, 0), c.pair) << c.name;
        EXPECT_EQ(sa.taken, 3) << c.name; // one seed, then one draw per source cell
    }
}

TEST(ShortRange, OneRowPassDoesNothing) {
    Grid g(3, 1, 42);
    Script s;
    fire_scatter_blend(g.f(), s);
    fire_pair_blend(g.f());
    EXPECT_EQ(s.taken, 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(g.cell(y, x), 42);
}

// The first column where a row changed, with its cell before and after, or
// "" where none did.
std::string row_change(const std::vector<unsigned char> &before,
                       const std::vector<unsigned char> &after) {
    for (size_t x = 0; x < before.size(); x++)
        if (before[x] != after[x])
            return "column " + std::to_string(x) + ": " + std::to_string(before[x]) +
                   " before the step, " + std::to_string(after[x]) + " after";
    return "";
}

// The frame loop draws only from the first row that a step can have made
// hot; a row above it must be 0 before and after the step. Each effect runs
// from a hot block placed at several heights (as F11 stamps one), with the
// real seeds, and the tracked row is checked against a search of the grid.
TEST(HotRow, TrackedOverStepsOfEveryEffect) {
    for (const FireEffect &e : fire_effects)
        for (int block_row : {-1, 0, 1, 5, 30, 57}) {
            Grid g(70, 60);
            if (block_row >= 0)
                for (int y = block_row; y < block_row + 3; y++)
                    for (int x = 20; x < 26; x++)
                        g.at(y, x) = 250;
            Random rnd;
            int hot = fire_first_hot_row(g.f(), 0);
            for (int step = 0; step < 80; step++) {
                std::vector<std::vector<unsigned char>> before = g.cells;
                fire_step(e, g.f(), rnd);
                int was = hot;
                hot = fire_hot_after_step(g.f(), was);
                ASSERT_EQ(hot, fire_first_hot_row(g.f(), 0)) << e.name << " " << block_row;
                for (int y = 0; y < std::min(was, hot); y++)
                    ASSERT_EQ(row_change(before[y], g.cells[y]), "") << e.name << " row " << y;
            }
        }
}

TEST(HotRow, FirstHotRowOfAGrid) {
    Grid g(13, 4);
    EXPECT_EQ(fire_first_hot_row(g.f(), 0), 6); // none: Vh + 2
    g.at(5, 14) = 1;                            // the border counts
    EXPECT_EQ(fire_first_hot_row(g.f(), 0), 5);
    g.at(2, 9) = 1; // past the word-sized steps of a row of 15
    EXPECT_EQ(fire_first_hot_row(g.f(), 0), 2);
    EXPECT_EQ(fire_first_hot_row(g.f(), 3), 5);
}

} // namespace
