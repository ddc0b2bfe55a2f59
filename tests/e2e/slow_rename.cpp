// Loaded into the real program by the save-on-every-disk test: the first
// rename of one of the program's temporary files leaves a mark (the file that
// KINDREL_SLOW_RENAME_MARK names) and takes a second before it is done, so
// that a quit can come while a copy replaces the old file.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

extern "C" int rename(const char *from, const char *to) {
    static bool slowed = false;
    const char *mark = getenv("KINDREL_SLOW_RENAME_MARK");
    const char *base = strrchr(from, '/');
    if (!slowed && mark && strncmp(base ? base + 1 : from, ".kindrel-", 9) == 0) {
        slowed = true;
        close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        struct timespec second = {1, 0};
        while (nanosleep(&second, &second) != 0) {
        }
    }
    return syscall(SYS_rename, from, to);
}
