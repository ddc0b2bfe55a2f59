// Loaded into the real program by the interrupted-save test: the first large write
// to a regular file (whose name ends in KINDREL_SLOW_WRITE_NAME, when that is
// set) puts half its bytes down, leaves a mark (the file that
// KINDREL_SLOW_WRITE_MARK names) and takes a second, so that a signal or a
// lost display can come in the middle of a screen shot being written.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static bool named(int fd) {
    const char *name = getenv("KINDREL_SLOW_WRITE_NAME");
    if (!name) return true;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = 0;
    size_t len = strlen(name);
    return (size_t)n >= len && strcmp(path + n - len, name) == 0;
}

extern "C" ssize_t write(int fd, const void *buf, size_t count) {
    static bool slowed = false;
    struct stat st;
    const char *mark = getenv("KINDREL_SLOW_WRITE_MARK");
    if (!slowed && mark && count >= 4096 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        named(fd)) {
        slowed = true;
        ssize_t done = syscall(SYS_write, fd, buf, count / 2);
        close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        struct timespec second = {1, 0};
        while (nanosleep(&second, &second) != 0) {
        }
        return done;
    }
    return syscall(SYS_write, fd, buf, count);
}
