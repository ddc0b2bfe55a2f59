// The VGA-era graphics modes on the desktop: whether a display is there, the
// library's start, the mode set with its stand-ins and the frame's present.
// What the app asks of the screen.
#ifndef KINDREL_I_VIDEO_H
#define KINDREL_I_VIDEO_H

#include <allegro.h>

// The VESA 1 driver id of the DOS library; the mode set stands in for it.
#ifndef GFX_VESA1
#define GFX_VESA1 AL_ID('V', 'B', 'E', '1')
#endif

// Why no graphics can be shown here (no display to open), or NULL. By main,
// before the usage screen, and by start_allegro when the start fails.
const char *i_display_problem();

// Starts the library (install_allegro with the C library's errno and
// atexit), its text in UTF-8 that keeps a file name's every byte, with X
// input read as it comes rather than polled. 0 on success. By start_allegro.
int i_install_library();

// Sets a 256-colour mode for one of the driver ids GFX_VGA, GFX_MODEX or
// GFX_VESA1 (or any other id), with a stand-in where the id refuses: the
// screen of the mode's size shown scaled at 4:3, full screen or in a window
// (Alt+Enter). 0 on success, as set_gfx_mode. By main (the title), the
// setup dialog and the frame loop.
int i_set_gfx_mode(int driver, int w, int h);

// Blits the top-left w by h of an 8-bit bitmap to the screen at (0, 0), as
// blit would, and sends it to the display at once. The caller vouches that
// the rows above `from` are the same as in the last frame presented; they
// are drawn only on a screen that has not shown that frame (after a mode set).
// Anything else that draws on the screen must be followed by a mode set.
// By the frame loop, once a frame.
void i_present(BITMAP *src, int w, int h, int from);

#endif
