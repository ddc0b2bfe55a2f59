// How the program ends when it does not end by itself: the quit signals and
// the window's close button, a half-written file taken back, a file being
// rewritten in place waited for, and the end at once from any thread.
#ifndef KINDREL_I_ENDING_H
#define KINDREL_I_ENDING_H

// The window's close button and SIGINT, SIGTERM, SIGHUP and SIGQUIT; after the close
// button, i_quit_requested() is true and Esc is in the keyboard buffer.
void i_install_quit_handlers();
bool i_quit_requested();

// For the video layer, after each mode set: the window's close button asks
// the program to quit, as above.
void i_install_close_button();

// A half-written file that a quit signal or a lost display removes, or
// NULL for none; the path must stay valid until it is taken back.
void i_remove_on_signal(const char *path);

// Around the rewrite of a file in place: until the release, a quit signal
// or a lost display waits, however long the write takes, rather than end
// the program with the file neither old nor new. By one thread at a time.
void i_hold_ending();
void i_release_ending();

// Ends the program from any thread, even inside a signal or X error
// handler, without the exit handlers: the terminal as it was, the
// half-written file removed, a rewrite in place finished, line on standard
// error, status 1.
void i_end_at_once(const char *line);

#endif
