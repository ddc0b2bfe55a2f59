// Tests of the setup dialog's table and of the flow around it: reading the
// choice out of the table, the number conversion, the alerts and their order,
// and what reaches theApp. The dialog and the alert are scripted stand-ins.
#include "allegro_env.h"
#include "fireapp.h"
#include "setup.h"
#include "zov.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

struct AlertCall {
    std::string s1, s2, s3, b1;
    bool b2_null;
    int c1, c2;
};

std::vector<AlertCall> alerts;
// What the user saw, in order: "dialog" for each showing, else the alert's first line.
std::vector<std::string> events;
// What the user does in each showing of the dialog; nothing once they run out.
std::vector<std::function<void()>> showings;
size_t shown;

int record_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                 int c1, int c2) {
    alerts.push_back(AlertCall{s1, s2, s3, b1, b2 == NULL, c1, c2});
    events.push_back(s1);
    return 1;
}

void scripted_dialog() {
    events.push_back("dialog");
    if (shown < showings.size()) showings[shown]();
    shown++;
}

void choose(int first, int last, int chosen) {
    for (int i = first; i <= last; i++)
        myDialog[i].flags &= ~D_SELECTED;
    if (chosen >= 0) myDialog[chosen].flags |= D_SELECTED;
}

void choose_mode(int row) {
    choose(SETUP_MODE_FIRST, SETUP_MODE_LAST, row);
}
void choose_palette(int row) {
    choose(SETUP_PALETTE_FIRST, SETUP_PALETTE_LAST, row);
}

void type(const char *w, const char *h) {
    strcpy(width_string, w);
    strcpy(height_string, h);
}

struct Settings {
    int Vw, Vh, myWidth, myHeight, myDriver, myPalette;
    bool operator==(const Settings &o) const {
        return Vw == o.Vw && Vh == o.Vh && myWidth == o.myWidth && myHeight == o.myHeight &&
               myDriver == o.myDriver && myPalette == o.myPalette;
    }
};

std::ostream &operator<<(std::ostream &os, const Settings &s) {
    return os << "SetScreen(" << s.Vw << ", " << s.Vh << ", " << s.myWidth << ", " << s.myHeight
              << ", 0x" << std::hex << s.myDriver << std::dec << ", " << s.myPalette << ")";
}

Settings app_settings() {
    return Settings{theApp.Vw,       theApp.Vh,       theApp.myWidth,
                    theApp.myHeight, theApp.myDriver, theApp.myPalette};
}

// The table, its buffers, the hooks and theApp's settings are put back after
// each test, so every test starts from the table as the program starts.
class Setup : public ::testing::Test {
  protected:
    DIALOG saved_dialog[SETUP_ROWS];
    char saved_width[SETUP_EDIT_BYTES], saved_height[SETUP_EDIT_BYTES];
    void (*saved_show)();
    int (*saved_alert)(const char *, const char *, const char *, const char *, const char *, int,
                       int);
    Settings saved_app;

    void SetUp() override {
        allegro_test_env();
        memcpy(saved_dialog, myDialog, sizeof myDialog);
        memcpy(saved_width, width_string, sizeof width_string);
        memcpy(saved_height, height_string, sizeof height_string);
        saved_show = setup_show_dialog;
        saved_alert = setup_alert;
        saved_app = app_settings();
        setup_show_dialog = scripted_dialog;
        setup_alert = record_alert;
        alerts.clear();
        events.clear();
        showings.clear();
        shown = 0;
    }

    void TearDown() override {
        memcpy(myDialog, saved_dialog, sizeof myDialog);
        memcpy(width_string, saved_width, sizeof width_string);
        memcpy(height_string, saved_height, sizeof height_string);
        setup_show_dialog = saved_show;
        setup_alert = saved_alert;
        theApp.SetScreen(saved_app.Vw, saved_app.Vh, saved_app.myWidth, saved_app.myHeight,
                         saved_app.myDriver, saved_app.myPalette);
    }
};

TEST_F(Setup, TableStartsWith320x200FuryAndTheTwoSizes) {
    EXPECT_TRUE(myDialog[SETUP_END].proc == NULL);
    for (int i = 0; i < SETUP_END; i++)
        EXPECT_TRUE(myDialog[i].proc != NULL) << "row " << i;

    const char *modes[] = {"160x120", "320x200", "320x240", "320x400", "640x480"};
    static_assert(sizeof modes / sizeof *modes == SETUP_MODE_COUNT, "a name for each mode row");
    for (int i = 0; i < SETUP_MODE_COUNT; i++) {
        const DIALOG &d = myDialog[SETUP_MODE_FIRST + i];
        EXPECT_STREQ(modes[i], (const char *)d.dp);
        EXPECT_EQ(1, d.d1);
        EXPECT_EQ(SETUP_MODE_FIRST + i == 6, (d.flags & D_SELECTED) != 0) << modes[i];
    }
    for (const FirePalette &p : fire_palettes) {
        const DIALOG &d = myDialog[p.row];
        EXPECT_EQ(zov_radio_proc, d.proc) << p.name;
        EXPECT_STREQ(p.name, (const char *)d.dp);
        EXPECT_EQ(2, d.d1) << p.name;
        EXPECT_EQ(p.key == 1, (d.flags & D_SELECTED) != 0) << p.name;
    }

    const char start_width[10] = "320", start_height[10] = "200";
    EXPECT_EQ(0, memcmp(start_width, width_string, 10));
    EXPECT_EQ(0, memcmp(start_height, height_string, 10));
    EXPECT_EQ(width_string, myDialog[SETUP_WIDTH_EDIT].dp);
    EXPECT_EQ(height_string, myDialog[SETUP_HEIGHT_EDIT].dp);
    for (int row : {SETUP_WIDTH_EDIT, SETUP_HEIGHT_EDIT}) {
        EXPECT_EQ(d_edit_proc, myDialog[row].proc);
        EXPECT_EQ(3, myDialog[row].d1);
        EXPECT_EQ(zov_gui_fg_color, myDialog[row].fg);
        EXPECT_EQ(zov_gui_bg_color, myDialog[row].bg);
    }

    const DIALOG &exit_row = myDialog[SETUP_EXIT];
    EXPECT_EQ(zov_button_proc, exit_row.proc);
    EXPECT_EQ(D_EXIT, exit_row.flags);
    EXPECT_EQ('x', exit_row.key);
    EXPECT_STREQ("E&xit", (const char *)exit_row.dp);
    EXPECT_EQ(zov_clear_proc, myDialog[SETUP_CLEAR].proc);
}

// Where a row draws: the box around every pixel it paints when drawn alone,
// on paper of a colour no widget uses, larger than the screen, so that a row
// drawn past the screen's edge shows. Empty (x1 > x2) when it paints nothing.
struct Extent {
    int x1, y1, x2, y2;
    bool inside(const Extent &o, int margin) const {
        return x1 >= o.x1 + margin && y1 >= o.y1 + margin && x2 <= o.x2 - margin &&
               y2 <= o.y2 - margin;
    }
    bool meets(const Extent &o) const {
        return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2;
    }
};

std::ostream &operator<<(std::ostream &os, const Extent &e) {
    return os << "(" << e.x1 << ", " << e.y1 << ")-(" << e.x2 << ", " << e.y2 << ")";
}

// The pixels a row paints when drawn alone, as (x, y).
std::vector<std::pair<int, int>> painted(int row) {
    const int PAPER = 99;
    BITMAP *old_screen = screen;
    screen = create_bitmap(640, 400);
    clear_to_color(screen, PAPER);
    DIALOG d = myDialog[row];
    d.proc(MSG_DRAW, &d, 0);
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (getpixel(screen, x, y) != PAPER) pixels.push_back({x, y});
    destroy_bitmap(screen);
    screen = old_screen;
    return pixels;
}

Extent drawn_extent(int row) {
    Extent e = {640, 400, -1, -1};
    for (auto [x, y] : painted(row))
        e = {std::min(e.x1, x), std::min(e.y1, y), std::max(e.x2, x), std::max(e.y2, y)};
    return e;
}

bool is_box(int row) {
    return myDialog[row].proc == zov_box_proc || myDialog[row].proc == zov_shadow_box_proc;
}

// The dialog's layout as drawn: every row on the 320x200 screen; no two of
// the radio buttons, fields, labels, headings and the button paint over each
// other; each of them lies on a box wholly, inside its frame, or off it; and
// boxes nest or stand apart. The radio buttons' mouse areas may overlap (the
// later row takes the click there), what they paint may not.
TEST_F(Setup, RowsDoNotOverlapAndTheBoxesHoldThem) {
    const Extent screen_area = {0, 0, 319, 199};
    const int FRAME = 2; // the frame lines of a box, which its rows stay off
    std::vector<Extent> drawn(SETUP_END);
    for (int i = SETUP_CLEAR + 1; i < SETUP_END; i++) {
        drawn[i] = drawn_extent(i);
        EXPECT_LE(drawn[i].x1, drawn[i].x2) << "row " << i << " draws nothing";
        EXPECT_TRUE(drawn[i].inside(screen_area, 0)) << "row " << i << " at " << drawn[i];
    }
    for (int i = SETUP_CLEAR + 1; i < SETUP_END; i++)
        for (int j = i + 1; j < SETUP_END; j++) {
            const Extent &a = drawn[i], &b = drawn[j];
            if (!a.meets(b)) continue;
            if (!is_box(i) && !is_box(j))
                ADD_FAILURE() << "rows " << i << " and " << j << " overlap: " << a << " and " << b;
            else if (is_box(i) && !is_box(j))
                EXPECT_TRUE(b.inside(a, FRAME)) << "row " << j << " at " << b << " is on box row "
                                                << i << " at " << a << " but not inside it";
            else if (!is_box(i) && is_box(j))
                ADD_FAILURE() << "box row " << j << " covers row " << i << ", drawn before it";
            else
                EXPECT_TRUE(b.inside(a, FRAME) || a.inside(b, FRAME))
                    << "boxes " << i << " at " << a << " and " << j << " at " << b << " cut";
        }
}

// The row that the dialog manager gives a click at (x, y): the last whose
// area holds it, whatever its kind; -1 for none.
int row_clicked(int x, int y) {
    int found = -1;
    for (int i = 0; i < SETUP_END; i++) {
        const DIALOG &d = myDialog[i];
        if (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) found = i;
    }
    return found;
}

// A click on what a button, a radio button or a field shows, within its own
// area, reaches that row: no row later in the table lies over it, as a box
// or a label put after its controls would, taking their clicks.
TEST_F(Setup, ClicksOnAControlReachIt) {
    for (int i = SETUP_CLEAR + 1; i < SETUP_END; i++) {
        const DIALOG &d = myDialog[i];
        if (d.proc != zov_button_proc && d.proc != zov_radio_proc && d.proc != d_edit_proc)
            continue;
        int reached = 0;
        for (auto [x, y] : painted(i)) {
            if (x < d.x || x >= d.x + d.w || y < d.y || y >= d.y + d.h) continue;
            int got = row_clicked(x, y);
            if (got != i) {
                ADD_FAILURE() << "a click at (" << x << ", " << y << ") on row " << i
                              << " goes to row " << got;
                break;
            }
            reached++;
        }
        EXPECT_GT(reached, 0) << "row " << i << " shows nothing inside its own area";
    }
}

// The four palettes as the program has always had them; more may follow.
TEST(FirePalettes, TheFourFirstAsTheyWere) {
    // clang-format off
    const FirePalette four[] = {
        // key  name      file        row
        {1,     "Fury",   "pal1.pal", 18},
        {2,     "Toxic",  "pal2.pal", 19},
        {3,     "Ice",    "pal3.pal", 20},
        {4,     "Groovy", "pal4.pal", 21},
    };
    // clang-format on
    static_assert(FIRE_PALETTES >= 4, "the four palettes stay");
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(four[p].key, fire_palettes[p].key) << p;
        EXPECT_STREQ(four[p].name, fire_palettes[p].name) << p;
        EXPECT_STREQ(four[p].file, fire_palettes[p].file) << p;
        EXPECT_EQ(four[p].row, fire_palettes[p].row) << p;
    }
}

TEST_F(Setup, EditFieldsTakeThreeCharacters) {
    BITMAP *old_screen = screen;
    screen = create_bitmap(320, 200);
    DIALOG field = myDialog[SETUP_WIDTH_EDIT];
    char text[10] = "32";
    field.dp = text;
    field.d2 = 2;
    EXPECT_EQ(D_USED_CHAR, d_edit_proc(MSG_UCHAR, &field, '0'));
    EXPECT_EQ(D_USED_CHAR, d_edit_proc(MSG_UCHAR, &field, '1'));
    EXPECT_STREQ("320", text);
    destroy_bitmap(screen);
    screen = old_screen;
}

// Four bytes a character in UTF-8, the library's text format: three of the
// largest fill the buffer to its end, and a fourth is refused.
TEST_F(Setup, EditFieldsHoldThreeCharactersOfFourBytes) {
    BITMAP *old_screen = screen;
    screen = create_bitmap(320, 200);
    int old_format = get_uformat();
    set_uformat(U_UTF8);
    DIALOG field = myDialog[SETUP_WIDTH_EDIT];
    width_string[0] = 0;
    field.d2 = 0;
    const int fire = 0x1F525;
    for (int i = 0; i < 4; i++)
        d_edit_proc(MSG_UCHAR, &field, fire);
    EXPECT_STREQ("\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5\xF0\x9F\x94\xA5", width_string);
    EXPECT_STREQ("200", height_string);
    EXPECT_EQ(0, setup_number(width_string)); // below 1: "Invalid width"
    set_uformat(old_format);
    destroy_bitmap(screen);
    screen = old_screen;
}

struct NumberCase {
    const char *text;
    int value;
};

void PrintTo(const NumberCase &c, std::ostream *os) {
    *os << '"' << c.text << "\" reads as " << c.value;
}

class Number : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Number, AutomaticBase) {
    EXPECT_EQ(GetParam().value, setup_number(GetParam().text)) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, Number,
                         ::testing::Values(NumberCase{"010", 8}, NumberCase{"08", 0},
                                           NumberCase{"0x9", 9}, NumberCase{"0X1f", 31},
                                           NumberCase{" 64", 64}, NumberCase{"12a", 12},
                                           NumberCase{"-5", -5}, NumberCase{"+7", 7},
                                           NumberCase{"0", 0}, NumberCase{"", 0},
                                           NumberCase{"abc", 0}, NumberCase{"999", 999},
                                           NumberCase{"99999999999", 2147483647}));

struct PassCase {
    int mode_row;
    const char *w, *h;
    std::vector<std::string> alerts; // in the order shown
    int s_w, s_h, driver;
};

void PrintTo(const PassCase &c, std::ostream *os) {
    *os << "row " << c.mode_row << ", width \"" << c.w << "\", height \"" << c.h << "\": " << c.s_w
        << " x " << c.s_h << ", driver 0x" << std::hex << c.driver << std::dec;
    for (const std::string &a : c.alerts)
        *os << ", " << a;
}

class Pass : public Setup, public ::testing::WithParamInterface<PassCase> {};

TEST_P(Pass, BoundsOfTheModeAndTheAlertsInOrder) {
    const PassCase &c = GetParam();
    choose_mode(c.mode_row);
    type(c.w, c.h);
    SetupChoice choice = {};
    EXPECT_EQ(c.alerts.empty(), setup_accept(&choice));
    EXPECT_EQ(c.alerts, events);
    EXPECT_EQ(c.s_w, choice.s_w);
    EXPECT_EQ(c.s_h, choice.s_h);
    EXPECT_EQ(c.driver, choice.driver);
    EXPECT_EQ(setup_number(c.w), choice.w);
    EXPECT_EQ(setup_number(c.h), choice.h);
}

const std::vector<std::string> NONE, WIDTH = {"Invalid width"}, HEIGHT = {"Invalid height"},
                                     BOTH = {"Invalid width", "Invalid height"};
const int VGA = 0x56474120, MODEX = 0x4D4F4458, VESA1 = 0x56424531;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, Pass, ::testing::Values(
    //       row  width  height  alerts  s_w  s_h  driver
    PassCase{5,   "160", "120",  NONE,   160, 120, VGA},
    PassCase{5,   "161", "120",  WIDTH,  160, 120, VGA},
    PassCase{5,   "160", "121",  HEIGHT, 160, 120, VGA},
    PassCase{5,   "320", "200",  BOTH,   160, 120, VGA},
    PassCase{5,   "1",   "1",    NONE,   160, 120, VGA},
    PassCase{6,   "320", "200",  NONE,   320, 200, VGA},
    PassCase{6,   "321", "201",  BOTH,   320, 200, VGA},
    PassCase{6,   "0",   "200",  WIDTH,  320, 200, VGA},
    PassCase{6,   "-5",  "",     BOTH,   320, 200, VGA},
    PassCase{6,   "08",  "010",  WIDTH,  320, 200, VGA},
    PassCase{6,   "0x9", " 64",  NONE,   320, 200, VGA},
    PassCase{6,   "12a", "999",  HEIGHT, 320, 200, VGA},
    PassCase{7,   "320", "240",  NONE,   320, 240, MODEX},
    PassCase{7,   "320", "241",  HEIGHT, 320, 240, MODEX},
    PassCase{8,   "320", "400",  NONE,   320, 400, MODEX},
    PassCase{8,   "320", "401",  HEIGHT, 320, 400, MODEX},
    PassCase{9,   "640", "480",  NONE,   640, 480, VESA1},
    PassCase{9,   "641", "481",  BOTH,   640, 480, VESA1}));
// clang-format on

TEST_F(Setup, AlertTextsAndButton) {
    EXPECT_FALSE(setup_check_size(0, 0, 320, 200));
    ASSERT_EQ(2u, alerts.size());
    const char *first[] = {"Invalid width", "Invalid height"};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(first[i], alerts[i].s1);
        EXPECT_EQ("", alerts[i].s2);
        EXPECT_EQ("", alerts[i].s3);
        EXPECT_EQ("Ok", alerts[i].b1);
        EXPECT_TRUE(alerts[i].b2_null);
        EXPECT_EQ(0, alerts[i].c1);
        EXPECT_EQ(0, alerts[i].c2);
    }
}

TEST_F(Setup, PaletteRowsGiveTheirIndex) {
    for (int p = 0; p < FIRE_PALETTES; p++) {
        choose_palette(fire_palettes[p].row);
        SetupChoice choice = {};
        setup_read_choice(&choice);
        EXPECT_EQ(p, choice.pal) << fire_palettes[p].name;
    }
}

TEST_F(Setup, LeavingAtOnceHandsOverTheInitialChoice) {
    setup_choose();
    EXPECT_EQ((Settings{320, 200, 320, 200, VGA, 0}), app_settings());
    EXPECT_EQ(std::vector<std::string>{"dialog"}, events);
}

TEST_F(Setup, WrongSizesBringBothAlertsThenTheDialogAgain) {
    theApp.SetScreen(11, 12, 13, 14, 15, 3);
    Settings before = app_settings();
    showings = {[] { choose_mode(5); }, // 160x120 with 320 and 200 still typed
                [before] {
                    EXPECT_EQ(before, app_settings()); // nothing handed over yet
                    type("160", "120");
                    choose_palette(fire_palettes[3].row);
                }};
    setup_choose();
    EXPECT_EQ((std::vector<std::string>{"dialog", "Invalid width", "Invalid height", "dialog"}),
              events);
    EXPECT_EQ((Settings{160, 120, 160, 120, VGA, 3}), app_settings());
}

TEST_F(Setup, ReopenedSetupHandsOverTheValuesAcceptedLast) {
    showings = {[] {
        choose_mode(9);
        choose_palette(fire_palettes[2].row);
        type("500", "400");
    }};
    setup_choose();
    Settings accepted{500, 400, 640, 480, VESA1, 2};
    EXPECT_EQ(accepted, app_settings());

    theApp.SetScreen(1, 1, 160, 120, VGA, 0);
    events.clear();
    setup_choose(); // left at once
    EXPECT_EQ(accepted, app_settings());
    EXPECT_EQ(std::vector<std::string>{"dialog"}, events);
    EXPECT_STREQ("500", width_string);
}

TEST_F(Setup, GroupsWithoutSelectionKeepTheInitialChoice) {
    choose_mode(-1);
    choose_palette(-1);
    type("100", "90");
    setup_choose();
    EXPECT_EQ((Settings{100, 90, 320, 200, VGA, 0}), app_settings());
}

TEST_F(Setup, FallbackPaletteHasTheWidgetColours) {
    PALETTE pal;
    memset(pal, 0xEE, sizeof pal);
    setup_fallback_palette(pal);
    for (int i = 0; i < 256; i++) {
        EXPECT_LE(pal[i].r, 63) << i;
        EXPECT_LE(pal[i].g, 63) << i;
        EXPECT_LE(pal[i].b, 63) << i;
    }
    auto grey = [&](int i) {
        EXPECT_EQ(pal[i].r, pal[i].g) << i;
        EXPECT_EQ(pal[i].g, pal[i].b) << i;
        return pal[i].r;
    };
    EXPECT_EQ(0, grey(0));
    EXPECT_EQ(63, grey(15));
    EXPECT_GT(grey(7), grey(8)); // light grey faces, dark grey edges
    EXPECT_GT(grey(8), 0);
    // The backdrop behind the fade: bluish, neither black nor bright.
    EXPECT_GT(pal[255].b, pal[255].r);
    EXPECT_GT(pal[255].r, 8);
    EXPECT_LT(pal[255].b, 48);
}

} // namespace
