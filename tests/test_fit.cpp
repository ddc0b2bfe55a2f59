// Tests of where a mode's picture goes in a window: the 4:3 box by whole
// multiples or the largest 4:3 box, the window size, and the map between
// pixels and cells both ways.
#include "i_fit.h"
#include <gtest/gtest.h>

namespace {

TEST(Fit, BoxOfEachModeInEachArea) {
    struct Case {
        int cells_w, cells_h, area_w, area_h;
        IBox box;
    };
    // clang-format off
    const Case cases[] = {
        // mode      area          box {x, y, w, h}
        {320, 200, 1600, 1200, {0, 0, 1600, 1200}},     // 5 x 6 exactly
        {320, 200, 1920, 1200, {160, 0, 1600, 1200}},   // 5 x 6, pillars
        {320, 200, 1024, 768,  {0, 0, 1024, 768}},      // no whole multiple: 3.2 x 3.84
        {320, 200, 1280, 1024, {0, 32, 1280, 960}},     // 5:4, letterboxed
        {320, 200, 1920, 1080, {240, 0, 1440, 1080}},   // 16:9, pillarboxed
        {320, 200, 3840, 2160, {480, 0, 2880, 2160}},   // 5 x 6 would fill only 56%
        {320, 400, 1600, 1200, {0, 0, 1600, 1200}},     // 5 x 3
        {320, 400, 1024, 768,  {0, 0, 1024, 768}},
        {320, 240, 1024, 768,  {32, 24, 960, 720}},     // 3 x 3
        {320, 240, 1920, 1080, {320, 60, 1280, 960}},   // 4 x 4 before 4.5 x 4.5
        {640, 480, 1024, 768,  {0, 0, 1024, 768}},      // 1 x 1 would fill only 62%
        {640, 480, 1920, 1080, {320, 60, 1280, 960}},   // 2 x 2 fills 89%
        {640, 480, 600,  400,  {33, 0, 533, 400}},      // smaller than the mode
        {160, 120, 1024, 768,  {32, 24, 960, 720}},     // 6 x 6
        {160, 120, 1280, 1024, {0, 32, 1280, 960}},     // 8 x 8
        {320, 200, 900,  500,  {116, 0, 667, 500}},     // a window of the user's size
        {320, 200, 1,    1,    {0, 0, 1, 1}},
        {320, 200, 0,    768,  {0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case &c : cases) {
        IBox b = i_fit(c.cells_w, c.cells_h, c.area_w, c.area_h);
        SCOPED_TRACE(testing::Message()
                     << c.cells_w << "x" << c.cells_h << " in " << c.area_w << "x" << c.area_h);
        EXPECT_EQ(b.x, c.box.x);
        EXPECT_EQ(b.y, c.box.y);
        EXPECT_EQ(b.w, c.box.w);
        EXPECT_EQ(b.h, c.box.h);
    }
}

TEST(Fit, WindowIsTheLargestWholeMultipleOfTheModes43Size) {
    struct Case {
        int cells_w, cells_h, limit_w, limit_h, w, h;
    };
    const Case cases[] = {
        // mode      80% of the display  window
        {320, 200, 819, 614, 640, 480},     // of 1024x768
        {320, 200, 1536, 864, 960, 720},    // of 1920x1080
        {320, 200, 3072, 1728, 2240, 1680}, // of 3840x2160
        {640, 480, 819, 614, 640, 480},
        {640, 480, 500, 400, 640, 480}, // never smaller than the mode
        {160, 120, 819, 614, 800, 600},
        {320, 400, 1536, 864, 1066, 800},
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        i_window_size(c.cells_w, c.cells_h, c.limit_w, c.limit_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.cells_w << "x" << c.cells_h << " within " << c.limit_w;
        EXPECT_EQ(h, c.h) << c.cells_w << "x" << c.cells_h << " within " << c.limit_w;
    }
}

TEST(Fit, CellEdgesSpreadEvenly) {
    // 3 cells on 8 pixels: blocks of 3, 2, 3, each pixel the cell under its centre.
    const int starts[] = {0, 3, 5, 8};
    for (int c = 0; c <= 3; c++)
        EXPECT_EQ(i_cell_start(c, 8, 3), starts[c]) << c;
    const int cells[] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int p = 0; p < 8; p++)
        EXPECT_EQ(i_cell_at(p, 8, 3), cells[p]) << p;
}

TEST(Fit, PixelsAndCellsMapBothWays) {
    struct Case {
        int len, cells;
    };
    const Case cases[] = {
        // box pixels  cells
        {1600, 320}, {1200, 200}, {1024, 320}, {768, 200}, {960, 200}, {1080, 200},
        {1440, 320}, {2160, 200}, {667, 320},  {320, 320}, {250, 320}, {1, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells on " << c.len << " pixels");
        ASSERT_EQ(i_cell_start(0, c.len, c.cells), 0);
        ASSERT_EQ(i_cell_start(c.cells, c.len, c.cells), c.len);
        int smallest = c.len, largest = 0;
        for (int cell = 0; cell < c.cells; cell++) {
            int first = i_cell_start(cell, c.len, c.cells);
            int end = i_cell_start(cell + 1, c.len, c.cells);
            if (end - first < smallest) smallest = end - first;
            if (end - first > largest) largest = end - first;
            for (int p = first; p < end; p++)
                ASSERT_EQ(i_cell_at(p, c.len, c.cells), cell) << "pixel " << p;
        }
        EXPECT_LE(largest - smallest, 1);
        EXPECT_EQ(i_cell_at(-5, c.len, c.cells), 0);
        EXPECT_EQ(i_cell_at(c.len + 5, c.len, c.cells), c.cells - 1);
    }
}

} // namespace
