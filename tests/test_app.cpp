// The application object without a display: the palette reader, the image
// holder, the set-up operations, the sprite's place, the particles and the
// screen shot's care for existing files.
#include "actions.h"
#include "allegro_env.h"
#include "bitmap.h"
#include "datafiles.h"
#include "effects.h"
#include "fireapp.h"
#include "i_file_names.h"
#include "i_video.h"
#include "palette.h"
#include "random.h"
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for the random generator, handing out queued values in order so that a test knows
// every draw. An empty deque has no front, so the queue must hold at least as many values as the
// code under test takes.
struct Script {
    std::deque<long> draws;
    long Next() {
        long v = draws.front();
        draws.pop_front();
        return v;
    }
};

// A scratch folder that the test works in, left again at the end.
class InFolder : public testing::Test {
  protected:
    // The scratch folder, and the folder the test program was in before. `old` is kept so that
    // TearDown can go back there.
    std::string dir, old;
    void SetUp() override {
        allegro_test_env();
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/kindrel-test-XXXXXX";
        dir = mkdtemp(tmpl);
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // Goes back before deleting. Otherwise the process would be left in a removed folder, and the
    // getcwd in the next test's SetUp would fail.
    void TearDown() override {
        ASSERT_EQ(chdir(old.c_str()), 0);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Writes into the current folder, which is the scratch folder once SetUp has run. A failed
    // ASSERT here returns from this helper but does not stop the test that called it.
    void write(const char *name, const std::vector<unsigned char> &bytes) {
        FILE *f = fopen(name, "wb");
        ASSERT_TRUE(f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    void copy_data_file(const char *name) {
        std::string cmd = std::string("cp '") + KINDREL_DATA_DIR + "/" + name + "' .";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // A snapshot to compare as text: permissions, link counts, sizes, link targets and
    // modification times to the nanosecond, through the subfolders too. A file rewritten with the
    // same bytes still shows by its time.
    std::string listing() {
        FILE *p = popen("ls -AlR --time-style=+%s.%N", "r");
        std::string out;
        char chunk[4096];
        while (size_t n = fread(chunk, 1, sizeof chunk, p))
            out.append(chunk, n);
        pclose(p);
        return out;
    }
    // The number of entries in the current folder, hidden ones included and a subfolder counted as
    // one. The shell's exit status can only say yes or no, so each count is tried in turn: with 4
    // entries the fifth try, n = 4, succeeds. With 20 or more the result is -1.
    int files() {
        std::string cmd = "test $(ls -A | wc -l) -eq ";
        for (int n = 0; n < 20; n++)
            if (system((cmd + std::to_string(n)).c_str()) == 0) return n;
        return -1;
    }
};

// GoogleTest names a suite after the fixture given to TEST_F, so an alias gives these tests a
// suite name of their own with the same set-up.
typedef InFolder Palette;

TEST_F(Palette, ReadsRedGreenBlueAndOnlyTheFirst768Bytes) {
    std::vector<unsigned char> bytes;
    // 256 entries of three bytes make the 768 of a palette; the resize below adds 32 bytes of 99,
    // a value that none of the expected colours has.
    for (int i = 0; i < 256; i++)
        bytes.insert(bytes.end(), {0, 0, 63});
    bytes.resize(800, 99); // what follows the palette is never read
    write("blue.pal", bytes);
    chmod("blue.pal", 0444); // read-only is enough
    RGB pal[256];
    // A known pattern in every byte, so that the check of `filler` below shows that the reader
    // leaves the fourth member alone.
    memset(pal, 0x5a, sizeof pal);
    LoadPalette("blue.pal", pal);
    for (int i = 0; i < 256; i++) {
        // The casts make a failure print numbers, as GoogleTest shows an unsigned char as a
        // character too.
        EXPECT_EQ((int)pal[i].r, 0);
        EXPECT_EQ((int)pal[i].g, 0);
        EXPECT_EQ((int)pal[i].b, 63);
        EXPECT_EQ((int)pal[i].filler, 0x5a);
    }
}

// Named so that GoogleTest runs these first, before other tests start threads.
typedef InFolder PaletteDeathTest;

// EXPECT_EXIT runs the call in a child process and matches what it wrote to standard error. The
// first file is one byte short of 768. The first pattern wants some reason and a single line; the
// second fixes just the start and leaves the reason open.
TEST_F(PaletteDeathTest, BadFileEndsTheProgramWithItsName) {
    write("short.pal", std::vector<unsigned char>(767, 1));
    RGB pal[256];
    EXPECT_EXIT(LoadPalette("short.pal", pal), testing::ExitedWithCode(1),
                "^kindrel: cannot use 'short.pal': .+\n$");
    EXPECT_EXIT(LoadPalette("missing.pal", pal), testing::ExitedWithCode(1),
                "^kindrel: cannot use 'missing.pal': ");
}

typedef InFolder BitmapHolder;

TEST_F(BitmapHolder, LoadReplacesAndAFailedLoadEndsEmpty) {
    copy_data_file("splash.pcx");
    copy_data_file("kindrel.pcx");
    // The first four header bytes of a PCX and nothing more, so the load fails on a file that does
    // exist, unlike missing.pcx below.
    write("broken.pcx", {10, 5, 1, 8});
    Bitmap b;
    EXPECT_EQ(b.bmp, nullptr);
    b.Destroy(); // nothing to release
    b.Load("splash.pcx");
    ASSERT_NE(b.bmp, nullptr);
    EXPECT_EQ(bitmap_color_depth(b.bmp), 8);
    b.Load("kindrel.pcx");
    ASSERT_NE(b.bmp, nullptr);
    EXPECT_EQ(b.bmp->w, 320);
    EXPECT_EQ(b.bmp->h, 200);
    // A picture is held at this point, so the null that follows shows that a failed load drops the
    // old picture instead of keeping it.
    b.Load("broken.pcx");
    EXPECT_EQ(b.bmp, nullptr);
    b.Load("missing.pcx");
    EXPECT_EQ(b.bmp, nullptr);
    b.Load("splash.pcx");
    b.Destroy();
    EXPECT_EQ(b.bmp, nullptr);
}

typedef InFolder App;

TEST_F(App, InitSetScreenAndInitGraphics) {
    for (const char *name : data_file_names)
        copy_data_file(name);
    std::unique_ptr<FireApp> app(new FireApp());
    app->Init();
    EXPECT_EQ(app->myWidth, 160);
    EXPECT_EQ(app->myHeight, 120);
    EXPECT_EQ(app->myDriver, GFX_VGA);
    EXPECT_EQ(app->myPalette, 0);
    EXPECT_EQ(app->myEffect, 0);
    EXPECT_EQ(app->Vw, 0);
    ASSERT_NE(app->splash.bmp, nullptr);
    ASSERT_NE(app->db, nullptr);
    // One more than 160 by 120 each way, while Vw is still 0. After InitGraphics below, the buffer
    // is Vw + 2 by Vh + 2, which is 162 by 122.
    EXPECT_EQ(app->db->w, 161);
    EXPECT_EQ(app->db->h, 121);
    for (int p = 0; p < FIRE_PALETTES; p++) {
        FILE *f = fopen(fire_palettes[p].file, "rb");
        ASSERT_TRUE(f) << fire_palettes[p].file;
        // The file is read in step with the entries, red, green, blue, so each fgetc must stay in
        // this order and none may be skipped.
        for (int i = 0; i < 256; i++) {
            const RGB &e = app->palette[p][i];
            EXPECT_EQ((int)e.r, fgetc(f)) << fire_palettes[p].file << " entry " << i;
            EXPECT_EQ((int)e.g, fgetc(f)) << fire_palettes[p].file << " entry " << i;
            EXPECT_EQ((int)e.b, fgetc(f)) << fire_palettes[p].file << " entry " << i;
        }
        fclose(f);
    }

    BITMAP *first = app->db;
    app->SetScreen(320, 200, 640, 480, GFX_VESA1, 2);
    EXPECT_EQ(app->db, first); // no new buffer until InitGraphics
    EXPECT_EQ(app->Vw, 320);
    EXPECT_EQ(app->Vh, 200);
    EXPECT_EQ(app->myWidth, 640);
    EXPECT_EQ(app->myHeight, 480);
    EXPECT_EQ(app->myDriver, GFX_VESA1);
    EXPECT_EQ(app->myPalette, 2);

    app->SetScreen(160, 120, 160, 120, GFX_VGA, 0);
    app->InitGraphics();
    EXPECT_EQ(app->db->w, 162);
    EXPECT_EQ(app->db->h, 122);
    // The whole buffer has to start at 0, the two extra rows and columns included.
    for (int y = 0; y < 122; y++)
        for (int x = 0; x < 162; x++)
            ASSERT_EQ((int)app->db->line[y][x], 0) << y << "," << x;
    // Kill must leave null pointers behind, because the second call below would otherwise release
    // the same bitmaps again.
    app->Kill();
    EXPECT_EQ(app->splash.bmp, nullptr);
    EXPECT_EQ(app->db, nullptr);
    app->Kill(); // as the exit handler does after main's own call
}

// The effect members hand the kernels the fire buffer: one step seeds it.
TEST_F(App, EffectStepSeedsTheBuffer) {
    std::unique_ptr<FireApp> app(new FireApp());
    app->SetScreen(8, 4, 320, 200, GFX_VGA, 0);
    app->InitGraphics();
    ::Random before = theRandom;
    // `before` is a copy of the generator taken ahead of the step, so drawing from it afterwards
    // repeats the values that FX4 used.
    app->FX4();
    // The seeds land in row 4, the first row past Vh = 4, and also in `line`. Each is one draw
    // modulo 256, from left to right: a draw of 300 would give 44.
    for (int x = 0; x < 8; x++) {
        int s = (int)(before.Next() % 256);
        EXPECT_EQ((int)app->db->line[4][x], s);
        EXPECT_EQ((int)app->line[x], s);
    }
    destroy_bitmap(app->db);
}

// FXn runs the effect of key Fn in the table of effects: the same cells and
// the same draws as that effect's step on a copy of the buffer.
TEST_F(App, EachRoutineRunsTheEffectOfItsKey) {
    void (FireApp::*const routines[])() = {&FireApp::FX1, &FireApp::FX2, &FireApp::FX3,
                                           &FireApp::FX4, &FireApp::FX5, &FireApp::FX6,
                                           &FireApp::FX7, &FireApp::FX8};
    // The array is indexed by key - 1 up to FIRE_EFFECTS, so a new effect without a routine here
    // stops the build instead of reading past the end.
    static_assert(sizeof routines / sizeof *routines == FIRE_EFFECTS, "a routine an effect");
    const int Vw = 40, Vh = 30;
    for (int key = 1; key <= FIRE_EFFECTS; key++) {
        std::unique_ptr<FireApp> app(new FireApp());
        app->SetScreen(Vw, Vh, 320, 200, GFX_VGA, 0);
        app->InitGraphics();
        std::vector<std::vector<unsigned char>> copy(Vh + 2);
        std::vector<unsigned char *> rows;
        // Fills the buffer with a pattern that varies by row and column, for example 10 * 31 + 5 *
        // 17 = 395, stored as 139 at row 10, column 5. `rows` points into the vectors of `copy`,
        // which must not be resized after this.
        for (int y = 0; y < Vh + 2; y++) {
            for (int x = 0; x < Vw + 2; x++)
                app->db->line[y][x] = (unsigned char)(y * 31 + x * 17);
            copy[y].assign(app->db->line[y], app->db->line[y] + Vw + 2);
            rows.push_back(copy[y].data());
        }
        unsigned char line[640];
        ::Random rnd = theRandom;
        (app.get()->*routines[key - 1])();
        // Runs on the copied cells with a generator copied before the routine ran, so both sides
        // start from the same state.
        fire_step(fire_effect_of_key(key), FireRows{rows.data(), Vw, Vh, line, 0}, rnd);
        for (int y = 0; y < Vh + 2; y++)
            for (int x = 0; x < Vw + 2; x++)
                ASSERT_EQ((int)app->db->line[y][x], (int)rows[y][x])
                    << "FX" << key << " row " << y << ", column " << x;
        ::Random after = theRandom;
        // Cells alone would not show an extra unused draw. Equal next values show that both
        // generators stand at the same place; drawing from copies leaves theRandom where it was.
        EXPECT_EQ(after.Next(), rnd.Next()) << "FX" << key;
        destroy_bitmap(app->db);
    }
}

// Each width is halved on its own before subtracting. The case 162 and 1 tells this from halving
// the difference: 81 - 0 = 81, whereas 161 >> 1 would be 80.
TEST(Stamp, PositionFromTheTwoWidthsByShifts) {
    struct {
        int buffer, sprite, cx;
    } cases[] = {
        {322, 64, 129}, // 161 - 32
        {323, 65, 129}, // odd pixels dropped
        {162, 1, 81},
        {10, 64, -27}, // wider than the buffer: clipped at the left and top
    };
    for (auto &c : cases)
        EXPECT_EQ(stamp_position(c.buffer, c.sprite), c.cx) << c.buffer << " " << c.sprite;
}

TEST(Particles, SquaresFromDrawsInOrderClippedToTheBuffer) {
    allegro_test_env();
    BITMAP *b = create_bitmap_ex(8, 12, 10);
    clear_bitmap(b);
    Script s;
    // first particle at (x 2, y 3); second at the last column and row; the
    // rest, from large draws, reduce modulo the width and height
    s.draws = {2, 3, 11, 9};
    // 12005 modulo 12 is 5 and 10000 modulo 10 is 0, so all the remaining particles fall on the
    // same square at (5, 0).
    for (int i = 2; i < PARTICLE_COUNT; i++)
        s.draws.insert(s.draws.end(), {12 * 1000 + 5, 10 * 1000 + 0});
    throw_particles(b, s);
    EXPECT_TRUE(s.draws.empty()); // two draws a particle
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++) {
            // A particle covers three by three pixels to the right of and below its place: columns
            // 2 to 4 and rows 3 to 5 here. At (11, 9) just one pixel is inside the buffer, and the
            // other eight must be clipped.
            bool first = x >= 2 && x <= 4 && y >= 3 && y <= 5;
            bool corner = x == 11 && y == 9;
            bool rest = x >= 5 && x <= 7 && y <= 2;
            EXPECT_EQ((int)b->line[y][x], first || corner || rest ? 192 : 0) << x << "," << y;
        }
    destroy_bitmap(b);
}

// The alert boxes of the screen shot, answered by the test: "s1|s2|s3|b1|b2".
std::vector<std::string> asked;
// The button that fake_alert reports as pressed, 1 for the first and 2 for the second. The fixture
// does not reset it, so a test that expects a question sets it itself.
int answer = 1;
// Records the box and answers without waiting for anyone. The third line and the second button may
// be null and are recorded as empty; the other strings must not be null.
int fake_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2, int,
               int) {
    asked.push_back(std::string(s1) + "|" + s2 + "|" + (s3 ? s3 : "") + "|" + b1 + "|" +
                    (b2 ? b2 : ""));
    return answer;
}

// Adds a small picture with its palette to the scratch folder, and puts fake_alert in place of the
// real box through screen_shot_alert. `asked` is emptied for each test, so its size counts the
// boxes of that test.
class ScreenShot : public InFolder {
  protected:
    BITMAP *picture = nullptr;
    RGB pal[256];
    void SetUp() override {
        // The base comes first: it sets up the library that create_bitmap_ex needs and enters the
        // scratch folder.
        InFolder::SetUp();
        screen_shot_alert = fake_alert;
        asked.clear();
        picture = create_bitmap_ex(8, 7, 5);
        // All 35 pixels differ, as y stays below 30, and the largest is 6 * 30 + 4 = 184. A
        // swapped row or column would therefore show.
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++)
                picture->line[y][x] = (unsigned char)(x * 30 + y);
        // Palette channels run from 0 to 63, hence i / 4. Red rises while green falls and the two
        // are never equal, so a file with its channels in the wrong order is caught.
        for (int i = 0; i < 256; i++)
            pal[i] = RGB{(unsigned char)(i / 4), (unsigned char)(63 - i / 4), 7, 0};
    }
    void TearDown() override {
        destroy_bitmap(picture);
        InFolder::TearDown();
    }
    // Reads the file back through the library's loader and compares size, pixels and palette with
    // what was saved. `filler` is left out of the comparison, being no part of the colour.
    void expect_saved(const char *name) {
        RGB back[256];
        BITMAP *b = load_bitmap(name, back);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_EQ(b->w, 7);
        ASSERT_EQ(b->h, 5);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++)
                EXPECT_EQ((int)b->line[y][x], (int)picture->line[y][x]);
        for (int i = 0; i < 256; i++)
            EXPECT_TRUE(back[i].r == pal[i].r && back[i].g == pal[i].g && back[i].b == pal[i].b);
        destroy_bitmap(b);
    }
};

TEST_F(ScreenShot, WritesEachFormatByItsExtension) {
    // The last name checks that the extension's case does not matter. It differs from shot.pcx by
    // case alone and is a file of its own, which makes the count below 4.
    for (const char *name : {"shot.pcx", "shot.bmp", "shot.tga", "SHOT.PCX"}) {
        EXPECT_TRUE(save_screen_shot(name, picture, pal)) << name;
        expect_saved(name);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(files(), 4); // no temporary file left behind
}

TEST_F(ScreenShot, AsksBeforeReplacingAndCancelComesFirst) {
    write("old.pcx", {1, 2, 3});
    // Button 1 is Cancel: the call reports false and the file must still have its three bytes.
    answer = 1;
    EXPECT_FALSE(save_screen_shot("old.pcx", picture, pal));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "File exists. Overwrite?|old.pcx||Cancel|Overwrite");
    struct stat st;
    ASSERT_EQ(stat("old.pcx", &st), 0);
    EXPECT_EQ(st.st_size, 3);
    answer = 2;
    // Permissions that a newly created file would not usually get, so finding them afterwards
    // shows that they were carried over.
    chmod("old.pcx", 0640);
    EXPECT_TRUE(save_screen_shot("old.pcx", picture, pal));
    expect_saved("old.pcx");
    ASSERT_EQ(stat("old.pcx", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file keeps its permissions
    EXPECT_EQ(files(), 1);
}

// Refused at once, with no question, whatever the answer would be.
TEST_F(ScreenShot, RefusedNamesSayWhyAndLeaveEverythingAsItWas) {
    // Button 2 would agree to an overwrite, so a question asked by mistake would not be what keeps
    // these files unharmed.
    answer = 2;
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(mkdir("sub.pcx", 0755), 0);
    copy_data_file("palette.pcx");
    // The program's file is now reachable by a symbolic link and by a hard link in another folder.
    // Both must be recognised by the file they lead to, as neither path is that of palette.pcx.
    ASSERT_EQ(symlink("palette.pcx", "backdrop.pcx"), 0);
    ASSERT_EQ(link("palette.pcx", "sub/joined.pcx"), 0);
    ASSERT_EQ(symlink("nowhere.pcx", "dangling.pcx"), 0);
    ASSERT_EQ(symlink("/dev/null", "null.pcx"), 0);
    // clang-format off
    struct {
        const char *name;
        const char *why;
    } cases[] = {
        // name                       why
        {"",                          "no file name given"},
        {"sub/",                      "no file name given"},
        {"sub",                       "it is a folder"},
        {"sub.pcx",                   "it is a folder"},
        {"shot.jpg",                  "unknown type: use PCX, BMP or TGA"},
        {"noextension",               "unknown type: use PCX, BMP or TGA"},
        {"no-such-folder/shot.pcx",   "no such folder"},
        {"palette.pcx",               "one of Kindrel's own files"},
        {"backdrop.pcx",              "one of Kindrel's own files"},
        {"sub/joined.pcx",            "one of Kindrel's own files"},
        {"dangling.pcx",              "the link leads nowhere"},
        {"null.pcx",                  "not a regular file"},
    };
    // clang-format on
    std::string before = listing();
    // Some names have more than one thing wrong, which fixes the order of the checks: "sub" has no
    // extension, yet the answer must be that it is a folder. The expected text ends in an empty
    // part because the box has one button.
    for (auto &c : cases) {
        asked.clear();
        EXPECT_FALSE(save_screen_shot(c.name, picture, pal)) << c.name;
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0], std::string("Could not save|") + c.name + "|" + c.why + "|Ok|")
            << c.name;
    }
    EXPECT_EQ(listing(), before);
}

// Links stay as they are: a symbolic link leads to the new picture, and
// every hard link of a file shows it.
TEST_F(ScreenShot, LinksStayLinks) {
    answer = 2;
    ASSERT_EQ(mkdir("real", 0755), 0);
    write("real/target.pcx", {1, 2, 3});
    chmod("real/target.pcx", 0604);
    ASSERT_EQ(symlink("real/target.pcx", "link.pcx"), 0);
    EXPECT_TRUE(save_screen_shot("link.pcx", picture, pal));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. Had the save put a new file in
    // the link's place, S_ISLNK would be false.
    ASSERT_EQ(lstat("link.pcx", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    expect_saved("real/target.pcx");
    ASSERT_EQ(stat("real/target.pcx", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);

    write("one.pcx", {1, 2, 3});
    // Both names share one file. Saving by renaming a new file over one.pcx would leave two.pcx
    // with the old three bytes and a link count of 1, so the shared file itself has to receive the
    // picture.
    ASSERT_EQ(link("one.pcx", "two.pcx"), 0);
    EXPECT_TRUE(save_screen_shot("one.pcx", picture, pal));
    expect_saved("two.pcx");
    ASSERT_EQ(stat("one.pcx", &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(files(), 4); // real, link.pcx, one.pcx, two.pcx
}

// Cut to the width of ALERT_NAME_CHARS letters of the font, where a byte that
// is not UTF-8 takes two.
TEST(AlertName, KeepsTheEndOfALongName) {
    i_keep_name_bytes();
    allegro_test_env();
    i_show_name_bytes();
    // This folder has 43 letters, so with shot.pcx the name has 51. The result keeps the last 35
    // behind three dots, 38 in all.
    std::string deep = "/home/someone/pictures/fires/of/the/winter/";
    // clang-format off
    struct {
        std::string name, shown;
    } cases[] = {
        // name                                  shown
        {"shot.pcx",                             "shot.pcx"},
        {std::string(38, 'a'),                   std::string(38, 'a')},
        {std::string(39, 'a'),                   "..." + std::string(35, 'a')},
        {deep + "shot.pcx",                      "...ctures/fires/of/the/winter/shot.pcx"},
        {"/" + std::string(60, 'n') + ".pcx",    "..." + std::string(31, 'n') + ".pcx"},
        {deep + "\xc3\xa9t\xc3\xa9.pcx",     "...ictures/fires/of/the/winter/\xc3\xa9t\xc3\xa9.pcx"},
        {"/" + std::string(30, '\xe9') + ".pcx", "..." + std::string(15, '\xe9') + ".pcx"},
    };
    // clang-format on
    for (auto &c : cases) {
        // The width counts letters, not bytes: each \xc3\xa9 pair takes one place. A lone \xe9
        // takes two, so the last case keeps 15 of them: 3 + 30 + 4 = 37, and a sixteenth would
        // make 39.
        std::string shown = alert_name(c.name.c_str());
        EXPECT_EQ(shown, c.shown) << c.name;
        // Measures the result in pixels with the library's font, at 8 a letter, so the limit is
        // checked against the drawn text as well as the expected string.
        EXPECT_LE(text_length(font, shown.c_str()), ALERT_NAME_CHARS * 8) << c.name;
    }
}

} // namespace
