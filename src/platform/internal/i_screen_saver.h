// The screen saver held off while the fire moves (i_screen_saver.cpp).
#ifndef KINDREL_I_SCREEN_SAVER_H
#define KINDREL_I_SCREEN_SAVER_H

// Held (true) or let be again; cheap when the wish has not changed, and let
// be at exit. By the present (held unless the window is iconified) and the
// dialogs (let be, as nothing moves in them).
void i_hold_screen_saver(bool held);

#endif
