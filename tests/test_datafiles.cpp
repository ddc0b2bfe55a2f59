// The data-file checks: broken palettes and PCX pictures built in code, the
// refusals of files that are missing or not regular, and the files of the
// program's table that make_data paints, read back through the library's own loader.
#include "allegro_env.h"
#include "datafiles.h"
#include "fireapp.h"
#include "scratch_folder.h"

#include <algorithm>
#include <allegro.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

const size_t HEADER = 128, TRAILER = 769;

void put16(Bytes &b, size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

unsigned get16(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

int pixel(int x, int y) {
    return x < 4 && y == 0 ? 200 : (x * 37 + y * 101) % 256;
}

// An 8-bit PCX of w by h pixels with `line` bytes per line (the pad bytes
// are 0): each line coded on its own, runs where pixels repeat, and a
// palette trailer whose entry i is (i, 255 - i, i / 2).
Bytes make_pcx(int w, int h, int line = 0) {
    if (line == 0) line = w;
    Bytes b(HEADER, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    put16(b, 8, w - 1);
    put16(b, 10, h - 1);
    b[65] = 1;
    put16(b, 66, line);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < line;) {
            int v = x < w ? pixel(x, y) : 0, n = 1;
            while (x + n < line && n < 63 && (x + n < w ? pixel(x + n, y) : 0) == v)
                n++;
            if (n > 1 || v >= 0xC0) b.push_back(0xC0 | n);
            b.push_back(v);
            x += n;
        }
    }
    b.push_back(0x0C);
    for (int i = 0; i < 256; i++) {
        b.push_back(i);
        b.push_back(255 - i);
        b.push_back(i / 2);
    }
    return b;
}

// Loads the bytes as a .pcx file through the library and checks that it
// gives the header's size, the pixels of make_pcx where they apply, and
// the palette of the trailer: whatever the check passes must load whole.
void expect_loads(const ScratchFolder &folder, const Bytes &b, bool our_pixels) {
    allegro_test_env();
    std::string p = folder.write("p.pcx", b);
    PALETTE pal;
    BITMAP *bmp = load_bitmap(p.c_str(), pal);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->w, int(get16(b, 8) - get16(b, 4) + 1));
    EXPECT_EQ(bmp->h, int(get16(b, 10) - get16(b, 6) + 1));
    for (int y = 0; our_pixels && y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            ASSERT_EQ(getpixel(bmp, x, y), pixel(x, y));
    const unsigned char *trailer = &b[b.size() - 768];
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ((int)pal[i].r, trailer[3 * i] / 4) << "entry " << i;
        ASSERT_EQ((int)pal[i].b, trailer[3 * i + 2] / 4) << "entry " << i;
    }
    destroy_bitmap(bmp);
}

TEST(PaletteCheck, RefusesShortFilesAndValuesAbove63) {
    Bytes full(768, 63);
    struct Case {
        const char *what;
        Bytes data;
        const char *why; // "" for a palette that passes
    } cases[] = {
        // clang-format off
        // what                  data                  why
        {"empty",                Bytes(),              "only 0 bytes, a palette needs 768"},
        {"one byte short",       Bytes(767, 0),        "only 767 bytes, a palette needs 768"},
        {"all 63",               full,                 ""},
        {"longer than 768",      Bytes(2000, 0),       ""},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(palette_problem(c.data.data(), c.data.size()), c.why) << c.what;

    Bytes b = full;
    b[0] = 64;
    EXPECT_EQ(palette_problem(b.data(), b.size()), "value 64 above 63 at byte 0");
    b = full;
    b[767] = 255;
    EXPECT_EQ(palette_problem(b.data(), b.size()), "value 255 above 63 at byte 767");
    b = full;
    b.push_back(255); // past the 768 bytes that are read
    EXPECT_EQ(palette_problem(b.data(), b.size()), "");
}

TEST(PictureCheck, AcceptsWholePicturesThatTheLoaderReadsAlike) {
    struct Case {
        const char *what;
        std::function<void(Bytes &)> change;
    } cases[] = {
        {"as made", [](Bytes &) {}},
        {"version 0", [](Bytes &b) { b[1] = 0; }},
        {"version 2", [](Bytes &b) { b[1] = 2; }},
        {"version 3", [](Bytes &b) { b[1] = 3; }},
        {"version 4", [](Bytes &b) { b[1] = 4; }},
        {"window not at 0, 0",
         [](Bytes &b) {
             put16(b, 4, 100);
             put16(b, 8, 105);
             put16(b, 6, 7);
             put16(b, 10, 9);
         }},
        {"bytes between the data and the trailer",
         [](Bytes &b) {
             b.insert(b.end() - TRAILER, {1, 2, 3});
         }},
    };
    ScratchFolder folder;
    for (const Case &c : cases) {
        Bytes b = make_pcx(6, 3);
        c.change(b);
        EXPECT_EQ(picture_problem(b.data(), b.size()), "") << c.what;
        expect_loads(folder, b, true);
    }
    Bytes padded = make_pcx(5, 4, 8);
    EXPECT_EQ(picture_problem(padded.data(), padded.size()), "");
    expect_loads(folder, padded, true);
}

TEST(PictureCheck, AcceptsWhatTheLibraryWrites) {
    allegro_test_env();
    ScratchFolder folder;
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = i / 4;
    const int sizes[][2] = {{1, 1}, {3, 2}, {64, 3}, {65, 5}, {320, 200}};
    for (const auto &s : sizes) {
        BITMAP *bmp = create_bitmap_ex(8, s[0], s[1]);
        for (int y = 0; y < s[1]; y++)
            for (int x = 0; x < s[0]; x++)
                putpixel(bmp, x, y, x / 3 % 2 ? 0xC5 : y);
        std::string p = folder.file("saved.pcx");
        ASSERT_EQ(save_pcx(p.c_str(), bmp, pal), 0);
        destroy_bitmap(bmp);
        EXPECT_EQ(picture_file_problem(p.c_str()), "") << s[0] << " x " << s[1];
    }
}

TEST(PictureCheck, RefusesBadHeaderFields) {
    struct Case {
        const char *what;
        size_t at, bytes; // the field's offset and its length, 1 or 2
        unsigned value;
        const char *why;
    } cases[] = {
        // clang-format off
        // what                    at  bytes value  why
        {"manufacturer 11",         0, 1,    11,    "not a PCX picture"},
        {"version 1",               1, 1,    1,     "unknown PCX version 1"},
        {"version 6",               1, 1,    6,     "unknown PCX version 6"},
        {"not encoded",             2, 1,    0,     "picture is not run-length encoded"},
        {"1 bit",                   3, 1,    1,     "not an 8-bit picture (1 bits, 1 planes)"},
        {"4 bits",                  3, 1,    4,     "not an 8-bit picture (4 bits, 1 planes)"},
        {"24 bits",                 3, 1,    24,    "not an 8-bit picture (24 bits, 1 planes)"},
        {"0 planes",               65, 1,    0,     "not an 8-bit picture (8 bits, 0 planes)"},
        {"3 planes",               65, 1,    3,     "not an 8-bit picture (8 bits, 3 planes)"},
        {"9 planes",               65, 1,    9,     "not an 8-bit picture (8 bits, 9 planes)"},
        {"xmin above xmax",         4, 2,    6,     "picture has a negative size"},
        {"ymin above ymax",         6, 2,    3,     "picture has a negative size"},
        {"4097 wide",               8, 2,    4096,  "picture is 4097 x 3, too large"},
        {"65535 tall",             10, 2,    65534, "picture is 6 x 65535, too large"},
        {"line shorter than width",66, 2,    5,     "line length 5 is shorter than the width 6"},
        {"line of 65535",          66, 2,    65535, "line length 65535 is too long"},
        // clang-format on
    };
    for (const Case &c : cases) {
        Bytes b = make_pcx(6, 3);
        if (c.bytes == 2)
            put16(b, c.at, c.value);
        else
            b[c.at] = c.value;
        EXPECT_EQ(picture_problem(b.data(), b.size()), c.why) << c.what;
    }
}

// The fixture's first line is coded C4 C8 94 B9: a run of four 200s, then
// two single pixels.
TEST(PictureCheck, RefusesOtherFormatsAndBrokenData) {
    const size_t made = make_pcx(6, 3).size();
    struct Case {
        const char *what;
        std::function<void(Bytes &)> change;
        const char *why;
    } cases[] = {
        {"empty", [](Bytes &b) { b.clear(); }, "not a PCX picture"},
        {"BMP bytes",
         [](Bytes &b) {
             b.assign({'B', 'M', 0x36, 4, 0, 0});
         },
         "not a PCX picture"},
        {"TGA bytes",
         [](Bytes &b) {
             b.assign({0, 1, 1, 0, 0, 0, 1, 24});
         },
         "not a PCX picture"},
        {"header cut short", [](Bytes &b) { b.resize(100); }, "picture header is cut short"},
        {"65535 x 65535",
         [](Bytes &b) {
             put16(b, 8, 65534);
             put16(b, 10, 65534);
         },
         "picture is 65535 x 65535, too large"},
        {"data cut short", [](Bytes &b) { b.resize(HEADER + 3); }, "picture data is cut short"},
        {"cut after a run's count", [](Bytes &b) { b.resize(HEADER + 1); },
         "picture data is cut short"},
        {"run past the end of a line", [](Bytes &b) { b[HEADER + 2] = 0xC3; },
         "picture data runs past the end of a line"},
        {"no trailer", [](Bytes &b) { b.resize(b.size() - TRAILER); },
         "no 256-colour palette at the end"},
        {"trailer one byte short", [](Bytes &b) { b.pop_back(); },
         "no 256-colour palette at the end"},
        {"trailer without its mark", [made](Bytes &b) { b[made - TRAILER] = 0x0B; },
         "no 256-colour palette at the end"},
        {"an earlier mark after the data",
         [](Bytes &b) {
             b.insert(b.end() - TRAILER, {0x0C, 0, 0});
         },
         "no 256-colour palette at the end"},
    };
    for (const Case &c : cases) {
        Bytes b = make_pcx(6, 3);
        c.change(b);
        EXPECT_EQ(picture_problem(b.data(), b.size()), c.why) << c.what;
    }
}

// Every byte of the header set to a few values, and the file cut at every
// length: what the check lets through must load safely and whole.
TEST(PictureCheck, WhatPassesAlwaysLoads) {
    const Bytes good = make_pcx(6, 3);
    ScratchFolder folder;
    int passed = 0;
    for (size_t at = 0; at < HEADER; at++)
        for (int v : {0, 1, 5, 8, 0x0C, 0x7F, 0xC1, 0xFF}) {
            Bytes b = good;
            b[at] = v;
            if (picture_problem(b.data(), b.size()).empty()) {
                expect_loads(folder, b, false);
                passed++;
            }
        }
    for (size_t n = 0; n < good.size(); n++)
        EXPECT_NE(picture_problem(good.data(), n), "") << "cut to " << n << " bytes";
    EXPECT_GT(passed, 0);

    // Random bytes behind a PCX mark are refused, and so is noise.
    srand(7);
    for (int i = 0; i < 200; i++) {
        Bytes b(HEADER + 40 + rand() % 2000);
        for (auto &c : b)
            c = rand();
        if (i % 2) b[0] = 10;
        EXPECT_NE(picture_problem(b.data(), b.size()), "") << "random " << i;
    }
}

TEST(DataFileCheck, RefusesFilesThatAreMissingOrNotRegular) {
    ScratchFolder folder;
    std::string fifo = folder.file("fifo.pcx"), empty = folder.write("empty", Bytes());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string good_pal = folder.write("good.pal", Bytes(768, 1));
    std::string good_pcx = folder.write("good.pcx", make_pcx(4, 4));
    std::string huge = folder.file("huge.pcx");
    int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(ftruncate(fd, (16 << 20) + 1), 0);
    close(fd);
    std::string under_file = good_pal + "/x";

    struct Case {
        std::string file;
        const char *palette_why, *picture_why;
    } cases[] = {
        // clang-format off
        // file                       as a palette                           as a picture
        {folder.file("missing"),      "no such file",                        "no such file"},
        {folder.path,                 "not a regular file",                  "not a regular file"},
        {fifo,                        "not a regular file",                  "not a regular file"},
        {under_file,                  "Not a directory",                     "Not a directory"},
        {huge,                        "too large, over 16 MiB",              "too large, over 16 MiB"},
        {empty,                       "only 0 bytes, a palette needs 768",   "not a PCX picture"},
        {good_pal,                    "",                                    "not a PCX picture"},
        {good_pcx,                    "value 196 above 63 at byte 128",      ""},
        // clang-format on
    };
    for (const Case &c : cases) {
        EXPECT_EQ(palette_file_problem(c.file.c_str()), c.palette_why) << c.file;
        EXPECT_EQ(picture_file_problem(c.file.c_str()), c.picture_why) << c.file;
    }
}

std::string data_file(const char *name) {
    return std::string(KINDREL_DATA_DIR) + "/" + name;
}

// The build paints and installs the files of the program's table, no more
// and no fewer: its list comes from that table through a tool run when
// CMake configures.
TEST(GeneratedData, TheBuildsListIsTheTable) {
    std::string table;
    for (const char *name : data_file_names)
        table += std::string(table.empty() ? "" : " ") + name;
    EXPECT_EQ(std::string(KINDREL_DATA_FILES), table);
}

TEST(GeneratedData, AllFilesPassTheirChecks) {
    for (int i = 0; i < DATA_FILE_COUNT; i++) {
        std::string p = data_file(data_file_names[i]);
        EXPECT_EQ(is_palette_file(i) ? palette_file_problem(p.c_str())
                                     : picture_file_problem(p.c_str()),
                  "")
            << data_file_names[i];
    }
}

TEST(GeneratedData, PicturesLoadWithTheirSizesAndColours) {
    allegro_test_env();
    struct Case {
        const char *name;
        int w, h;
    } cases[] = {{TITLE_FILE, 320, 200}, {BACKDROP_FILE, 320, 200}, {SPRITE_FILE, 64, 64}};
    static_assert(sizeof cases / sizeof *cases == DATA_PICTURES, "a case for each picture");
    PALETTE pal;
    for (const Case &c : cases) {
        BITMAP *bmp = load_bitmap(data_file(c.name).c_str(), pal);
        ASSERT_TRUE(bmp) << c.name;
        EXPECT_EQ(bmp->w, c.w) << c.name;
        EXPECT_EQ(bmp->h, c.h) << c.name;
        EXPECT_EQ(bitmap_color_depth(bmp), 8) << c.name;
        destroy_bitmap(bmp);
    }

    // The widget colours of the setup dialog come from the backdrop.
    BITMAP *backdrop = load_bitmap(data_file(BACKDROP_FILE).c_str(), pal);
    ASSERT_TRUE(backdrop);
    destroy_bitmap(backdrop);
    const int widget[][4] = {
        // index, red, green, blue
        {0, 0, 0, 0},    // black
        {7, 42, 42, 42}, // light grey
        {8, 21, 21, 21}, // dark grey
        {15, 63, 63, 63} // white
    };
    for (const auto &w : widget) {
        EXPECT_EQ((int)pal[w[0]].r, w[1]) << "entry " << w[0];
        EXPECT_EQ((int)pal[w[0]].g, w[2]) << "entry " << w[0];
        EXPECT_EQ((int)pal[w[0]].b, w[3]) << "entry " << w[0];
    }

    // The sprite is stamped into the fire as it is: hot values on colour 0.
    BITMAP *sprite = load_bitmap(data_file(SPRITE_FILE).c_str(), pal);
    ASSERT_TRUE(sprite);
    int hot = 0;
    for (int y = 0; y < sprite->h; y++)
        for (int x = 0; x < sprite->w; x++) {
            int c = getpixel(sprite, x, y);
            ASSERT_TRUE(c == 0 || c >= 128) << x << ", " << y << ": " << c;
            hot += c != 0;
        }
    destroy_bitmap(sprite);
    EXPECT_GT(hot, 64 * 64 / 8);
}

// Cold cells are black, the hot end of each fire palette is bright, and no
// hotter cell is shown darker than a cooler one: a dip in brightness shows
// as a dark band across every blended fire.
TEST(GeneratedData, FirePalettesRunFromBlackToBright) {
    for (const FirePalette &fire : fire_palettes) {
        const char *name = fire.file;
        FILE *f = fopen(data_file(name).c_str(), "rb");
        ASSERT_TRUE(f) << name;
        unsigned char p[768];
        ASSERT_EQ(fread(p, 1, sizeof p, f), sizeof p) << name;
        fclose(f);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << name;
        for (int i = 128; i < 256; i++) {
            int brightest = std::max({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
            ASSERT_GE(brightest, 40) << name << " entry " << i;
        }
        // Luma in thousandths; one step of rounding in a channel is let pass.
        auto luma = [&](int i) { return 299 * p[3 * i] + 587 * p[3 * i + 1] + 114 * p[3 * i + 2]; };
        for (int i = 1; i < 256; i++)
            ASSERT_GE(luma(i), luma(i - 1) - 587) << name << " entry " << i;
    }
}

// The colours of the four palettes stay as they were painted first: a digest
// (FNV-1a) of each file's bytes.
TEST(GeneratedData, TheFourPalettesKeepTheirColours) {
    const uint32_t digests[] = {0x9693722du, 0x593f1750u, 0x491cae07u, 0xa5d68d0cu};
    for (int p = 0; p < 4; p++) {
        FILE *f = fopen(data_file(fire_palettes[p].file).c_str(), "rb");
        ASSERT_TRUE(f) << fire_palettes[p].file;
        uint32_t h = 2166136261u;
        for (int c; (c = fgetc(f)) != EOF;)
            h = (h ^ (uint32_t)c) * 16777619u;
        fclose(f);
        char got[16], expected[16];
        snprintf(got, sizeof got, "0x%08x", h);
        snprintf(expected, sizeof expected, "0x%08x", digests[p]);
        EXPECT_STREQ(expected, got) << fire_palettes[p].name << ", " << fire_palettes[p].file;
    }
}

// The checks run in the current folder, as the program finds its files. A
// bad file ends the program, so each check runs in a child of its own.
class DataFilesInFolderDeathTest : public ::testing::Test {
  protected:
    ScratchFolder folder;
    char old[4096];
    void SetUp() override {
        ASSERT_TRUE(getcwd(old, sizeof old));
        for (const char *name : data_file_names)
            ASSERT_EQ(system(("cp '" + data_file(name) + "' '" + folder.path + "'").c_str()), 0);
        ASSERT_EQ(chdir(folder.path.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(old), 0); }
};

TEST_F(DataFilesInFolderDeathTest, AllGoodFilesPass) {
    EXPECT_EXIT(
        {
            check_data_files();
            exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(DataFilesInFolderDeathTest, TheFirstBadFileEndsTheProgram) {
    ASSERT_EQ(truncate("splash.pcx", 300), 0);
    ASSERT_EQ(truncate("pal3.pal", 10), 0);
    EXPECT_EXIT(check_data_files(), ::testing::ExitedWithCode(1),
                "^kindrel: cannot use 'splash.pcx': picture data is cut short\n$");
    ASSERT_EQ(unlink("kindrel.pcx"), 0);
    // The running test program has no installed data beside it.
    EXPECT_EXIT(check_data_files(), ::testing::ExitedWithCode(1),
                "^kindrel: cannot use 'kindrel.pcx': not in the current folder \\(/tmp/"
                "kindrel_test_.+\\) nor in /.+/share/games/kindrel\n$");
}

// An installed tree under a prefix, the program at PREFIX/games/kindrel and
// its data in PREFIX/share/games/kindrel, with an empty current folder.
class InstalledDataFiles : public ::testing::Test {
  protected:
    ScratchFolder prefix, here;
    std::string program, data;
    char old[4096];
    void SetUp() override {
        program = prefix.file("games/kindrel");
        data = prefix.file("share/games/kindrel");
        ASSERT_EQ(system(("mkdir -p '" + prefix.file("games") + "' '" + data + "'").c_str()), 0);
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(chdir(here.path.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(old), 0); }
};

TEST_F(InstalledDataFiles, TheCurrentFolderFirstThenTheInstalledOne) {
    prefix.write("share/games/kindrel/pal1.pal", Bytes(768, 1));
    prefix.write("share/games/kindrel/pal2.pal", Bytes(768, 1));
    here.write("pal2.pal", Bytes(768, 2));
    here.write("pal3.pal", Bytes()); // broken, yet found here: it is the one used
    ASSERT_EQ(symlink("nowhere", "pal4.pal"), 0);
    struct Case {
        const char *name;
        std::string want;
    } cases[] = {
        // clang-format off
        // name        read from
        {"pal1.pal",   data + "/pal1.pal"},
        {"pal2.pal",   "pal2.pal"},
        {"pal3.pal",   "pal3.pal"},
        {"pal4.pal",   "pal4.pal"},
        {"splash.pcx", "splash.pcx"},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(data_file_path(c.name, program), c.want) << c.name;
    EXPECT_EQ(palette_file_problem(data_file_path("pal1.pal", program).c_str()), "");
    EXPECT_EQ(data_file_missing(program),
              "not in the current folder (" + here.path + ") nor in " + data);
}

// Whether a file is there or not: a screen shot must never become one.
TEST_F(InstalledDataFiles, EveryPlaceTheLookupReadsIsADataFilePlace) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    struct Case {
        std::string path;
        bool place;
    } cases[] = {
        // clang-format off
        // path                                   read by the lookup
        {"palette.pcx",                           true},
        {"./pal4.pal",                            true},
        {here.path + "/splash.pcx",               true},
        {"sub/../kindrel.pcx",                    true},
        {data + "/pal1.pal",                      true},
        {prefix.file("share/games/../games/kindrel/splash.pcx"), true},
        {"sub/palette.pcx",                       false},
        {"Palette.pcx",                           false},
        {"palette.pcx.pcx",                       false},
        {"nowhere/palette.pcx",                   false},
        {prefix.file("games/palette.pcx"),        false},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_data_file_place(c.path.c_str(), program), c.place) << c.path;
}

// A screen shot must not reach a data file of either place under another
// name: a hard link or a symbolic link to it is the file itself.
TEST_F(InstalledDataFiles, LinksToTheDataFilesOfEitherPlaceAreThem) {
    here.write("splash.pcx", Bytes(10, 1));
    here.write("pal1.pal", Bytes(768, 1));
    prefix.write("share/games/kindrel/splash.pcx", Bytes(10, 2));
    prefix.write("share/games/kindrel/pal1.pal", Bytes(768, 2));
    here.write("mine.pcx", Bytes(10, 1));
    ASSERT_EQ(link((data + "/pal1.pal").c_str(), "fire.pcx"), 0);
    ASSERT_EQ(symlink((data + "/splash.pcx").c_str(), "sprite.pcx"), 0);
    ASSERT_EQ(link("pal1.pal", "own.pcx"), 0);
    ASSERT_EQ(symlink("splash.pcx", "own-sprite.pcx"), 0);
    struct Case {
        std::string path;
        bool data_file;
    } cases[] = {
        // clang-format off
        // path                      one of the data files
        {"fire.pcx",                 true},  // hard link to the installed palette
        {"sprite.pcx",               true},  // symbolic link to the installed sprite
        {"own.pcx",                  true},  // hard link to the copy here
        {"own-sprite.pcx",           true},
        {data + "/splash.pcx",       true},
        {"mine.pcx",                 false}, // same bytes, another file
        // clang-format on
    };
    for (const Case &c : cases) {
        struct stat st;
        ASSERT_EQ(stat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(is_data_file_itself(st, program), c.data_file) << c.path;
    }
}

TEST(InstalledDataFolder, BesideTheProgramsFolder) {
    struct Case {
        const char *program, *want;
    } cases[] = {
        // clang-format off
        // program                     data folder
        {"/usr/games/kindrel",         "/usr/share/games/kindrel"},
        {"/opt/k/games/kindrel",       "/opt/k/share/games/kindrel"},
        {"/games/kindrel",             "/share/games/kindrel"},
        {"build/bin/kindrel",          "build/share/games/kindrel"},
        {"bin/kindrel",                "./share/games/kindrel"},
        {"kindrel",                    ""},
        {"",                           ""},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(installed_data_folder(c.program), c.want) << c.program;
    EXPECT_EQ(data_file_path("pal1.pal", ""), "pal1.pal");
}

TEST(DataFileFailureDeathTest, OneLineOnStandardErrorAndStatus1) {
    EXPECT_EXIT(fail_data_file("pal2.pal", "only 7 bytes, a palette needs 768"),
                ::testing::ExitedWithCode(1),
                "^kindrel: cannot use 'pal2.pal': only 7 bytes, a palette needs 768\n$");
    // Also once the sprite is loaded: the library is shut down by then, so
    // the sprite's destructor at exit must not reach destroy_bitmap.
    EXPECT_EXIT(
        {
            allegro_test_env();
            theApp.splash.bmp = create_bitmap(8, 8);
            fail_data_file("splash.pcx", "why");
        },
        ::testing::ExitedWithCode(1), "^kindrel: cannot use 'splash.pcx': why\n$");
}

} // namespace
