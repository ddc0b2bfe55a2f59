// The program ended at once when the X display or the window goes
// (i_display_lost.cpp).
#ifndef KINDREL_I_DISPLAY_LOST_H
#define KINDREL_I_DISPLAY_LOST_H

// Ends the program at once when the X display or the window goes: the X
// server ending, or the window destroyed by another client. After the
// library has started; by start_allegro.
void i_watch_display();

// Stops that watch, for a shutdown of the library outside the exit handlers,
// which destroys the window itself. By the data files' fatal exit.
void i_stop_watching_display();

#endif
