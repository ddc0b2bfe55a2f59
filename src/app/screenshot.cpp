// Writing a screen shot without harm: an existing file is replaced only when
// the user agrees, and only by renaming a finished temporary file over it, so
// a failed save leaves the old file whole.
#include "actions.h"
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int (*screen_shot_alert)(const char *, const char *, const char *, const char *, const char *, int,
                         int) = alert;

// "dir/.kindrel-XXXXXX.ext" beside filename, as the extension picks the
// format; the length of ".ext", or -1 when the name does not fit.
static int temporary_name(const char *filename, char *out, size_t size) {
    const char *slash = strrchr(filename, '/');
    const char *dot = strrchr(filename, '.');
    if (dot && slash && dot < slash) dot = NULL;
    const char *ext = dot ? dot : "";
    int dir_len = slash ? (int)(slash - filename + 1) : 0;
    int n = snprintf(out, size, "%.*s.kindrel-XXXXXX%s", dir_len, filename, ext);
    return n > 0 && (size_t)n < size ? (int)strlen(ext) : -1;
}

static mode_t new_file_mode(const char *filename) {
    struct stat st;
    if (stat(filename, &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

static bool write_through_temporary(const char *filename, BITMAP *picture, const RGB *pal) {
    char tmp[4096];
    int suffix = temporary_name(filename, tmp, sizeof tmp);
    if (suffix < 0) return false;
    int fd = mkstemps(tmp, suffix);
    if (fd < 0) return false;
    fchmod(fd, new_file_mode(filename));
    close(fd);
    if (save_bitmap(tmp, picture, pal) != 0 || rename(tmp, filename) != 0) {
        unlink(tmp);
        return false;
    }
    return true;
}

bool save_screen_shot(const char *filename, BITMAP *picture, const RGB *pal) {
    ASSERT(filename && picture && pal);
    struct stat st;
    if (lstat(filename, &st) == 0 && screen_shot_alert("File exists. Overwrite?", filename, NULL,
                                                       "Overwrite", "Cancel", 0, 0) != 1)
        return false;
    if (write_through_temporary(filename, picture, pal)) return true;
    screen_shot_alert("Could not save", filename, NULL, "Ok", NULL, 0, 0);
    return false;
}
