// Writing a screen shot without harm: an existing file is replaced only when
// the user agrees, and only by renaming a finished temporary file over it, so
// a failed save leaves the old file whole. The library codes the picture in
// memory and the writing is done here, as its file writer drops the error of
// its last flush: on a full disk it would report a short file as saved.
#include "actions.h"
#include "i_system.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The library's packfile writing into a growing buffer.
static std::vector<unsigned char> &buffer_of(void *userdata) {
    return *(std::vector<unsigned char> *)userdata;
}
static int mem_fclose(void *) {
    return 0;
}
static int mem_getc(void *) {
    return EOF;
}
static int mem_ungetc(int, void *) {
    return EOF;
}
static long mem_fread(void *, long, void *) {
    return 0;
}
static int mem_putc(int c, void *out) {
    buffer_of(out).push_back((unsigned char)c);
    return c;
}
static long mem_fwrite(const void *p, long n, void *out) {
    const unsigned char *bytes = (const unsigned char *)p;
    buffer_of(out).insert(buffer_of(out).end(), bytes, bytes + n);
    return n;
}
static int mem_fseek(void *, int) {
    return -1;
}
static int mem_feof(void *) {
    return 0;
}
static int mem_ferror(void *) {
    return 0;
}
static const PACKFILE_VTABLE memory_vtable = {mem_fclose, mem_getc, mem_ungetc,
                                              mem_fread,  mem_putc, mem_fwrite,
                                              mem_fseek,  mem_feof, mem_ferror};

// The picture coded in the format that the name's extension gives.
static bool encode(const char *filename, BITMAP *picture, const RGB *pal,
                   std::vector<unsigned char> &out) {
    // clang-format off
    static const struct {
        const char *ext;
        int (*save)(PACKFILE *, BITMAP *, const RGB *);
    } formats[] = {
        // extension  coder
        {".pcx",      save_pcx_pf},
        {".bmp",      save_bmp_pf},
        {".tga",      save_tga_pf},
    };
    // clang-format on
    const char *dot = strrchr(filename, '.');
    if (!dot || strchr(dot, '/')) return false;
    for (const auto &format : formats) {
        if (strcasecmp(dot, format.ext) != 0) continue;
        PACKFILE *f = pack_fopen_vtable(&memory_vtable, &out);
        if (!f) return false;
        int result = format.save(f, picture, pal);
        pack_fclose(f);
        return result == 0 && !out.empty();
    }
    return false;
}

// All of bytes onto the disk, or false.
static bool write_all(int fd, const std::vector<unsigned char> &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return fsync(fd) == 0;
}

static bool write_through_temporary(const char *filename, BITMAP *picture, const RGB *pal) {
    std::vector<unsigned char> bytes;
    if (!encode(filename, picture, pal, bytes)) return false;
    char tmp[4096];
    int suffix = temporary_name(filename, tmp, sizeof tmp);
    if (suffix < 0) return false;
    int fd = mkstemps(tmp, suffix);
    if (fd < 0) return false;
    i_remove_on_signal(tmp);
    fchmod(fd, new_file_mode(filename));
    bool written = write_all(fd, bytes);
    if (close(fd) != 0) written = false;
    bool renamed = written && rename(tmp, filename) == 0;
    if (!renamed) unlink(tmp);
    i_remove_on_signal(NULL);
    return renamed;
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
