// What Kindrel needs of the machine that the desktop lacks: the VGA-era
// graphics modes by driver id, their vertical retrace, and a text console
// before the library starts. Only the files behind this header know X11.
#ifndef KINDREL_I_SYSTEM_H
#define KINDREL_I_SYSTEM_H

struct BITMAP;

// Why no graphics can be shown here (no display to open), or NULL.
const char *i_display_problem();

// Starts the library (install_allegro with the C library's errno and
// atexit), with X input read as it comes rather than polled. 0 on success.
int i_install_library();

// For the one thread that runs the dialogs: sleeps until input has reached
// the library (a key, the pointer, an event of the window) since it last
// returned, or ms milliseconds (-1: only a long safety bound). Input that
// has arrived already is handed over at once; 0 never sleeps.
void i_wait_input(int ms);

// The desktop's pointer over the window, for the dialogs; none over the fire.
void i_show_pointer(bool shown);

// Sets a 256-colour mode for one of the driver ids GFX_VGA, GFX_MODEX or
// GFX_VESA1 (or any other id), with a stand-in where the id refuses: the
// screen of the mode's size shown scaled at 4:3, full screen or in a window
// (Alt+Enter). 0 on success, as set_gfx_mode.
int i_set_gfx_mode(int driver, int w, int h);

// Blits the top-left w by h of an 8-bit bitmap to the screen at (0, 0), as
// blit would, and sends it to the display at once. The caller vouches that
// the rows above `from` are the same as in the last frame presented; they
// are drawn only on a screen that has not shown that frame (after a mode set).
// Anything else that draws on the screen must be followed by a mode set.
void i_present(BITMAP *src, int w, int h, int from);

// The screen saver held off (true) while the fire moves, or let be again;
// cheap when the wish has not changed. Let be at exit.
void i_hold_screen_saver(bool held);

// Starts the library's timer (installing it when it is not) at the refresh
// of the current mode, so that its own vsync, rest and fades keep the pace;
// i_stop_timer removes it again, thread and all, while nothing needs it.
void i_start_timer();
void i_stop_timer();

// The refresh of the VGA timing that a w by h mode stands in for: 70.086 Hz
// for the 400-line modes, 59.94 Hz for the 480-line ones. Set with the mode.
void i_set_refresh(int w, int h);

// Waits for the next vertical retrace of the display in the current mode.
void i_vsync();

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, before
// anything else opens a file: else the X connection would take one, and
// messages and key reads would go into it.
void i_open_standard_streams();

// The text console, before the library starts.
void i_console_clear();
void i_console_print(const char *text);
void i_console_getkey(); // one key, no echo; returns at end of input

// The window's close button and SIGINT, SIGTERM, SIGHUP and SIGQUIT; after the close
// button, i_quit_requested() is true and Esc is in the keyboard buffer.
void i_install_quit_handlers();
bool i_quit_requested();

// A half-written file that a quit signal or a lost display removes, or
// NULL for none; the path must stay valid until it is taken back.
void i_remove_on_signal(const char *path);

// Around the rewrite of a file in place: until the release, a quit signal
// or a lost display waits (5 s at most) rather than end the program with
// the file neither old nor new. By one thread at a time.
void i_hold_ending();
void i_release_ending();

// Ends the program from any thread, even inside a signal or X error
// handler, without the exit handlers: the terminal as it was, the
// half-written file removed, a rewrite in place finished, line on standard
// error, status 1.
void i_end_at_once(const char *line);

// Ends the program at once when the X display or the window goes: the X
// server ending, or the window destroyed by another client. After the
// library has started.
void i_watch_display();

// Stops that watch, for a shutdown of the library outside the exit handlers,
// which destroys the window itself.
void i_stop_watching_display();

#endif
