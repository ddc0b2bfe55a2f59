// The window that shows the mode's screen scaled at 4:3, for i_video.cpp:
// the library draws a screen of the mode's own size, and this file scales it.
#ifndef KINDREL_I_WINDOW_H
#define KINDREL_I_WINDOW_H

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

// The desktop's pointer over the window, for the dialogs; none over the fire.
// By the dialogs at rest.
void i_show_pointer(bool shown);

#endif
