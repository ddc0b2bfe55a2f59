// Tests of the icon painted at each of the window's sizes: the rounded
// square's corners clear and its edges solid, the flame in Fury's colours on
// night blue, and the same picture at every size.
#include "paint.h"
#include <allegro.h>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace {

typedef std::tuple<int, int, int> Colour;

struct Icon {
    int size;
    std::vector<unsigned char> rgba;
    explicit Icon(int s) : size(s), rgba(s * s * 4, 0xAB) { paint_icon(s, rgba.data()); }
    const unsigned char *at(int x, int y) const { return &rgba[(y * size + x) * 4]; }
    Colour colour(int x, int y) const { return Colour(at(x, y)[0], at(x, y)[1], at(x, y)[2]); }
};

int screen_value(int c) {
    return c << 2 | c >> 4;
}

const int sizes[] = {16, 24, 32, 48, 64};

TEST(Icon, CornersClearEdgesSolid) {
    for (int s : sizes) {
        SCOPED_TRACE(s);
        Icon icon(s);
        for (int i = 0; i < s * s; i++)
            ASSERT_TRUE(icon.rgba[i * 4 + 3] == 0 || icon.rgba[i * 4 + 3] == 255) << i;
        const int corners[][2] = {{0, 0}, {s - 1, 0}, {0, s - 1}, {s - 1, s - 1}};
        for (const auto &c : corners)
            EXPECT_EQ(icon.at(c[0], c[1])[3], 0) << c[0] << "," << c[1];
        const int edges[][2] = {{s / 2, 0}, {0, s / 2}, {s - 1, s / 2}, {s / 2, s - 1}};
        for (const auto &e : edges)
            EXPECT_EQ(icon.at(e[0], e[1])[3], 255) << e[0] << "," << e[1];
    }
}

TEST(Icon, FlameInFuryOnNightBlue) {
    RGB fury[256];
    paint_fury(fury);
    std::set<Colour> flame;
    for (int i = 25; i < 256; i++)
        flame.insert(
            Colour(screen_value(fury[i].r), screen_value(fury[i].g), screen_value(fury[i].b)));
    const Colour night(screen_value(4), screen_value(5), screen_value(14));
    for (int s : sizes) {
        SCOPED_TRACE(s);
        Icon icon(s);
        int burning = 0;
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                if (!icon.at(x, y)[3]) continue;
                Colour c = icon.colour(x, y);
                ASSERT_TRUE(c == night || flame.count(c)) << x << "," << y;
                burning += c != night;
            }
        // The middle tongue's foot is white-hot, the top corners are sky.
        EXPECT_GE(std::get<1>(icon.colour(s / 2, s - 1)), 240);
        EXPECT_EQ(icon.colour(s / 8 + 1, s / 8 + 1), night);
        EXPECT_EQ(icon.colour(s - 2 - s / 8, s / 8 + 1), night);
        EXPECT_GT(burning, s * s / 5);
        EXPECT_LT(burning, s * s * 3 / 4);
    }
}

// Each size is the 64-pixel picture at a lower resolution: a pixel burns
// where the 64 one burns at the same place, but near a flame's edge.
TEST(Icon, SamePictureAtEverySize) {
    Icon big(64);
    for (int s : {16, 24, 32, 48}) {
        SCOPED_TRACE(s);
        Icon icon(s);
        int unlike = 0;
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                int bx = (2 * x + 1) * 64 / (2 * s), by = (2 * y + 1) * 64 / (2 * s);
                bool burns = std::get<0>(icon.colour(x, y)) > 40;
                bool big_burns = std::get<0>(big.colour(bx, by)) > 40;
                unlike += burns != big_burns;
            }
        EXPECT_LE(unlike, s * s / 20);
    }
}

} // namespace
