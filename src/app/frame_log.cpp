// The frame log for the pacing benchmark. The file is made new: an existing
// one is never replaced, as the name may be anybody's.
#include "frame_log.h"
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static FILE *the_frame_log = NULL;

void open_frame_log() {
    const char *path = getenv("KINDREL_FRAME_LOG");
    if (!path || !*path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) the_frame_log = fdopen(fd, "w");
    if (the_frame_log) return;
    if (errno == EEXIST)
        fprintf(stderr, "kindrel: KINDREL_FRAME_LOG names '%s', which exists; it is not replaced\n",
                path);
    else
        fprintf(stderr, "kindrel: cannot make the frame log '%s': %s\n", path, strerror(errno));
    exit(1);
}

void log_frame() {
    FILE *log = the_frame_log;
    if (!log) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    fprintf(log, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
}

void flush_frame_log() {
    if (the_frame_log) fflush(the_frame_log);
}
