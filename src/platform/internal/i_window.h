// The window that shows the mode's screen scaled at 4:3, for i_video.cpp and
// the dialogs: the library draws a screen of the mode's own size, and this
// file scales it.
#ifndef KINDREL_I_WINDOW_H
#define KINDREL_I_WINDOW_H

#include <allegro.h>

// Before a mode set of cells_w by cells_h: the library's redraws and input
// go through this file, and its window is placed before it shows.
void i_window_hooks(int cells_w, int cells_h);

// After a mode set in the library's window: the window is made resizable,
// full screen or at its window size, and shows the picture scaled.
void i_window_adopt();

// After a mode set in another window (the library's full-screen driver, a
// stand-in of last resort), or a mode set that failed: the library draws and
// reads input itself again.
void i_window_release();

// The window manager has the window iconified: nobody sees it.
bool i_window_iconified();

// Sends what the frame drew to the X server now.
void i_window_flush();

// While held, what the library draws is sent only as one part when it is
// held again or let go: a dialog holds it while it draws and sends it before
// it sleeps. Returns whether it was held. By the dialogs at rest.
bool i_window_hold_drawing(bool held);

// The first w by h cells of an 8-bit buffer, from row top down, looked up in
// the palette in force straight into the image sent to X and sent at once,
// past the library's screen, which keeps what it had; after a palette change
// or a redraw of the library's, every row. False when the window's image
// cannot take it (not adopted, or not 32-bit true colour): then the
// library's screen is to be drawn instead. src is read only in the call.
bool i_window_present(BITMAP *src, int w, int h, int top);

// The desktop's pointer over the window, for the dialogs; none over the fire.
// By the dialogs at rest.
void i_show_pointer(bool shown);

#endif
