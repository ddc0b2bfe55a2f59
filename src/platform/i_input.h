// X input without polling: a thread of ours sleeps on the X connection and
// hands each event to the library as it comes, and whoever waits for input
// sleeps until it has.
#ifndef KINDREL_I_INPUT_H
#define KINDREL_I_INPUT_H

// For the one thread that runs the dialogs: sleeps until input has reached
// the library (a key, the pointer, an event of the window) since it last
// returned, or ms milliseconds (-1: only a long safety bound). Input that
// has arrived already is handed over at once; 0 never sleeps. By the
// dialogs at rest and the title's rest.
void i_wait_input(int ms);

// After install_allegro: X input read by a thread that sleeps until an event
// comes, in place of the library's thread that wakes every millisecond.
// By i_install_library.
void i_input_start();

// With the X lock held, after an Xlib call that may have read events into
// Xlib's queue: the input thread, asleep on the connection, is woken for them.
// By the window's code after its Xlib calls.
void i_input_queued();

#endif
