// What Kindrel needs of the machine that the desktop lacks: the VGA-era
// graphics modes by driver id, a 70 Hz vertical retrace, and a text console
// before the library starts. Only the files behind this header know X11.
#ifndef KINDREL_I_SYSTEM_H
#define KINDREL_I_SYSTEM_H

struct BITMAP;

// Why no graphics can be shown here (no display to open), or NULL.
const char *i_display_problem();

// Starts the library (install_allegro with the C library's errno and
// atexit), its background thread set to wake no more often than it polls
// input. 0 on success.
int i_install_library();

// Sets a 256-colour mode for one of the driver ids GFX_VGA, GFX_MODEX or
// GFX_VESA1 (or any other id), with a stand-in where the id refuses: the
// screen of the mode's size shown scaled at 4:3, full screen or in a window
// (Alt+Enter). 0 on success, as set_gfx_mode.
int i_set_gfx_mode(int driver, int w, int h);

// Blits the top-left w by h of an 8-bit bitmap to the screen at (0, 0), as
// blit would, and sends it to the display at once; rows that match the last
// frame presented are not drawn again.
// Anything else that draws on the screen must be followed by a mode set.
void i_present(BITMAP *src, int w, int h);

// Starts the library's 70 Hz timer, after install_timer, so that its own
// vsync, rest and fades keep the pace of the VGA modes.
void i_start_timer();

// Waits for the next vertical retrace of a 70 Hz display.
void i_vsync();

// The text console, before the library starts.
void i_console_clear();
void i_console_print(const char *text);
void i_console_getkey(); // one key, no echo; returns at end of input

// The window's close button and SIGINT, SIGTERM and SIGHUP; after the close
// button, i_quit_requested() is true and Esc is in the keyboard buffer.
void i_install_quit_handlers();
bool i_quit_requested();

// A half-written file that a quit signal removes, or NULL for none; the
// path must stay valid until it is taken back.
void i_remove_on_signal(const char *path);

#endif
