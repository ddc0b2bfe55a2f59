// Tests of where the window belongs among several monitors: the monitor of a
// point (gaps between monitors of different sizes included), the monitor of
// a window that straddles two, and a box centred in a monitor.
#include "i_monitor.h"
#include <gtest/gtest.h>

namespace {

// One 3840x1080 screen in two halves, and 1920x1080 beside 1280x1024, which
// leaves a 1280x56 strip below the right monitor that no monitor shows.
const IRect halves[] = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
const IRect uneven[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
// Side by side in the other order, the second above the first's top.
const IRect stacked[] = {{1280, 200, 1920, 1080}, {0, 0, 1280, 1024}};

TEST(Monitor, MonitorOfAPoint) {
    struct Case {
        const IRect *monitors;
        int x, y, expected;
    };
    const Case cases[] = {
        {halves, 0, 0, 0},
        {halves, 1919, 1079, 0}, // the left monitor's last pixel
        {halves, 1920, 0, 1},    // the right monitor's first
        {halves, 3839, 1079, 1},
        {uneven, 2500, 1050, 1}, // below the smaller monitor: the nearest
        {uneven, 1980, 1040, 1}, // the strip: 17 below the right one, 61 right of the left
        {uneven, 1950, 1079, 0}, // 31 right of the left, 56 below the right
        {uneven, 9999, 9999, 1}, // far off the screen
        {uneven, -50, 500, 0},
        {stacked, 100, 1100, 1}, // below the left one, nearer it than the other
        {stacked, 1300, 100, 1}, // 21 beside the left one, 100 above the right
    };
    for (const Case &c : cases)
        EXPECT_EQ(i_monitor_at(c.monitors, 2, c.x, c.y), c.expected)
            << "point " << c.x << "," << c.y;
}

TEST(Monitor, MonitorOfAWindow) {
    struct Case {
        const IRect *monitors;
        IRect window;
        int expected;
    };
    const Case cases[] = {
        {halves, {480, 180, 960, 720}, 0},
        {halves, {1440, 180, 960, 720}, 0}, // half on each: the first of equals
        {halves, {1441, 180, 960, 720}, 1}, // one column more on the right
        {halves, {0, 0, 3840, 1080}, 0},    // the whole screen
        {halves, {2400, 200, 960, 720}, 1},
        {uneven, {1800, 1030, 400, 40}, 0}, // 120x40 on the left, 280x0 on the right
        {uneven, {2000, 1030, 400, 40}, 1}, // on no monitor: nearest its centre
        {uneven, {3500, 50, 300, 300}, 1},  // off the right edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(i_monitor_of(c.monitors, 2, c.window), c.expected)
            << "window " << c.window.w << "x" << c.window.h << "+" << c.window.x << "+"
            << c.window.y;
}

TEST(Monitor, NoMonitors) {
    EXPECT_EQ(i_monitor_at(halves, 0, 10, 10), -1);
    EXPECT_EQ(i_monitor_of(halves, 0, {0, 0, 10, 10}), -1);
}

TEST(Monitor, CentredBox) {
    struct Case {
        IRect area;
        int w, h;
        IRect expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 960, 720, {480, 180, 960, 720}},
        {{1920, 0, 1920, 1080}, 960, 720, {2400, 180, 960, 720}},
        {{1920, 0, 1280, 1024}, 960, 720, {2080, 152, 960, 720}},
        {{0, 0, 1024, 768}, 641, 481, {191, 143, 641, 481}},        // odd: the half pixel left
        {{1920, 0, 1280, 1024}, 1600, 1200, {1920, 0, 1600, 1200}}, // larger: at the corner
    };
    for (const Case &c : cases)
        EXPECT_EQ(i_centred(c.area, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

} // namespace
