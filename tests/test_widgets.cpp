// Tests of the zov widgets: pixels drawn on a memory bitmap standing in for
// the screen, and the button and radio behaviour under a scripted mouse and
// a small dialog that records what the widgets broadcast.
#include "allegro_env.h"
#include "zov.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fills both bitmaps before each test, so a pixel still holding 99 counts as not drawn. A widget
// painting in this very colour would go unnoticed by untouched().
const int PAPER = 99; // a colour no widget draws with
const int SCREEN_WIDTH = 320, SCREEN_HEIGHT = 200;

// The mouse while its button is held, one position per poll; released after
// the last one.
std::vector<std::pair<int, int>> held;
// Index of the next scripted position. It has to go back to 0 whenever a new script is put in
// held, or the new one would start partway through or count as already released.
size_t polls;
// Changes only inside script_b, so x and y read after a poll belong to that poll. After the
// release it still holds the last held position, which is therefore where the button is let go.
std::pair<int, int> pointer;

// Replaces gui_mouse_b. A poll that finds the script used up returns 0 without advancing, so polls
// ends equal to held.size() once a widget has followed the mouse to its release. An empty script
// reports a released button at the first poll.
int script_b() {
    if (polls >= held.size()) return 0;
    pointer = held[polls++];
    return 1;
}
int script_x() {
    return pointer.first;
}
int script_y() {
    return pointer.second;
}

// Every message but MSG_DRAW that reaches the spy row, with its c.
std::vector<std::pair<int, int>> heard;

// Returns D_O_K so that the spy row adds nothing to the outcome of a broadcast. Draw messages are
// left out because they are no part of what the tests count.
int spy_proc(int msg, DIALOG *, int c) {
    if (msg != MSG_DRAW) heard.push_back(std::make_pair(msg, c));
    return D_O_K;
}

// Each comparison adds 0 or 1, so the sum is the number of matching messages, whatever their c.
int count_heard(int msg) {
    int n = 0;
    for (size_t i = 0; i < heard.size(); i++)
        n += heard[i].first == msg;
    return n;
}

// Builds one dialog row with fg, bg and key at 0, so colours can come only from the globals. The
// cast drops const because DIALOG holds a plain void pointer; the tests pass string literals, so a
// widget must not write through dp.
DIALOG row(int (*proc)(int, DIALOG *, int), int x, int y, int w, int h, int flags = 0, int d1 = 0,
           int d2 = 0, const char *dp = NULL, void *dp2 = NULL) {
    DIALOG d = {proc, x, y, w, h, 0, 0, 0, flags, d1, d2, (void *)dp, dp2, NULL};
    return d;
}

// Swaps Allegro's global screen, mouse hooks and grey colours for test ones and puts them back
// afterwards. A test draws through a widget on screen, draws the wanted result with library calls
// on expected, and then compares the two.
class Widgets : public ::testing::Test {
  protected:
    BITMAP *old_screen = NULL, *expected = NULL;
    FONT *old_font = NULL;
    int (*old_b)() = NULL, (*old_x)() = NULL, (*old_y)() = NULL;
    int old_mg = 0, old_zov_mg = 0;

    void SetUp() override {
        // Runs before the globals are saved, so that the values TearDown puts back are the ones in
        // force once the library is set up.
        allegro_test_env();
        old_screen = screen;
        old_font = font;
        old_b = gui_mouse_b;
        old_x = gui_mouse_x;
        old_y = gui_mouse_y;
        old_mg = gui_mg_color;
        old_zov_mg = zov_gui_mg_color;
        screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        expected = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        // Both bitmaps start out identical, so a test has to draw on expected only what the widget
        // should change.
        clear_to_color(screen, PAPER);
        clear_to_color(expected, PAPER);
        gui_mouse_b = script_b;
        gui_mouse_x = script_x;
        gui_mouse_y = script_y;
        held.clear();
        polls = 0;
        heard.clear();
        // No dialog is active by default; tests that need broadcasts to arrive somewhere set their
        // own array afterwards.
        active_dialog = NULL;
    }

    void TearDown() override {
        // Must come before screen is restored below; the other way round this would destroy the
        // original screen and leak the test bitmap.
        destroy_bitmap(screen);
        destroy_bitmap(expected);
        screen = old_screen;
        font = old_font;
        gui_mouse_b = old_b;
        gui_mouse_x = old_x;
        gui_mouse_y = old_y;
        gui_mg_color = old_mg;
        zov_gui_mg_color = old_zov_mg;
        // The tests point this at arrays that live in the test body or in the fixture, so it must
        // not outlast them.
        active_dialog = NULL;
    }

    int at(int x, int y) { return getpixel(screen, x, y); }

    bool untouched() {
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                if (at(x, y) != PAPER) return false;
        return true;
    }

    // The screen against `expected`, pixel by pixel, inside the given area.
    ::testing::AssertionResult matches(int x1 = 0, int y1 = 0, int x2 = SCREEN_WIDTH - 1,
                                       int y2 = SCREEN_HEIGHT - 1) {
        // Counts every differing pixel but describes only the first. The && reaches wrong++ only
        // for a pixel that differs, and the old value is 0 just once, so first is written a single
        // time.
        int wrong = 0;
        std::string first;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                if (at(x, y) != getpixel(expected, x, y) && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            std::to_string(at(x, y)) + ", expected " +
                            std::to_string(getpixel(expected, x, y));
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
    }

    // A small picture at the top-left corner: F is colour 1, B colour 2, '.' untouched.
    ::testing::AssertionResult shows(const std::vector<std::string> &picture) {
        // Rows may differ in length; only pixels under a character are checked. The '.' margins in
        // the pictures therefore matter: they catch drawing that spills one pixel outside the
        // shape.
        for (size_t y = 0; y < picture.size(); y++)
            for (size_t x = 0; x < picture[y].size(); x++) {
                char c = picture[y][x];
                // Characters other than F and B all stand for PAPER. The numbers match the colours
                // 1 and 2 that the focus test passes in.
                int want = c == 'F' ? 1 : c == 'B' ? 2 : PAPER;
                if (at(x, y) != want)
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") is " << at(x, y) << ", expected " << c;
            }
        return ::testing::AssertionSuccess();
    }
};

// --- static widgets ---

struct BoxCase {
    // Only 1 gives the raised look. The cases with 0, 2 and -1 show that other values are sunken,
    // not just zero.
    int d1;
    bool raised;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. It makes a failing parameter readable in place of a byte dump.
void PrintTo(const BoxCase &c, std::ostream *os) {
    *os << "d1 " << c.d1 << (c.raised ? ", raised" : ", sunken");
}

class BoxLook : public Widgets, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxLook, FrameCoversOneMoreThanWidthAndHeight) {
    // With x 10 and w 40 the frame runs from 10 to 50 inclusive, 41 columns; with y 20 and h 20 it
    // runs from 20 to 40, 21 rows. The face inside is 11..49 by 21..39.
    DIALOG d = row(zov_box_proc, 10, 20, 40, 20, 0, GetParam().d1);
    EXPECT_EQ(D_O_K, zov_box_proc(MSG_DRAW, &d, 0));
    int top_left = GetParam().raised ? zov_gui_hi_color : zov_gui_lo_color;
    int bottom_right = GetParam().raised ? zov_gui_lo_color : zov_gui_hi_color;

    rectfill(expected, 11, 21, 49, 39, zov_gui_bg_color);
    hline(expected, 10, 20, 49, top_left);     // top, short of the corner it loses
    vline(expected, 10, 20, 39, top_left);     // left
    hline(expected, 10, 40, 50, bottom_right); // bottom, with both its corners
    vline(expected, 50, 20, 40, bottom_right); // right, with the top-right corner
    EXPECT_TRUE(matches());
}

INSTANTIATE_TEST_SUITE_P(D1, BoxLook,
                         ::testing::Values(BoxCase{0, false}, BoxCase{1, true}, BoxCase{2, false},
                                           BoxCase{-1, false}));

class ShadowBoxLook : public Widgets, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ShadowBoxLook, SecondRectangleOnePixelRightAndDown) {
    DIALOG d = row(zov_shadow_box_proc, 10, 30, 140, 100, 0, GetParam().d1);
    EXPECT_EQ(D_O_K, zov_shadow_box_proc(MSG_DRAW, &d, 0));
    int first = GetParam().raised ? zov_gui_hi_color : zov_gui_lo_color;
    int second = GetParam().raised ? zov_gui_lo_color : zov_gui_hi_color;

    // Drawn first because the second rectangle's left and top edges, column 11 and row 31, run
    // through the filled area.
    rectfill(expected, 11, 31, 149, 129, zov_gui_bg_color);
    rect(expected, 10, 30, 149, 129, first);
    // Has to follow the first rectangle: the two cross at (11, 129) and (149, 31), and there the
    // second colour must win.
    rect(expected, 11, 31, 150, 130, second);
    EXPECT_TRUE(matches());
    // The two corners that neither rectangle reaches.
    EXPECT_EQ(PAPER, at(150, 30));
    EXPECT_EQ(PAPER, at(10, 130));
}

INSTANTIATE_TEST_SUITE_P(D1, ShadowBoxLook,
                         ::testing::Values(BoxCase{0, false}, BoxCase{1, true}, BoxCase{2, false}));

TEST_F(Widgets, TextOnTheFaceColourLeftAlignedOrCentredOnX) {
    DIALOG left = row(zov_text_proc, 180, 50, 60, 10, 0, 0, 0, "Width:");
    DIALOG centred = row(zov_ctext_proc, 160, 1, 320, 10, 0, 0, 0, "- Kindrel Setup -");
    // The width of 10 tells the two possible centres apart: the text is centred on x itself, 100,
    // and not on the middle of the row, 105.
    DIALOG underlined = row(zov_ctext_proc, 100, 150, 10, 10, 0, 0, 0, "E&xit");
    EXPECT_EQ(D_O_K, zov_text_proc(MSG_DRAW, &left, 0));
    EXPECT_EQ(D_O_K, zov_ctext_proc(MSG_DRAW, &centred, 0));
    EXPECT_EQ(D_O_K, zov_ctext_proc(MSG_DRAW, &underlined, 0));

    gui_textout_ex(expected, "Width:", 180, 50, zov_gui_fg_color, zov_gui_bg_color, FALSE);
    textout_centre_ex(expected, font, "- Kindrel Setup -", 160, 1, zov_gui_fg_color,
                      zov_gui_bg_color);
    // TRUE centres the text. The & is not printed but underlines the x after it, which plain
    // textout_centre_ex would not do.
    gui_textout_ex(expected, "E&xit", 100, 150, zov_gui_fg_color, zov_gui_bg_color, TRUE);
    EXPECT_TRUE(matches());
}

TEST_F(Widgets, DisabledTextTakesItsOwnGreyButCentredTextTheLibrarys) {
    // Two different values, so the test can tell which of the two globals each widget reads.
    zov_gui_mg_color = 12;
    gui_mg_color = 13;
    DIALOG left = row(zov_text_proc, 10, 10, 60, 10, D_DISABLED, 0, 0, "Width:");
    DIALOG centred = row(zov_ctext_proc, 100, 30, 100, 10, D_DISABLED, 0, 0, "PALETTE");
    zov_text_proc(MSG_DRAW, &left, 0);
    zov_ctext_proc(MSG_DRAW, &centred, 0);

    gui_textout_ex(expected, "Width:", 10, 10, 12, zov_gui_bg_color, FALSE);
    gui_textout_ex(expected, "PALETTE", 100, 30, 13, zov_gui_bg_color, TRUE);
    EXPECT_TRUE(matches());
}

// A font of two glyphs, space and '!', each a 5 by 5 cell; '!' is solid.
FONT *block_font() {
    // Allegro takes colour 255 as the border between glyphs. Columns 0, 6 and 12 and rows 0 and 6
    // stay border, leaving two 5 by 5 cells, which are assigned from the space character upwards.
    BITMAP *grid = create_bitmap(13, 7);
    clear_to_color(grid, 255);
    rectfill(grid, 1, 1, 5, 5, 0);
    rectfill(grid, 7, 1, 11, 5, 1);
    FONT *f = grab_font_from_bitmap(grid);
    // The font keeps its own glyph data, so the grid can go. The caller owns the returned font and
    // must destroy it.
    destroy_bitmap(grid);
    return f;
}

TEST_F(Widgets, TextInItsOwnFontLeavesTheCurrentFontAsItWas) {
    FONT *blocks = block_font();
    ASSERT_NE(nullptr, blocks);
    DIALOG own = row(zov_text_proc, 10, 10, 20, 10, 0, 0, 0, "!", blocks);
    DIALOG centred = row(zov_ctext_proc, 50, 10, 20, 10, 0, 0, 0, "!", blocks);
    // Has no dp2, so it uses the current font. Being drawn last, it would come out as a solid
    // block if either earlier call had left its own font in place.
    DIALOG plain = row(zov_text_proc, 10, 30, 20, 10, 0, 0, 0, "!");
    FONT *before = font;
    zov_text_proc(MSG_DRAW, &own, 0);
    zov_ctext_proc(MSG_DRAW, &centred, 0);
    EXPECT_EQ(before, font);
    zov_text_proc(MSG_DRAW, &plain, 0);

    rectfill(expected, 10, 10, 14, 14, zov_gui_fg_color);
    // The glyph is 5 wide and centred on 50: 50 - 5 / 2 = 48, so it covers 48..52.
    rectfill(expected, 48, 10, 52, 14, zov_gui_fg_color);
    gui_textout_ex(expected, "!", 10, 30, zov_gui_fg_color, zov_gui_bg_color, FALSE);
    EXPECT_TRUE(matches());
    destroy_font(blocks);
}

TEST_F(Widgets, ClearResetsTheClipToTheWholeScreenAndClears) {
    // SCREEN_W and SCREEN_H come from the graphics driver: a pretend one of
    // 64 by 48 on the larger memory screen shows which size is used.
    GFX_DRIVER pretend = {};
    pretend.w = 64;
    pretend.h = 48;
    GFX_DRIVER *old_driver = gfx_driver;
    gfx_driver = &pretend;
    // A narrow clip left over from earlier drawing. If the widget cleared without resetting it,
    // only 10..20 in each direction would change.
    set_clip_rect(screen, 10, 10, 20, 20);
    // A small rectangle away from the origin, which shows that the row's own position and size
    // play no part in what is cleared.
    DIALOG d = row(zov_clear_proc, 5, 5, 5, 5);
    int result = zov_clear_proc(MSG_DRAW, &d, 0);
    // Put back before the checks, since pretend is a local and the pointer must not outlive it.
    gfx_driver = old_driver;

    EXPECT_EQ(D_O_K, result);
    rectfill(expected, 0, 0, 63, 47, zov_gui_bg_color);
    EXPECT_TRUE(matches());
    int x1, y1, x2, y2;
    get_clip_rect(screen, &x1, &y1, &x2, &y2);
    EXPECT_EQ(0, x1);
    EXPECT_EQ(0, y1);
    EXPECT_EQ(63, x2);
    EXPECT_EQ(47, y2);
}

TEST_F(Widgets, StaticWidgetsIgnoreEverythingButDraw) {
    int (*procs[])(int, DIALOG *, int) = {zov_box_proc, zov_shadow_box_proc, zov_text_proc,
                                          zov_ctext_proc, zov_clear_proc};
    int messages[] = {MSG_START,     MSG_CLICK,    MSG_DCLICK, MSG_KEY,   MSG_CHAR,
                      MSG_WANTFOCUS, MSG_GOTFOCUS, MSG_IDLE,   MSG_RADIO, MSG_END};
    for (auto proc : procs)
        for (int msg : messages) {
            // A fresh row for each message, so a change made by one call cannot hide or cause a
            // failure in the next. The text is there for the text widgets; the others are given it
            // too.
            DIALOG d = row(proc, 10, 10, 40, 20, 0, 0, 0, "Text");
            EXPECT_EQ(D_O_K, proc(msg, &d, 1)) << "message " << msg;
        }
    EXPECT_TRUE(untouched());
}

// --- focus rectangle ---

struct FocusCase {
    const char *name;
    // Corners are inclusive. x2 may be smaller than x1, which leaves out the top and bottom rows
    // but still draws the two side columns between them.
    int x1, y1, x2, y2;
    std::vector<std::string> picture;
};

void PrintTo(const FocusCase &c, std::ostream *os) {
    *os << c.name << ": (" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
}

class FocusRect : public Widgets, public ::testing::WithParamInterface<FocusCase> {};

// A pixel takes the first colour when x + y has the same parity as x1 + y1, so the first corner
// has the first colour at odd and even positions alike. For OddCorner, 2 + 1 is odd, so (2, 4),
// with an even sum, is B. Sides cover only the rows strictly between y1 and y2, hence none when
// the shape is two rows high.
TEST_P(FocusRect, CheckerboardFromTheFirstCorner) {
    const FocusCase &c = GetParam();
    zov_focus_rect(c.x1, c.y1, c.x2, c.y2, 1, 2);
    EXPECT_TRUE(shows(c.picture));
}

// F the first colour, B the second, '.' left alone; the picture starts at (0, 0).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shapes, FocusRect,
    ::testing::Values(
        //        name                         x1 y1 x2 y2  picture, row by row
        FocusCase{"EvenCorner",                1, 1, 4, 3, {"......", ".FBFB.", ".B..F.", ".FBFB.", "......"}},
        FocusCase{"OddCorner",                 2, 1, 5, 4, {".......", "..FBFB.", "..B..F.", "..F..B.", "..BFBF.", "......."}},
        FocusCase{"ColumnsOnlyWhenX2BeforeX1", 4, 1, 2, 4, {"......", "......", "..B.B.", "..F.F.", "......", "......"}},
        FocusCase{"NoSidesWhenTwoRowsHigh",    1, 1, 3, 2, {".....", ".FBF.", ".BFB.", "....."}},
        FocusCase{"OnePixel",                  1, 1, 1, 1, {"...", ".F.", "..."}}),
    [](const ::testing::TestParamInfo<FocusCase> &info) { return info.param.name; });
// clang-format on

// --- push button ---

// The setup dialog's Exit button, 140..180 by 170..190.
const int BX = 140, BY = 170, BW = 40, BH = 20;

struct ButtonLook {
    const char *name;
    int flags;
    // Expected colour numbers for the pixels. Pressing swaps the two; when disabled, the grey
    // replaces the foreground in whichever place it then has, so a pressed disabled button has a
    // grey face.
    int face, text;
    bool focus_shown;
};

void PrintTo(const ButtonLook &c, std::ostream *os) {
    *os << c.name << ": flags " << c.flags << ", face " << c.face << ", text " << c.text
        << (c.focus_shown ? ", focus shown" : "");
}

class ButtonDraw : public Widgets, public ::testing::WithParamInterface<ButtonLook> {};

TEST_P(ButtonDraw, FrameFaceLabelAndFocus) {
    const ButtonLook &look = GetParam();
    zov_gui_mg_color = 12;
    DIALOG d = row(zov_button_proc, BX, BY, BW, BH, look.flags, 0, 0, "E&xit");
    EXPECT_EQ(D_O_K, zov_button_proc(MSG_DRAW, &d, 0));

    bool pressed = look.flags & D_SELECTED;
    // Label and focus rectangle shift by this one pixel when pressed; the frame and face stay
    // where they are.
    int g = pressed ? 1 : 0;
    int hi = zov_gui_hi_color, lo = zov_gui_lo_color;
    rectfill(expected, 141, 171, 179, 189, look.face);
    if (pressed) {
        hline(expected, 140, 170, 180, lo);
        vline(expected, 140, 170, 190, lo);
        hline(expected, 141, 190, 180, hi);
        vline(expected, 180, 171, 190, hi);
    } else {
        hline(expected, 140, 170, 179, hi);
        vline(expected, 140, 170, 189, hi);
        hline(expected, 140, 190, 180, lo);
        vline(expected, 180, 170, 190, lo);
    }
    // The label centred on 160 with its top at 176, one pixel right and down
    // when pressed, on no background.
    gui_textout_ex(expected, "E&xit", 160 + g, 176 + g, look.text, -1, TRUE);
    if (look.focus_shown) {
        // Raised, this gives 141..178 by 171..188, leaving column 179 and row 189 as plain face.
        // Pressed, it moves to 142..179 by 172..189 and leaves the free strip at the left and top
        // instead.
        int x1 = 141 + g, y1 = 171 + g, x2 = 178 + g, y2 = 188 + g;
        for (int x = x1; x <= x2; x++) {
            // The parity is compared with that of the first corner, so the corner has the text
            // colour before and after the shift.
            putpixel(expected, x, y1, (x + y1) % 2 == (x1 + y1) % 2 ? look.text : look.face);
            putpixel(expected, x, y2, (x + y2) % 2 == (x1 + y1) % 2 ? look.text : look.face);
        }
        for (int y = y1 + 1; y < y2; y++) {
            putpixel(expected, x1, y, (x1 + y) % 2 == (x1 + y1) % 2 ? look.text : look.face);
            putpixel(expected, x2, y, (x2 + y) % 2 == (x1 + y1) % 2 ? look.text : look.face);
        }
    }
    EXPECT_TRUE(matches());
    // The dark corners of both looks.
    EXPECT_EQ(lo, at(180, 170));
    EXPECT_EQ(lo, at(140, 190));
}

// Colours: 0 text, 7 face, 12 the disabled grey.
INSTANTIATE_TEST_SUITE_P(
    Looks, ButtonDraw,
    ::testing::Values(ButtonLook{"Raised", 0, 7, 0, false},
                      ButtonLook{"Pressed", D_SELECTED, 0, 7, false},
                      ButtonLook{"RaisedDisabled", D_DISABLED, 7, 12, false},
                      ButtonLook{"PressedDisabled", D_SELECTED | D_DISABLED, 12, 7, false},
                      ButtonLook{"RaisedFocused", D_GOTFOCUS, 7, 0, true},
                      ButtonLook{"PressedToggleFocused", D_GOTFOCUS | D_SELECTED, 0, 7, true},
                      ButtonLook{"RaisedExitFocused", D_GOTFOCUS | D_EXIT, 7, 0, true},
                      ButtonLook{"PressedExitHidesFocus", D_GOTFOCUS | D_EXIT | D_SELECTED, 0, 7,
                                 false}),
    [](const ::testing::TestParamInfo<ButtonLook> &info) { return info.param.name; });

TEST_F(Widgets, FocusRectangleCornersOfTheSetupButton) {
    // An empty label leaves nothing but frame, face and focus rectangle to look at.
    DIALOG d = row(zov_button_proc, BX, BY, BW, BH, D_GOTFOCUS, 0, 0, "");
    zov_button_proc(MSG_DRAW, &d, 0);
    EXPECT_EQ(zov_gui_fg_color, at(141, 171));
    EXPECT_EQ(zov_gui_fg_color, at(178, 188));
    EXPECT_EQ(zov_gui_bg_color, at(179, 189)); // the face beyond it

    d.flags |= D_SELECTED;
    zov_button_proc(MSG_DRAW, &d, 0);
    // The same colour as before the press, but for another reason: the rectangle's corner has
    // moved to (142, 172), and the pressed face itself is in the foreground colour.
    EXPECT_EQ(zov_gui_fg_color, at(141, 171)); // now the pressed face
    EXPECT_EQ(zov_gui_bg_color, at(142, 172));
    EXPECT_EQ(zov_gui_bg_color, at(179, 189));
}

struct ClickCase {
    const char *name;
    int flags;
    std::vector<std::pair<int, int>> path; // while held
    int result;
    bool selected_after;
    // Shows whether a redraw took place as well as the last look: 0 for pressed, 7 for raised.
    int face_after; // the face pixel at the end; PAPER when nothing was drawn
};

void PrintTo(const ClickCase &c, std::ostream *os) {
    *os << c.name << ": flags " << c.flags << ", held at";
    for (const auto &at : c.path)
        *os << " (" << at.first << ", " << at.second << ")";
    *os << "; gives " << c.result << (c.selected_after ? ", selected" : ", not selected")
        << ", face " << c.face_after;
}

class ButtonClick : public Widgets, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClick, TracksTheMouseUntilReleased) {
    const ClickCase &c = GetParam();
    // The row with a NULL proc ends the array, which Allegro needs to know where a broadcast
    // stops. The spy sits next to the button and sees what the button sends to the whole dialog.
    DIALOG dialog[] = {row(zov_button_proc, BX, BY, BW, BH, c.flags, 0, 0, "E&xit"),
                       row(spy_proc, 0, 0, 0, 0), row(NULL, 0, 0, 0, 0)};
    active_dialog = dialog;
    held = c.path;
    EXPECT_EQ(c.result, zov_button_proc(MSG_CLICK, &dialog[0], 0));
    EXPECT_EQ(c.selected_after, (dialog[0].flags & D_SELECTED) != 0);
    // This pixel lies inside the frame and clear of the label, so it has the plain face colour of
    // the last drawing.
    EXPECT_EQ(c.face_after, at(145, 185));
    // The widget must follow the mouse through the whole script, even after the pointer has left
    // it.
    EXPECT_EQ(held.size(), polls);
    // One idle message for the rest of the dialog per poll while held.
    EXPECT_EQ((int)c.path.size(), count_heard(MSG_IDLE));
}

// Over means x 140..179 and y 170..189: the frame's last column 180 and row 190 are drawn but do
// not count. A toggle shows its flipped state while the pointer is over it and returns to the old
// one when dragged off, so ToggleOffReleasedElsewhere ends selected and redrawn with face 0. Where
// the pointer never gets over the button, nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonClick,
    ::testing::Values(
        // An exit button shows pressed over it and is left so, unselected, when it closes.
        ClickCase{"ExitReleasedOver", D_EXIT, {{150, 175}, {160, 180}}, D_CLOSE, false, 0},
        ClickCase{"ExitOnItsCorner", D_EXIT, {{140, 170}}, D_CLOSE, false, 0},
        ClickCase{"ExitOnLastInsidePixel", D_EXIT, {{179, 189}}, D_CLOSE, false, 0},
        ClickCase{"ExitDraggedOff", D_EXIT, {{150, 175}, {180, 180}}, D_O_K, false, 7},
        ClickCase{"ExitOnRightFrameColumn", D_EXIT, {{180, 175}}, D_O_K, false, PAPER},
        ClickCase{"ExitOnBottomFrameRow", D_EXIT, {{150, 190}}, D_O_K, false, PAPER},
        ClickCase{"ExitLeftOfIt", D_EXIT, {{139, 175}}, D_O_K, false, PAPER},
        ClickCase{"ExitAboveIt", D_EXIT, {{150, 169}}, D_O_K, false, PAPER},
        ClickCase{"ExitBackOnBeforeRelease",
                  D_EXIT,
                  {{150, 175}, {200, 100}, {150, 175}},
                  D_CLOSE,
                  false,
                  0},
        ClickCase{"ToggleOnReleasedOver", 0, {{150, 175}, {151, 176}}, D_O_K, true, 0},
        ClickCase{"ToggleOffReleasedOver", D_SELECTED, {{150, 175}}, D_O_K, false, 7},
        ClickCase{"ToggleOnReleasedElsewhere", 0, {{150, 175}, {180, 175}}, D_O_K, false, 7},
        ClickCase{
            "ToggleOffReleasedElsewhere", D_SELECTED, {{150, 175}, {150, 190}}, D_O_K, true, 0},
        ClickCase{"ToggleNeverOver", D_SELECTED, {{10, 10}}, D_O_K, true, PAPER},
        ClickCase{"AlreadyReleased", D_EXIT, {}, D_O_K, false, PAPER}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return info.param.name; });

TEST_F(Widgets, ButtonKeys) {
    DIALOG exit_button = row(zov_button_proc, BX, BY, BW, BH, D_EXIT, 0, 0, "E&xit");
    EXPECT_EQ(D_CLOSE, zov_button_proc(MSG_KEY, &exit_button, 0));
    // Compares the whole flags value, so D_SELECTED set along the way and left behind would show
    // up here.
    EXPECT_EQ(D_EXIT, exit_button.flags);
    EXPECT_TRUE(untouched()); // never shown pressed

    DIALOG toggle = row(zov_button_proc, BX, BY, BW, BH, 0, 0, 0, "On");
    EXPECT_EQ(D_O_K, zov_button_proc(MSG_KEY, &toggle, 0));
    EXPECT_EQ(D_SELECTED, toggle.flags);
    EXPECT_EQ(zov_gui_fg_color, at(145, 185)); // redrawn pressed
    // The second key press flips the state back, so flags end exactly where they began.
    EXPECT_EQ(D_O_K, zov_button_proc(MSG_KEY, &toggle, 0));
    EXPECT_EQ(0, toggle.flags);
    EXPECT_EQ(zov_gui_bg_color, at(145, 185));
}

TEST_F(Widgets, ButtonWantsFocusAndIgnoresTheRest) {
    DIALOG d = row(zov_button_proc, BX, BY, BW, BH, 0, 0, 0, "E&xit");
    EXPECT_EQ(D_WANTFOCUS, zov_button_proc(MSG_WANTFOCUS, &d, 0));
    for (int msg : {MSG_START, MSG_IDLE, MSG_RADIO, MSG_CHAR, MSG_GOTFOCUS, MSG_END})
        EXPECT_EQ(D_O_K, zov_button_proc(msg, &d, 0)) << "message " << msg;
    EXPECT_EQ(0, d.flags);
    EXPECT_TRUE(untouched());
}

// --- radio button ---

struct RadioLook {
    const char *name;
    // A d2 of 1 gives the square shape and other values the round one, as the case with 2 shows.
    int d2, flags;
};

void PrintTo(const RadioLook &c, std::ostream *os) {
    *os << c.name << ": d2 " << c.d2 << ", flags " << c.flags;
}

class RadioDraw : public Widgets, public ::testing::WithParamInterface<RadioLook> {};

// A radio button of h = 8 at (20, 50): r = 4, q = 2.
TEST_P(RadioDraw, IndicatorMarkLabelAndFocus) {
    const RadioLook &look = GetParam();
    zov_gui_mg_color = 12;
    // A text drawn before leaves an opaque text background behind.
    DIALOG text = row(zov_text_proc, 200, 10, 10, 10, 0, 0, 0, "x");
    zov_text_proc(MSG_DRAW, &text, 0);
    gui_textout_ex(expected, "x", 200, 10, zov_gui_fg_color, zov_gui_bg_color, FALSE);

    DIALOG d = row(zov_radio_proc, 20, 50, 100, 8, look.flags, 1, look.d2, "320x200");
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_DRAW, &d, 0));

    // One colour for label, mark and focus dots, so a disabled button turns grey in all of them.
    int fg = (look.flags & D_DISABLED) ? 12 : zov_gui_fg_color;
    gui_textout_ex(expected, "320x200", 36, 50, fg, -1, FALSE); // not cleared behind
    // Comes before the outlines because the low-colour shape runs through this area. That shape is
    // then partly covered by the high-colour one, which sits one pixel up and left.
    rectfill(expected, 21, 51, 27, 57, zov_gui_bg_color);
    if (look.d2 == 1) {
        rect(expected, 21, 51, 29, 59, zov_gui_lo_color);
        rect(expected, 20, 50, 28, 58, zov_gui_hi_color);
        if (look.flags & D_SELECTED) rectfill(expected, 23, 53, 26, 56, fg);
    } else {
        circle(expected, 25, 55, 4, zov_gui_lo_color);
        circle(expected, 24, 54, 4, zov_gui_hi_color);
        if (look.flags & D_SELECTED) circlefill(expected, 24, 54, 2, fg);
    }
    // The dots lie on the edge of 21..27 by 51..57, over outline and mark, so they go last. The
    // first corner sum, 21 + 51 = 72, is even, so even sums take the foreground. Unlike the push
    // button, a selected exit radio still shows its focus.
    if (look.flags & D_GOTFOCUS)
        for (int y = 51; y <= 57; y++)
            for (int x = 21; x <= 27; x++)
                if (x == 21 || x == 27 || y == 51 || y == 57)
                    putpixel(expected, x, y, (x + y) % 2 == 0 ? fg : zov_gui_bg_color);
    EXPECT_TRUE(matches());
}

INSTANTIATE_TEST_SUITE_P(
    Looks, RadioDraw,
    ::testing::Values(RadioLook{"Round", 0, 0}, RadioLook{"RoundSelected", 0, D_SELECTED},
                      RadioLook{"RoundForAnyD2", 2, D_SELECTED}, RadioLook{"Square", 1, 0},
                      RadioLook{"SquareSelected", 1, D_SELECTED},
                      RadioLook{"RoundDisabled", 0, D_SELECTED | D_DISABLED},
                      RadioLook{"SquareDisabled", 1, D_SELECTED | D_DISABLED},
                      RadioLook{"FocusedUnselected", 0, D_GOTFOCUS},
                      RadioLook{"FocusedSelected", 1, D_GOTFOCUS | D_SELECTED},
                      RadioLook{"FocusedExit", 0, D_GOTFOCUS | D_EXIT | D_SELECTED}),
    [](const ::testing::TestParamInfo<RadioLook> &info) { return info.param.name; });

// Two groups of the setup dialog's shape, group 0 among them, and a spy.
class RadioGroups : public Widgets {
  protected:
    // Indexes into dialog. By d1, A and B form group 1, C alone is group 2, and D and E are group
    // 0. selected() relies on the five radio buttons coming first and in a row.
    enum { A, B, C, D, E, SPY };
    DIALOG dialog[7];

    void SetUp() override {
        // Has to run first: it sets active_dialog to NULL, which would undo the assignment at the
        // end of this function.
        Widgets::SetUp();
        dialog[A] = row(zov_radio_proc, 20, 50, 100, 8, D_SELECTED, 1, 0, "A");
        dialog[B] = row(zov_radio_proc, 20, 65, 100, 8, 0, 1, 0, "B");
        dialog[C] = row(zov_radio_proc, 20, 80, 100, 8, D_SELECTED, 2, 0, "C");
        dialog[D] = row(zov_radio_proc, 20, 95, 100, 8, D_SELECTED, 0, 0, "D");
        dialog[E] = row(zov_radio_proc, 20, 110, 100, 8, 0, 0, 0, "E");
        dialog[SPY] = row(spy_proc, 0, 0, 0, 0);
        dialog[6] = row(NULL, 0, 0, 0, 0);
        active_dialog = dialog;
    }

    // Gives the first letter of each selected button's label in dialog order, so the starting
    // state reads "ACD".
    std::string selected() {
        std::string s;
        for (int i = A; i <= E; i++)
            if (dialog[i].flags & D_SELECTED) s += dialog[i].dp ? *(const char *)dialog[i].dp : '?';
        return s;
    }

    // The centre of the round indicator at h = 8. It is the foreground colour when selected, the
    // background when drawn unselected, and PAPER when that button was not drawn at all.
    int mark(int i) { return at(dialog[i].x + 4, dialog[i].y + 4); }
};

TEST_F(RadioGroups, KeySelectsAndClearsTheRestOfItsGroupOnly) {
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_KEY, &dialog[B], 0));
    EXPECT_EQ("BCD", selected());
    EXPECT_EQ(1, count_heard(MSG_RADIO));
    // The group number travels as c. The spy hears it once, which shows a single broadcast to the
    // whole dialog; each radio button compares c with its own d1.
    EXPECT_EQ(std::make_pair(MSG_RADIO, 1), heard[0]);
    EXPECT_EQ(zov_gui_fg_color, mark(B));
    EXPECT_EQ(zov_gui_bg_color, mark(A)); // redrawn without its mark
    EXPECT_EQ(PAPER, mark(C));            // other group: not drawn
}

TEST_F(RadioGroups, GroupZeroIsAGroupToo) {
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_KEY, &dialog[E], 0));
    // D gives way to E, while A and C in groups 1 and 2 stay selected: a d1 of 0 does not mean "no
    // group".
    EXPECT_EQ("ACE", selected());
}

TEST_F(RadioGroups, ClickReleasedOverSelects) {
    // The first and last pixels that count as over B: 20..119 by 65..72.
    held = {{20, 65}, {119, 72}};
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_CLICK, &dialog[B], 0));
    EXPECT_EQ("BCD", selected());
    EXPECT_EQ(zov_gui_fg_color, mark(B));
}

TEST_F(RadioGroups, ClickReleasedElsewhereChangesNothing) {
    // Each release point is one pixel outside B: to the right, below and to the left.
    for (auto off : {std::make_pair(120, 65), std::make_pair(20, 73), std::make_pair(19, 65)}) {
        held = {{30, 66}, off};
        // The script is replaced on every pass, so the counter has to restart with it.
        polls = 0;
        EXPECT_EQ(D_O_K, zov_radio_proc(MSG_CLICK, &dialog[B], 0));
        EXPECT_EQ("ACD", selected());
    }
    EXPECT_EQ(0, count_heard(MSG_RADIO));
}

TEST_F(RadioGroups, SelectedButtonIgnoresKeysAndClicks) {
    // Lies over A, so the click is ignored because A is already selected and not because the mouse
    // missed it.
    held = {{30, 52}};
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_CLICK, &dialog[A], 0));
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_KEY, &dialog[A], 0));
    EXPECT_EQ("ACD", selected());
    EXPECT_EQ(0u, polls); // not even tracked
    // No idle messages either, as the button never enters the loop that waits for the release.
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(untouched());
}

TEST_F(RadioGroups, ExitRadioClosesLikeAnExitButtonAndTellsNoGroup) {
    // Replaces the flags outright, leaving B unselected in a group where A is selected, so a group
    // broadcast would have changed A.
    dialog[B].flags = D_EXIT;
    held = {{30, 66}};
    EXPECT_EQ(D_CLOSE, zov_radio_proc(MSG_CLICK, &dialog[B], 0));
    EXPECT_EQ(D_CLOSE, zov_radio_proc(MSG_KEY, &dialog[B], 0));
    EXPECT_EQ("ACD", selected());
    // Idle messages from the held click may be in heard, so only the radio messages are counted.
    EXPECT_EQ(0, count_heard(MSG_RADIO));
}

TEST_F(RadioGroups, RadioMessageDeselectsOnlyItsOwnGroup) {
    // A message sent straight to one button, without the dialog. A is in group 1, so a c of 2
    // leaves it selected; B is in the named group but has nothing to clear, and so is not redrawn.
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_RADIO, &dialog[A], 2));
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_RADIO, &dialog[B], 1)); // not selected
    EXPECT_EQ("ACD", selected());
    EXPECT_TRUE(untouched());

    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_RADIO, &dialog[A], 1));
    EXPECT_EQ("CD", selected());
    EXPECT_EQ(zov_gui_bg_color, mark(A)); // redrawn
}

TEST_F(RadioGroups, OtherMessagesGoToTheButton) {
    // B is unselected, so a message that wrongly selected it would turn "ACD" into another string.
    EXPECT_EQ(D_WANTFOCUS, zov_radio_proc(MSG_WANTFOCUS, &dialog[B], 0));
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_IDLE, &dialog[B], 0));
    EXPECT_EQ(D_O_K, zov_radio_proc(MSG_START, &dialog[B], 0));
    EXPECT_EQ("ACD", selected());
    EXPECT_TRUE(untouched());
}

} // namespace
