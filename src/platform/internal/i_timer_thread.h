// The library's timers driven by a thread of Kindrel's, made once and parked
// between uses, which a stop parks at once (i_timer_thread.cpp).
#ifndef KINDREL_I_TIMER_THREAD_H
#define KINDREL_I_TIMER_THREAD_H

// After install_allegro, before install_timer: install_timer picks our
// driver first. By i_install_library.
void i_use_own_timer();

// The timer's thread asleep, the library's timer still installed, while a
// dialog waits with no timer in use; i_resume_timer sets it going again
// (nothing when the timer is not installed or runs). By the dialogs at rest.
void i_pause_timer();
void i_resume_timer();

#endif
