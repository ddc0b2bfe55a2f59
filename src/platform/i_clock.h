// The library's timer as the platform files set it up: for i_video.cpp.
#ifndef KINDREL_I_CLOCK_H
#define KINDREL_I_CLOCK_H

// After install_allegro, before install_timer: the library's timers are
// driven by a thread that a stop ends at once (i_timer_thread.cpp).
void i_use_own_timer();

// Before a mode set: the timer goes when no fade or vsync of the library
// needs it, only a dialog before that left it.
void i_drop_idle_timer();

#endif
