// File names in the library's text with every byte kept: the strict reading
// and its writing back, the pictures of the bytes that are not UTF-8, and the
// library's own listing and paths once its UTF-8 handlers are ours. (Octal
// escapes where a letter follows a byte: "b\344d" is b, 0xE4, d.)
#include "allegro_env.h"
#include "i_file_names.h"
#include "i_name_bytes.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> letters_of(const std::string &name) {
    std::vector<int> out;
    for (const char *s = name.c_str(); *s;) {
        int bytes;
        out.push_back(i_name_letter(s, &bytes));
        s += bytes;
    }
    return out;
}

std::string written(const std::vector<int> &letters) {
    std::string out;
    for (int c : letters) {
        char buf[4];
        out.append(buf, i_name_put_letter(buf, c));
    }
    return out;
}

int byte(int b) {
    return BYTE_LETTER_BASE + b;
}

TEST(NameBytes, ReadsShortestUtf8AsLettersAndEveryOtherByteAlone) {
    // clang-format off
    const struct {
        const char *name;
        std::vector<int> letters;
    } cases[] = {
        // bytes                      letters
        {"ok.pcx",                    {'o', 'k', '.', 'p', 'c', 'x'}},
        {"\xc3\xa9t\xc3\xa9",         {0xE9, 't', 0xE9}},                  // UTF-8
        {"\xe7\x81\xab\xf0\x9f\x94\xa5", {0x706B, 0x1F525}},               // three and four bytes
        {"caf\xe9",                   {'c', 'a', 'f', byte(0xE9)}},        // Latin-1
        {"caf\351d",               {'c', 'a', 'f', byte(0xE9), 'd'}},   // a lead byte cut short
        {"x\xc1\x81y",                {'x', byte(0xC1), byte(0x81), 'y'}}, // overlong 'A'
        {"\xe0\x80\xaf",              {byte(0xE0), byte(0x80), byte(0xAF)}}, // overlong '/'
        {"\xed\xa0\x80",              {byte(0xED), byte(0xA0), byte(0x80)}}, // a surrogate
        {"\xed\xb3\xa9",              {byte(0xED), byte(0xB3), byte(0xA9)}}, // a byte's own letter
        {"\xf4\x90\x80\x80",          {byte(0xF4), byte(0x90), byte(0x80), byte(0x80)}}, // > U+10FFFF
        {"\xe2\x82x",                 {byte(0xE2), byte(0x82), 'x'}},      // cut short by a letter
        {"a\xc3",                     {'a', byte(0xC3)}},                  // cut short by the end
        {"\x80\xbf\xf5\xff",          {byte(0x80), byte(0xBF), byte(0xF5), byte(0xFF)}},
        {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", {0xFFFF, 0x10FFFF}},              // the last of each length
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(letters_of(c.name), c.letters) << c.name;
        EXPECT_EQ(written(letters_of(c.name)), c.name) << "written back: " << c.name;
    }
}

// Every name of two bytes comes back as it was, and every letter that can be
// written reads back as itself, in the number of bytes it says: a name the
// selector lists is the name it opens.
TEST(NameBytes, EveryNameAndEveryLetterGoesThereAndBack) {
    for (int a = 1; a < 256; a++)
        for (int b = 0; b < 256; b++) {
            std::string name = {(char)a, (char)b};
            if (b == 0) name.resize(1);
            ASSERT_EQ(written(letters_of(name)), name) << a << " " << b;
        }
    for (int c = 1; c <= 0x10FFFF; c++) {
        if (!i_name_letter_ok(c)) continue;
        char buf[5] = {};
        int n = i_name_put_letter(buf, c), bytes;
        ASSERT_EQ(n, i_name_letter_bytes(c)) << c;
        ASSERT_EQ(i_name_letter(buf, &bytes), c) << c;
        ASSERT_EQ(bytes, n) << c;
    }
}

TEST(NameBytes, ALetterThatCannotBeWrittenGoesAsACircumflex) {
    for (int c : {0xD800, 0xDC7F, 0xDD00, 0xDFFF, 0x110000, -1}) {
        char buf[4];
        EXPECT_FALSE(i_name_letter_ok(c)) << c;
        EXPECT_EQ(i_name_letter_bytes(c), 1) << c;
        EXPECT_EQ(i_name_put_letter(buf, c), 1) << c;
        EXPECT_EQ(buf[0], '^') << c;
    }
}

// The left half of a byte's picture, as an 8x8 cell.
std::vector<int> half(const uint16_t rows[BYTE_GLYPH_H], int which) {
    std::vector<int> cell;
    for (int y = 0; y < BYTE_GLYPH_H; y++)
        cell.push_back(rows[y] >> (8 * which) & 0xFF);
    return cell;
}

// What the screen shows must tell the byte, and never read as letters of
// the font: each half of a picture is one hex digit, and no half is drawn
// like any letter the library's font has.
TEST(NameBytes, EachByteIsShownAsItsOwnDigitsAndNoLetterOfTheFont) {
    allegro_test_env();
    std::set<std::vector<int>> font_cells;
    BITMAP *cell = create_bitmap_ex(8, 8, 8);
    for (int c = ' '; c <= 0x20AC; c++) {
        if (c > '~' && c < 0xA1) continue;
        clear_to_color(cell, 0);
        char text[8];
        text[usetc(text, c)] = 0;
        textout_ex(cell, font, text, 0, 0, 1, 0);
        std::vector<int> rows;
        for (int y = 0; y < 8; y++) {
            int row = 0;
            for (int x = 0; x < 8; x++)
                row |= (getpixel(cell, x, y) ? 1 : 0) << x;
            rows.push_back(row);
        }
        font_cells.insert(rows);
    }
    destroy_bitmap(cell);
    std::set<std::vector<int>> highs, lows;
    for (int b = 0x80; b <= 0xFF; b++) {
        uint16_t rows[BYTE_GLYPH_H];
        i_byte_glyph((unsigned char)b, rows);
        EXPECT_EQ(font_cells.count(half(rows, 0)) + font_cells.count(half(rows, 1)), 0u) << b;
        if (b >> 4 == 0x8) lows.insert(half(rows, 1));
        if ((b & 15) == 0) highs.insert(half(rows, 0));
        uint16_t same_high[BYTE_GLYPH_H], same_low[BYTE_GLYPH_H];
        i_byte_glyph((unsigned char)((b & 0xF0) | 0x0), same_high);
        i_byte_glyph((unsigned char)(0x80 | (b & 15)), same_low);
        EXPECT_EQ(half(rows, 0), half(same_high, 0)) << b;
        EXPECT_EQ(half(rows, 1), half(same_low, 1)) << b;
    }
    EXPECT_EQ(highs.size(), 8u);
    EXPECT_EQ(lows.size(), 16u);
}

std::set<std::string> listed(const std::string &pattern) {
    std::set<std::string> names;
    for_each_file_ex(
        pattern.c_str(), 0, 0,
        [](const char *name, int, void *param) {
            static_cast<std::set<std::string> *>(param)->insert(get_filename(name));
            return 0;
        },
        &names);
    names.erase(".");
    names.erase("..");
    return names;
}

// The library's own calls on names that are not UTF-8, as the file selector
// makes them: its list of a folder, the folder it lists, its current
// folder, and the width of a name in the font.
TEST(FileNames, TheLibraryListsAndFindsTheBytesOnTheDisk) {
    i_keep_name_bytes();
    allegro_test_env();
    i_show_name_bytes();
    ScratchFolder dir;
    for (const char *folder : {"caf\xe9", "caf^", "caf\351/b\344d"})
        ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0) << folder;
    for (const char *name : {"caf\xe9/mine.pcx", "caf^/trap.pcx", "caf\351/b\344d/x\xc1\x81y.pcx",
                             "caf\351/b\344d/xAy.pcx"})
        dir.write(name, "old");
    EXPECT_EQ(listed(dir.file("*")), (std::set<std::string>{"caf\xe9", "caf^"}));
    EXPECT_EQ(listed(dir.file("caf\xe9/*")), (std::set<std::string>{"mine.pcx", "b\344d"}));
    EXPECT_EQ(listed(dir.file("caf\351/b\344d/*")),
              (std::set<std::string>{"x\xc1\x81y.pcx", "xAy.pcx"}));
    char here[4096], whole[4096];
    ASSERT_TRUE(getcwd(here, sizeof here) && chdir(dir.file("caf\xe9").c_str()) == 0);
    canonicalize_filename(whole, "ok.pcx", sizeof whole);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(std::string(whole), dir.file("caf\xe9/ok.pcx"));
    EXPECT_EQ(ustrlen("caf\xe9"), 4);
    EXPECT_EQ(text_length(font, "caf\xe9"), 3 * text_length(font, "c") + BYTE_GLYPH_W);
}

} // namespace
