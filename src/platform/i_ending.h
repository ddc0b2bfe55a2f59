// How the program ends: the quit signals and the window's close button, a
// half-written file removed or a rewrite finished first, and the end at once
// when the X display or the window goes.
#ifndef KINDREL_I_ENDING_H
#define KINDREL_I_ENDING_H

// The window's close button and SIGINT, SIGTERM, SIGHUP and SIGQUIT; after the close
// button, i_quit_requested() is true and Esc is in the keyboard buffer.
// By main before anything else, and by start_allegro again after the library's own.
void i_install_quit_handlers();
// By the frame loop, the title and the dialogs, which then end.
bool i_quit_requested();

// The window's close button made to ask the program to quit, as above. By
// the mode set, after each mode.
void i_install_close_button();

// A half-written file that a quit signal or a lost display removes, or
// NULL for none; the path must stay valid until it is taken back. By the
// screen shot's safe write.
void i_remove_on_signal(const char *path);

// Around the rewrite of a file in place: until the release, a quit signal
// or a lost display waits, however long the write takes, rather than end the
// program with the file neither old nor new. By one thread at a time: the
// screen shot's safe write, for a write in place and for a file made, renamed
// or removed together with its place on the list above.
void i_hold_ending();
void i_release_ending();

// Ends the program from any thread, even inside a signal or X error
// handler, without the exit handlers: the terminal as it was, the
// half-written file removed, a rewrite in place finished, line on standard
// error, status 1. By the display watch and the quit signals.
void i_end_at_once(const char *line);

#endif
