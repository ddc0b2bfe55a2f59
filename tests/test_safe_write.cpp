// The safe write without a display: a new file made as any program's new file
// (umask, default ACL), a file that appears at a free name or replaces the
// checked one meanwhile left alone, nothing left behind in a folder that lets
// nothing be removed, and a disk that renames nothing over a file.
#include "safe_write.h"
#include "scratch_folder.h"

#include <algorithm>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// The error that rename() gives in place of renaming, while it is not 0: a
// disk that renames nothing over a file, or one that fails.
static int refused_rename = 0;

extern "C" int rename(const char *from, const char *to) {
    if (!refused_rename) return renameat(AT_FDCWD, from, AT_FDCWD, to);
    errno = refused_rename;
    return -1;
}

namespace {

typedef std::vector<unsigned char> Bytes;

const Bytes NEW(5000, 'n');

// The target as the screen shot's checks fill it in.
WriteTarget target(const ScratchFolder &folder, const std::string &name) {
    WriteTarget t;
    t.path = folder.file(name);
    t.folder = folder.path;
    hold_target(t);
    return t;
}

std::string acl_of(const std::string &path) {
    char value[256];
    ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
    return n < 0 ? "" : std::string(value, n);
}

mode_t mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeWrite, ANewFileHasTheModeAndAclOfAnyNewFile) {
    struct Case {
        const char *label;
        mode_t umask;
        const char *default_acl; // for setfacl -d -m, or NULL
    } cases[] = {
        // clang-format off
        // label                     umask  the folder's default ACL
        {"umask 022",                022,   NULL},
        {"umask 077",                077,   NULL},
        {"default ACL, umask 077",   077,   "u:1234:rw,g:2345:rw"},
        // clang-format on
    };
    for (const Case &c : cases) {
        ScratchFolder folder;
        if (c.default_acl) {
            std::string command = "setfacl -d -m " + std::string(c.default_acl) + " " + folder.path;
            ASSERT_EQ(system(command.c_str()), 0) << c.label << ": setfacl (the acl package)";
        }
        mode_t old = umask(c.umask);
        int fd = open(folder.file("touched").c_str(), O_CREAT | O_WRONLY, 0666);
        close(fd);
        int err = write_file_safely(target(folder, "shot.pcx"), NEW);
        umask(old);
        ASSERT_EQ(err, 0) << c.label;
        EXPECT_EQ(folder.read("shot.pcx"), std::string(NEW.begin(), NEW.end())) << c.label;
        EXPECT_EQ(mode_of(folder.file("shot.pcx")), mode_of(folder.file("touched"))) << c.label;
        EXPECT_EQ(acl_of(folder.file("shot.pcx")), acl_of(folder.file("touched"))) << c.label;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"shot.pcx", "touched"})) << c.label;
    }
}

// Checked while the name was free; another program writes a file there
// before the save is done.
TEST(SafeWrite, NeverReplacesAFileThatAppearedAtTheName) {
    ScratchFolder folder;
    WriteTarget t = target(folder, "same.pcx");
    ASSERT_FALSE(t.exists);
    folder.write("same.pcx", "theirs");
    EXPECT_EQ(write_file_safely(t, NEW), WRITE_APPEARED);
    EXPECT_EQ(folder.read("same.pcx"), "theirs");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"same.pcx"}) << "a temporary file is left";
}

// Checked, then replaced before the write (while the user is asked): by a
// link to a file that must not be written, or by another file. Neither the
// rename of one link nor the in-place write of two may touch them.
TEST(SafeWrite, RefusesAFileReplacedAfterTheCheck) {
    for (bool two_links : {false, true})
        for (bool by_link : {true, false}) {
            std::string label = std::string(two_links ? "two links" : "one link") +
                                (by_link ? ", swapped for a link" : ", swapped for a file");
            ScratchFolder folder;
            folder.write("precious.pcx", "precious");
            folder.write("shot.pcx", "old");
            if (two_links) {
                ASSERT_EQ(link(folder.file("shot.pcx").c_str(), folder.file("other").c_str()), 0);
            }
            WriteTarget t = target(folder, "shot.pcx");
            if (by_link) {
                ASSERT_EQ(symlink("precious.pcx", folder.file("planted").c_str()), 0);
            } else {
                folder.write("planted", "swapped in");
            }
            ASSERT_EQ(rename(folder.file("planted").c_str(), folder.file("shot.pcx").c_str()), 0);
            EXPECT_EQ(write_file_safely(t, NEW), WRITE_SWAPPED) << label;
            EXPECT_EQ(folder.read("precious.pcx"), "precious") << label;
            EXPECT_EQ(folder.read("shot.pcx"), by_link ? "precious" : "swapped in") << label;
            EXPECT_EQ(folder.names().size(), two_links ? 3u : 2u) << label << ": a file is left";
        }
}

// The checked file removed, or something else made at its name, while the
// user is asked. A file made right after a removal may get the removed one's
// inode number (ext4 gives it), which the held file keeps from happening.
TEST(SafeWrite, TellsARemovedFileFromAReplacedOne) {
    // clang-format off
    const struct {
        const char *change;
        const char *then;  // shell commands run in the folder
        int result;
        const char *left;  // test(1) of what is at the name afterwards
    } cases[] = {
        // change            commands                           result          left
        {"removed",          "rm shot.pcx",                     WRITE_REMOVED,  "! -e shot.pcx"},
        {"made anew",        "rm shot.pcx; printf x >shot.pcx", WRITE_SWAPPED,  "-s shot.pcx"},
        {"made a folder",    "rm shot.pcx; mkdir shot.pcx",     WRITE_SWAPPED,  "-d shot.pcx"},
        {"made a FIFO",      "rm shot.pcx; mkfifo shot.pcx",    WRITE_SWAPPED,  "-p shot.pcx"},
    };
    // clang-format on
    for (const auto &c : cases)
        for (bool two_links : {false, true}) {
            std::string label = std::string(c.change) + (two_links ? ", two links" : ", one link");
            ScratchFolder folder;
            folder.write("shot.pcx", "old");
            if (two_links) {
                ASSERT_EQ(link(folder.file("shot.pcx").c_str(), folder.file("other").c_str()), 0);
            }
            WriteTarget t = target(folder, "shot.pcx");
            std::string in = "cd " + folder.path + " && ";
            ASSERT_EQ(system((in + c.then).c_str()), 0) << label;
            EXPECT_EQ(write_file_safely(t, NEW), c.result) << label;
            EXPECT_EQ(system((in + "test " + c.left).c_str()), 0) << label;
            EXPECT_EQ(folder.names().size(), (c.left[0] == '!' ? 0u : 1u) + two_links)
                << label << ": a file is left";
        }
}

// Whatever is made in an append-only folder stays: an existing file is
// written in place and a new one made without a named temporary file.
TEST(SafeWrite, AnAppendOnlyFolderKeepsNoTemporaryFile) {
    ScratchFolder folder;
    folder.write("old.pcx", "old");
    if (system(("chattr +a " + folder.path + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "chattr +a refused here (needs root and a disk with the flag)";
    struct stat before;
    ASSERT_EQ(stat(folder.file("old.pcx").c_str(), &before), 0);
    int over = write_file_safely(target(folder, "old.pcx"), NEW);
    int made = write_file_safely(target(folder, "new.pcx"), NEW);
    struct stat after;
    ASSERT_EQ(stat(folder.file("old.pcx").c_str(), &after), 0);
    std::vector<std::string> names = folder.names();
    ASSERT_EQ(system(("chattr -a " + folder.path).c_str()), 0);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not written in place";
    EXPECT_EQ(folder.read("old.pcx"), std::string(NEW.begin(), NEW.end()));
    EXPECT_EQ(folder.read("new.pcx"), std::string(NEW.begin(), NEW.end()));
    EXPECT_EQ(names, (std::vector<std::string>{"new.pcx", "old.pcx"}));
}

// The copy's rename over the old file refused: where the disk says it never
// replaces a file (FAT through FUSE: EEXIST), the copy goes and the old file
// is written in place; a real fault is told, with the old file as it was.
TEST(SafeWrite, ADiskThatCannotReplaceIsWrittenInPlace) {
    // clang-format off
    const struct {
        int refused;  // what the rename fails with
        int result;
        bool rewritten;
    } cases[] = {
        // refused     result   old file rewritten in place
        {EEXIST,       0,       true},
        {ENOSYS,       0,       true},
        {EOPNOTSUPP,   0,       true},
        {EIO,          EIO,     false},
        {ENOSPC,       ENOSPC,  false},
    };
    // clang-format on
    for (const auto &c : cases) {
        std::string label = strerror(c.refused);
        ScratchFolder folder;
        folder.write("old.pcx", std::string(NEW.size() * 2, 'o')); // longer than the new
        struct stat before, after;
        ASSERT_EQ(stat(folder.file("old.pcx").c_str(), &before), 0);
        WriteTarget t = target(folder, "old.pcx");
        refused_rename = c.refused;
        int err = write_file_safely(t, NEW);
        refused_rename = 0;
        EXPECT_EQ(err, c.result) << label;
        ASSERT_EQ(stat(folder.file("old.pcx").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << label;
        std::string now = folder.read("old.pcx"), old(NEW.size() * 2, 'o');
        EXPECT_TRUE(now == (c.rewritten ? std::string(NEW.begin(), NEW.end()) : old))
            << label << ": " << now.size() << " bytes, " << (now == old ? "the old" : "others");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"old.pcx"})
            << label << ": a copy is left";
    }
}

} // namespace
