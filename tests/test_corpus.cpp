// The fuzzers' minimised corpora replayed through both data-file checks:
// every input gets an answer, and whatever a check passes is read whole by
// the reader that trusts it (the palette reader, the library's PCX loader).
#include "allegro_env.h"
#include "datafiles.h"
#include "palette.h"

#include <allegro.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

std::string corpus_dir(const char *kind) {
    return std::string(KINDREL_CORPUS_DIR) + "/" + kind;
}

std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return names;
}

Bytes read_all(const std::string &path) {
    Bytes b;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF)
            b.push_back((unsigned char)c);
        fclose(f);
    }
    return b;
}

// A scratch file with the given extension, removed when done.
struct Scratch {
    std::string path;
    explicit Scratch(const char *ext) {
        char name[] = "/tmp/kindrel_corpus_XXXXXX";
        int fd = mkstemp(name);
        close(fd);
        unlink(name);
        path = std::string(name) + ext;
    }
    ~Scratch() { unlink(path.c_str()); }
    void write(const Bytes &b) const {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        if (!b.empty()) fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
};

unsigned word_at(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

// The palette reader gives the first 768 bytes, as they stand.
void expect_palette_reads(const Bytes &b, const std::string &what) {
    Scratch file(".pal");
    file.write(b);
    RGB pal[256];
    LoadPalette(file.path.c_str(), pal);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ((int)pal[i].r, (int)b[3 * i]) << what << " entry " << i;
        ASSERT_EQ((int)pal[i].g, (int)b[3 * i + 1]) << what << " entry " << i;
        ASSERT_EQ((int)pal[i].b, (int)b[3 * i + 2]) << what << " entry " << i;
    }
}

// The library's loader gives an 8-bit picture of the header's size and the
// trailer's palette.
void expect_picture_loads(const Bytes &b, const std::string &what) {
    allegro_test_env();
    Scratch file(".pcx");
    file.write(b);
    PALETTE pal;
    BITMAP *bmp = load_bitmap(file.path.c_str(), pal);
    ASSERT_TRUE(bmp) << what;
    EXPECT_EQ(bitmap_color_depth(bmp), 8) << what;
    EXPECT_EQ(bmp->w, int(word_at(b, 8) - word_at(b, 4) + 1)) << what;
    EXPECT_EQ(bmp->h, int(word_at(b, 10) - word_at(b, 6) + 1)) << what;
    const unsigned char *trailer = &b[b.size() - 768];
    for (int i = 0; i < 256; i++)
        ASSERT_EQ((int)pal[i].g, trailer[3 * i + 1] / 4) << what << " entry " << i;
    destroy_bitmap(bmp);
}

TEST(Corpus, EveryInputAnsweredAndWhatPassesIsReadWhole) {
    allegro_test_env();
    // clang-format off
    const char *kinds[] = {"palette", "picture"};
    // clang-format on
    for (const char *kind : kinds) {
        std::vector<std::string> files = files_in(corpus_dir(kind));
        ASSERT_FALSE(files.empty()) << "no corpus in " << corpus_dir(kind);
        int palettes = 0, pictures = 0;
        for (const std::string &path : files) {
            Bytes b = read_all(path);
            std::string as_palette = palette_problem(b.data(), b.size());
            std::string as_picture = picture_problem(b.data(), b.size());
            if (as_palette.empty()) {
                palettes++;
                expect_palette_reads(b, path);
            }
            if (as_picture.empty()) {
                pictures++;
                expect_picture_loads(b, path);
            }
        }
        // Each corpus holds inputs of both answers for its own check.
        int passed = std::string(kind) == "palette" ? palettes : pictures;
        EXPECT_GT(passed, 0) << kind;
        EXPECT_LT(passed, int(files.size())) << kind;
    }
}

} // namespace
