// The clocks of the VGA modes, which the desktop does not report: the library
// timer at the mode's refresh while fades and dialogs need it, the vertical
// retrace for the frame loop, and a monotonic millisecond clock.
#ifndef KINDREL_I_CLOCK_H
#define KINDREL_I_CLOCK_H

// Starts the library's timer (installing it when it is not) at the refresh
// of the current mode, so that its own vsync, rest and fades keep the pace;
// i_stop_timer removes it again while nothing needs it, its thread parked.
// By start_allegro, main around the title's fades, the setup dialog around
// its fades and the frame loop once a frame.
void i_start_timer();
void i_stop_timer();

// The refresh of the VGA timing that a w by h mode stands in for: 70.086 Hz
// for the 400-line modes, 59.94 Hz for the 480-line ones. By the mode set.
void i_set_refresh(int w, int h);

// Waits for the next vertical retrace of the display in the current mode.
// By the frame loop.
void i_vsync();

// Milliseconds on the monotonic clock, from an arbitrary start. By the
// title's rest and the dialogs at rest.
long long i_now_ms();

// Platform only. The timer removed when no fade or vsync of the library
// needs it and only a dialog before left it. By the mode set.
void i_drop_idle_timer();

#endif
