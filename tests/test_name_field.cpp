// Names that the file selector's list would hand back respelled: it reads each
// name of the folder as UTF-8 and writes it back, so a byte it cannot read
// becomes '^' and an overlong form its plain letter. Such a spelling must be
// refused; a name that is its own file's, or no file's at all, must not be.
#include "allegro_env.h"
#include "i_name_field.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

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

} // namespace
