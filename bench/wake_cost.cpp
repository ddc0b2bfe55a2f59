// What a frame's two wake-ups cost on this machine, whatever the program
// does between them: the CPU that one thread spends in a sleep to the next
// deadline of a 59.94 Hz clock, and in a write that wakes a reader asleep
// on a socket, as the X server sleeps between frames. With --intervals, the
// intervals between the wake-ups of a bare loop of sleeps to those deadlines
// over a time, as a frame loop that does nothing else would have them.
// Usage: wake_cost [FRAMES] | wake_cost --intervals SECONDS
#include <algorithm>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static int pair[2];

// The reader, asleep in epoll until a write comes.
static void *read_writes(void *) {
    int poller = epoll_create1(0);
    struct epoll_event e = {};
    e.events = EPOLLIN;
    epoll_ctl(poller, EPOLL_CTL_ADD, pair[1], &e);
    char buffer[256];
    for (;;)
        if (epoll_wait(poller, &e, 1, -1) == 1 && read(pair[1], buffer, sizeof buffer) <= 0)
            return NULL;
}

static double thread_us() {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static const long period_ns = 16683333; // 59.94 Hz

static void advance(struct timespec *t) {
    t->tv_nsec += period_ns;
    if (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        t->tv_sec++;
    }
}

static double now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The p99 and longest interval in ms between wake-ups over the seconds, and
// how many were 32 ms or more (two frames missed).
static int intervals(double seconds) {
    int frames = (int)(seconds * 1e9 / period_ns);
    if (frames < 2) return 1;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    double last = now_ms();
    double *gaps = new double[frames];
    for (int k = 0; k < frames; k++) {
        advance(&next);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
        }
        double t = now_ms();
        gaps[k] = t - last;
        last = t;
    }
    std::sort(gaps, gaps + frames);
    int long_gaps = (int)(gaps + frames - std::lower_bound(gaps, gaps + frames, 32.0));
    printf("intervals %d p99 %.2f max %.2f long %d\n", frames,
           gaps[(int)(0.99 * (frames - 1) + 0.5)], gaps[frames - 1], long_gaps);
    delete[] gaps;
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 3 && !strcmp(argv[1], "--intervals")) return intervals(atof(argv[2]));
    int frames = argc > 1 ? atoi(argv[1]) : 300;
    if (frames < 1 || socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 1;
    pthread_t reader;
    if (pthread_create(&reader, NULL, read_writes, NULL) != 0) return 1;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    double sleeping = 0, writing = 0;
    char request[64] = {};
    for (int k = 0; k < frames; k++) {
        advance(&next);
        double t0 = thread_us();
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) != 0) {
        }
        double t1 = thread_us();
        if (write(pair[0], request, sizeof request) != sizeof request) return 1;
        double t2 = thread_us();
        sleeping += t1 - t0;
        writing += t2 - t1;
    }
    printf("a sleep to the next deadline: %.1f us of CPU; a write that wakes a sleeping reader: "
           "%.1f us (%d frames)\n",
           sleeping / frames, writing / frames, frames);
    return 0;
}
