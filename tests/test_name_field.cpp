// Names that the file selector's list would hand back respelled: it reads each
// name of the folder as UTF-8 and writes it back, so a byte it cannot read
// becomes '^' and an overlong form its plain letter. Such a spelling must be
// refused; a name that is its own file's, or no file's at all, must not be.
#include "allegro_env.h"
#include "i_name_field.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(NameField, RefusesOnlyASpellingThatTheListGivesAnotherFile) {
    allegro_test_env();
    char tmpl[] = "/tmp/kindrel-names-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const char *on_disk[] = {"x\xc1\x81y.pcx", "caf\xe9.pcx", "\xc3\xa9t\xc3\xa9.pcx", "a^b.pcx"};
    for (const char *name : on_disk)
        fclose(fopen((dir + "/" + name).c_str(), "wb"));
    const char *NOT_UTF8 = "the picked name is not UTF-8";
    // clang-format off
    const struct {
        const char *name;
        const char *why;
    } cases[] = {
        // as handed back               why refused
        {"xAy.pcx",                     NOT_UTF8}, // the overlong name, shown plain
        {"caf^.pcx",                    NOT_UTF8}, // the Latin-1 name, shown with '^'
        {"x\xc1\x81y.pcx",              NULL},     // the overlong name's own bytes
        {"\xc3\xa9t\xc3\xa9.pcx",       NULL},     // UTF-8 shown as it is
        {"a^b.pcx",                     NULL},     // a '^' of its own
        {"new^.pcx",                    NULL},     // no file shows so
        {"new.pcx",                     NULL},
    };
    // clang-format on
    for (const auto &c : cases) {
        const char *why = i_name_field_problem((dir + "/" + c.name).c_str());
        EXPECT_STREQ(why, c.why) << c.name;
    }
    for (const char *name : on_disk)
        remove((dir + "/" + name).c_str());
    remove(dir.c_str());
}

// The folders of a path handed back, put back into their bytes on the disk:
// a respelt folder that is not there stands for the one folder shown so; one
// that two folders are shown as (caf^ beside caf\xe9) cannot be told.
TEST(NameField, FoldersShownRespeltAreTheOnesOnTheDisk) {
    allegro_test_env();
    ScratchFolder dir;
    for (const char *folder : {"caf\xe9", "both", "both/caf^", "both/caf\xe9", "x\xc1\x81y"})
        ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0) << folder;
    const char *NOT_UTF8 = "the folder's name is not UTF-8";
    // clang-format off
    const struct {
        const char *handed; // below the scratch folder
        const char *meant;
        const char *why;
    } cases[] = {
        // as handed back          as on the disk              why refused
        {"caf^/ok.pcx",            "caf\xe9/ok.pcx",           NULL},
        {"xAy/ok.pcx",             "x\xc1\x81y/ok.pcx",         NULL},     // overlong, shown plain
        {"caf\xe9/ok.pcx",         "caf\xe9/ok.pcx",           NULL},     // its own bytes
        {"both/caf^/ok.pcx",       "both/caf^/ok.pcx",         NOT_UTF8}, // stands for two
        {"gone^/ok.pcx",           "gone^/ok.pcx",             NULL},     // no folder shows so
        {"both/ok.pcx",            "both/ok.pcx",              NULL},
        {"caf^",                   "caf^",                     NULL},     // the name is not a folder
    };
    // clang-format on
    for (const auto &c : cases) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", dir.path.c_str(), c.handed);
        EXPECT_STREQ(i_name_field_folders(path, sizeof path), c.why) << c.handed;
        EXPECT_EQ(std::string(path), dir.file(c.meant)) << c.handed;
    }
    char relative[64] = "caf^/ok.pcx", here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here) && chdir(dir.path.c_str()) == 0);
    EXPECT_STREQ(i_name_field_folders(relative, sizeof relative), NULL);
    EXPECT_STREQ(relative, "caf\xe9/ok.pcx");
    ASSERT_EQ(chdir(here), 0);
}

} // namespace
