// A screen shot onto a disk that runs out of room: the library buffers its
// writes and drops the error of the last flush, so a short file could be
// renamed over the old one and reported as saved, or an old file written in
// place cut short. A file-size limit stands in for the full disk.
#include "actions.h"
#include "allegro_env.h"

#include <allegro.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int alerts;
// "Overwrite" when asked (the second button), else "Ok".
int agree(const char *, const char *, const char *, const char *, const char *b2, int, int) {
    alerts++;
    return b2 ? 2 : 1;
}

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : NULL)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    if (d) closedir(d);
    return names;
}

// Writing past `limit` bytes of any file fails with EFBIG while it lives.
struct FileSizeLimit {
    struct rlimit saved;
    void (*old_handler)(int);
    explicit FileSizeLimit(rlim_t limit) {
        old_handler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit r = saved;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }
};

TEST(ScreenShotOnAFullDisk, ReportsTheFailureAndKeepsTheOldFileWhole) {
    allegro_test_env();
    screen_shot_alert = agree;
    BITMAP *picture = create_bitmap_ex(8, 64, 40);
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++)
            picture->line[y][x] = (unsigned char)(x * 7 + y * 13);
    RGB pal[256];
    for (int i = 0; i < 256; i++)
        pal[i] = RGB{(unsigned char)(i / 4), 9, (unsigned char)(63 - i / 4), 0};
    const std::string old(1000, 'A');

    char tmpl[] = "/tmp/kindrel-disk-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // A file of two links is written in place, the others through a
    // temporary file: the old picture must stay whole either way.
    for (bool joined : {false, true})
        for (const char *name : {"old.pcx", "old.bmp", "old.tga"}) {
            std::string path = dir + "/" + name, other = dir + "/other";
            std::string label = std::string(name) + (joined ? " of two links" : "");
            FILE *f = fopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            fputs(old.c_str(), f);
            fclose(f);
            if (joined) {
                ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
            }
            alerts = 0;
            bool saved;
            {
                // Every format of this picture is larger than the limit.
                FileSizeLimit limit(1500);
                saved = save_screen_shot(path.c_str(), picture, pal);
            }
            EXPECT_FALSE(saved) << label;
            EXPECT_EQ(alerts, 2) << label << ": the overwrite question, then \"Could not save\"";
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0) << label;
            EXPECT_EQ(st.st_size, (off_t)old.size()) << label << ": the old file is replaced";
            EXPECT_EQ(st.st_nlink, joined ? 2u : 1u) << label;
            EXPECT_EQ(names_in(dir).size(), joined ? 2u : 1u)
                << label << ": a temporary file is left";
            unlink(path.c_str());
            unlink(other.c_str());
        }
    rmdir(dir.c_str());
    destroy_bitmap(picture);
}

} // namespace
