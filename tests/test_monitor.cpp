// Tests of where the window belongs among several monitors: the monitor of a
// point (gaps between monitors of different sizes included), the monitor of
// a window that straddles two, a box centred in a monitor, and where the
// window goes when monitors or the screen change under it.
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

TEST(Monitor, ClippedToTheScreen) {
    struct Case {
        const char *what;
        IRect monitor;
        int screen_w, screen_h;
        int count;
        IRect expected;
    };
    const Case cases[] = {
        {"inside", {1920, 0, 1920, 1080}, 3840, 1080, 1, {1920, 0, 1920, 1080}},
        {"beyond a narrowed screen", {1920, 0, 1920, 1080}, 1920, 1080, 0, {}},
        {"just beyond", {1920, 0, 1920, 1080}, 1920, 2000, 0, {}},
        {"half cut off", {1920, 0, 1920, 1080}, 2880, 1080, 1, {1920, 0, 960, 1080}},
        {"below a lowered screen", {0, 800, 1024, 768}, 1024, 800, 0, {}},
        {"cut at the bottom", {0, 0, 1920, 1200}, 1920, 1080, 1, {0, 0, 1920, 1080}},
        {"left of the screen", {-1920, 0, 1920, 1080}, 3840, 1080, 0, {}},
        {"over the left edge", {-100, -50, 1920, 1080}, 3840, 1080, 1, {0, 0, 1820, 1030}},
        {"past the end of int", {2000000000, 0, 2000000000, 10}, 3840, 1080, 0, {}},
    };
    for (const Case &c : cases) {
        IRect m[1] = {c.monitor};
        ASSERT_EQ(i_clip_monitors(m, 1, c.screen_w, c.screen_h), c.count) << c.what;
        if (c.count) {
            EXPECT_EQ(m[0], c.expected) << c.what;
        }
    }
    // The ones left keep their order.
    IRect three[] = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {0, 1080, 1920, 1080}};
    ASSERT_EQ(i_clip_monitors(three, 3, 1920, 2160), 2);
    EXPECT_EQ(three[0], halves[0]);
    EXPECT_EQ(three[1], (IRect{0, 1080, 1920, 1080}));
}

TEST(Monitor, MonitorAfterAChange) {
    const IRect left_only[] = {{0, 0, 1920, 1080}};
    const IRect narrowed[] = {{0, 0, 1920, 1080}, {1920, 0, 960, 1080}};
    struct Case {
        const char *what;
        const IRect *monitors;
        int count;
        IRect was;
        int px, py, expected;
    };
    const Case cases[] = {
        {"its monitor is still there", halves, 2, {1920, 0, 1920, 1080}, 100, 100, 1},
        {"its monitor went, pointer on the rest",
         left_only,
         1,
         {1920, 0, 1920, 1080},
         1919,
         500,
         0},
        {"its monitor narrowed", narrowed, 2, {1920, 0, 1920, 1080}, 100, 100, 1},
        {"off every monitor: the pointer's", halves, 2, {5000, 0, 640, 480}, 2000, 10, 1},
        {"off every monitor, pointer on the left", halves, 2, {5000, 0, 640, 480}, 10, 10, 0},
        {"straddling: the larger part", halves, 2, {1800, 0, 640, 480}, 10, 10, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(i_monitor_after(c.monitors, c.count, c.was, c.px, c.py), c.expected) << c.what;
    EXPECT_EQ(i_monitor_after(halves, 0, {0, 0, 10, 10}, 0, 0), -1);
}

TEST(Monitor, BackOnScreen) {
    const IRect left_only[] = {{0, 0, 1920, 1080}};
    struct Case {
        const char *what;
        const IRect *monitors;
        int count;
        IRect window;
        int px, py;
        IRect expected;
    };
    const Case cases[] = {
        {"on a monitor: kept", halves, 2, {2400, 180, 960, 720}, 0, 0, {2400, 180, 960, 720}},
        {"partly on one: kept", left_only, 1, {1900, 180, 960, 720}, 0, 0, {1900, 180, 960, 720}},
        {"wholly off: centred on the pointer's",
         left_only,
         1,
         {2400, 180, 960, 720},
         1919,
         500,
         {480, 180, 960, 720}},
        {"beside the last column: off",
         left_only,
         1,
         {1920, 0, 100, 100},
         0,
         0,
         {910, 490, 100, 100}},
        {"above the screen", halves, 2, {2000, -900, 960, 720}, 3000, 10, {2400, 180, 960, 720}},
        {"larger than the monitor: at its corner",
         left_only,
         1,
         {4000, 0, 2000, 1200},
         0,
         0,
         {0, 0, 2000, 1200}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(i_back_on_screen(c.window, c.monitors, c.count, c.px, c.py), c.expected)
            << c.what;
}

} // namespace
