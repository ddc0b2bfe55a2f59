// The library's timers driven by a thread of Kindrel's, which a stop ends at
// once (i_timer_thread.cpp).
#ifndef KINDREL_I_TIMER_THREAD_H
#define KINDREL_I_TIMER_THREAD_H

// After install_allegro, before install_timer: install_timer picks our
// driver first. By i_install_library.
void i_use_own_timer();

#endif
