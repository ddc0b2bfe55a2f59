// What a frame's two wake-ups cost on this machine, whatever the program
// does between them: the CPU that one thread spends in a sleep to the next
// deadline of a 59.94 Hz clock, and in a write that wakes a reader asleep
// on a socket, as the X server sleeps between frames. Usage: wake_cost [FRAMES]
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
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

int main(int argc, char **argv) {
    int frames = argc > 1 ? atoi(argv[1]) : 300;
    if (frames < 1 || socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 1;
    pthread_t reader;
    if (pthread_create(&reader, NULL, read_writes, NULL) != 0) return 1;
    const long period_ns = 16683333; // 59.94 Hz
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    double sleeping = 0, writing = 0;
    char request[64] = {};
    for (int k = 0; k < frames; k++) {
        next.tv_nsec += period_ns;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec++;
        }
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
