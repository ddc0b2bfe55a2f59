// The library's timers driven by a thread of Kindrel's, made once and then
// parked between uses: install_timer and remove_timer only wake it and put it
// to sleep, so the dialogs, which drop the timer while they wait, start no
// thread. A stop returns once no tick can run, at once when it is parked.
// The library keeps its queue of timers and its retrace count.
#include "i_timer_thread.h"
#include "i_private.h"
#include <pthread.h>
#include <signal.h>
#include <time.h>

static struct {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed; // running or parked changed
    bool made;              // the thread exists
    bool running;           // it is to tick
    bool parked;            // it sleeps until running again, no tick under way
    long long started_ns;   // when it was last set running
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

// With the lock held: asleep until set running, then the time it was.
static long long park() {
    ticker.parked = true;
    pthread_cond_broadcast(&ticker.changed);
    while (!ticker.running)
        pthread_cond_wait(&ticker.changed, &ticker.lock);
    ticker.parked = false;
    return ticker.started_ns;
}

// Like the library's own, this thread takes no signal: the quit signals go
// to the threads that expect them.
static void *tick(void *) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, NULL);
    pthread_mutex_lock(&ticker.lock);
    long interval = 0;
    long long last = 0;
    for (;;) {
        if (!ticker.running || interval == 0) {
            last = park();
            interval = 0x8000; // the library's first wait, as its own thread has it
        }
        struct timespec until = at_ns(last + interval * 1000000000LL / TIMERS_PER_SECOND);
        while (ticker.running &&
               pthread_cond_timedwait(&ticker.changed, &ticker.lock, &until) == 0) {
        }
        if (!ticker.running) continue;
        pthread_mutex_unlock(&ticker.lock);
        long long now = now_ns();
        long elapsed = (long)((now - last) * TIMERS_PER_SECOND / 1000000000LL);
        last = now;
        interval = _handle_timer_tick(elapsed);
        if (interval < 1) interval = 1;
        pthread_mutex_lock(&ticker.lock);
    }
    return NULL;
}

static int start_ticking() {
    pthread_mutex_lock(&ticker.lock);
    int result = 0;
    if (!ticker.made) {
        pthread_condattr_t monotonic;
        pthread_condattr_init(&monotonic);
        pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
        pthread_cond_init(&ticker.changed, &monotonic);
        pthread_condattr_destroy(&monotonic);
        ticker.made = pthread_create(&ticker.thread, NULL, tick, NULL) == 0;
        if (ticker.made) pthread_setname_np(ticker.thread, "kindrel-timer");
        result = ticker.made ? 0 : -1;
    }
    if (ticker.made && !ticker.running) {
        ticker.running = true;
        ticker.started_ns = now_ns();
        pthread_cond_broadcast(&ticker.changed);
    }
    pthread_mutex_unlock(&ticker.lock);
    return result;
}

// Returns once the thread is parked: no tick runs after it.
static void stop_ticking() {
    pthread_mutex_lock(&ticker.lock);
    if (ticker.made && ticker.running) { // a parked thread is not woken again
        ticker.running = false;
        pthread_cond_broadcast(&ticker.changed);
    }
    while (ticker.made && !ticker.parked)
        pthread_cond_wait(&ticker.changed, &ticker.lock);
    pthread_mutex_unlock(&ticker.lock);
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

static bool ours_installed() {
    return timer_driver && timer_driver->id == KINDREL_TIMER;
}

void i_pause_timer() {
    if (ours_installed()) stop_ticking();
}

void i_resume_timer() {
    if (ours_installed()) start_ticking();
}

void i_use_own_timer() {
    if (!system_driver || system_driver->timer_drivers == timer_drivers) return;
    ticker.library_list = system_driver->timer_drivers;
    system_driver->timer_drivers = timer_drivers;
}
