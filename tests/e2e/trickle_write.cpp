// Loaded into the real program by the interrupted-save test: from the first large
// write to a regular file on, that file takes 1 KiB per write and 100 ms a
// KiB, as a slow disk would; a mark (the file KINDREL_TRICKLE_MARK names) is
// left when it begins, so that an ending can be sent in the middle.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void *buf, size_t count) {
    static int slowed = -1;
    const char *mark = getenv("KINDREL_TRICKLE_MARK");
    struct stat st;
    if (slowed < 0 && mark && count >= 4096 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        slowed = fd;
        close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    if (fd != slowed) return syscall(SYS_write, fd, buf, count);
    struct timespec tenth = {0, 100000000};
    while (nanosleep(&tenth, &tenth) != 0) {
    }
    return syscall(SYS_write, fd, buf, count < 1024 ? count : 1024);
}
