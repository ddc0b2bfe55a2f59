// The library's timers driven by a thread of Kindrel's, asleep until the next
// is due on a condition that a stop ends at once: the library's own thread
// sleeps out its 27 ms before remove_timer returns, and a frame waits for it.
// The library keeps its queue of timers and its retrace count.
#include "i_timer_thread.h"
#include "i_private.h"
#include <pthread.h>
#include <signal.h>
#include <time.h>

static struct {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t stop_asked;
    bool stopping;
    pthread_t thread;
    _DRIVER_INFO *(*library_list)();
} ticker;

static long long now_ns() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static struct timespec at_ns(long long ns) {
    struct timespec t = {(time_t)(ns / 1000000000LL), (long)(ns % 1000000000LL)};
    return t;
}

// Like the library's own, this thread takes no signal: the quit signals go
// to the threads that expect them.
static void *tick(void *) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, NULL);
    long interval = 0x8000; // the library's first wait, as its own thread has it
    long long last = now_ns();
    pthread_mutex_lock(&ticker.lock);
    while (!ticker.stopping) {
        long long wake = last + interval * 1000000000LL / TIMERS_PER_SECOND;
        struct timespec until = at_ns(wake);
        while (!ticker.stopping &&
               pthread_cond_timedwait(&ticker.stop_asked, &ticker.lock, &until) == 0) {
        }
        if (ticker.stopping) break;
        pthread_mutex_unlock(&ticker.lock);
        long long now = now_ns();
        long elapsed = (long)((now - last) * TIMERS_PER_SECOND / 1000000000LL);
        last = now;
        interval = _handle_timer_tick(elapsed);
        if (interval < 1) interval = 1;
        pthread_mutex_lock(&ticker.lock);
    }
    pthread_mutex_unlock(&ticker.lock);
    return NULL;
}

static int start_ticking() {
    pthread_condattr_t monotonic;
    pthread_condattr_init(&monotonic);
    pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
    pthread_cond_init(&ticker.stop_asked, &monotonic);
    pthread_condattr_destroy(&monotonic);
    ticker.stopping = false;
    if (pthread_create(&ticker.thread, NULL, tick, NULL) != 0) return -1;
    pthread_setname_np(ticker.thread, "kindrel-timer");
    return 0;
}

static void stop_ticking() {
    pthread_mutex_lock(&ticker.lock);
    ticker.stopping = true;
    pthread_cond_broadcast(&ticker.stop_asked);
    pthread_mutex_unlock(&ticker.lock);
    pthread_join(ticker.thread, NULL);
    pthread_cond_destroy(&ticker.stop_asked);
}

// The library's rest: sleeps, or calls the callback until the time is up.
static void rest_for(unsigned int ms, void (*callback)()) {
    long long until = now_ns() + ms * 1000000LL;
    if (callback) {
        while (now_ns() < until)
            callback();
        return;
    }
    struct timespec t = at_ns(until);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
    }
}

enum { KINDREL_TIMER = AL_ID('K', 'N', 'D', 'T') };
static TIMER_DRIVER kindrel_timer = {KINDREL_TIMER,
                                     "Kindrel timer",
                                     "Kindrel timer",
                                     "Kindrel timer",
                                     start_ticking,
                                     stop_ticking,
                                     NULL,
                                     NULL,
                                     NULL,
                                     NULL,
                                     NULL,
                                     NULL,
                                     rest_for};

// Kindrel's driver first, then the library's own as they were.
static _DRIVER_INFO *timer_drivers() {
    static _DRIVER_INFO list[8];
    list[0] = {KINDREL_TIMER, &kindrel_timer, TRUE};
    _DRIVER_INFO *theirs = ticker.library_list ? ticker.library_list() : _timer_driver_list;
    int n = 1;
    for (int i = 0; theirs && theirs[i].driver && n < 7; i++)
        list[n++] = theirs[i];
    list[n] = {0, NULL, 0};
    return list;
}

void i_use_own_timer() {
    if (!system_driver || system_driver->timer_drivers == timer_drivers) return;
    ticker.library_list = system_driver->timer_drivers;
    system_driver->timer_drivers = timer_drivers;
}
