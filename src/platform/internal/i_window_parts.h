// What the window's files share: the window adopted from the library, the
// Render scaling of its picture, its placement with the full-screen protocol,
// and the filter of its events. With the library's X lock held throughout.
#ifndef KINDREL_I_WINDOW_PARTS_H
#define KINDREL_I_WINDOW_PARTS_H

#include "i_fit.h"
#include "i_private.h"

// The window as the library and the window manager have it now.
struct AdoptedWindow {
    bool adopted;         // false while the library sets a mode
    Window window;        // the library's window, that the picture is drawn in
    Window frame;         // the top-level window it sits in, that the user resizes
    int width, height;    // the window's size
    int cells_w, cells_h; // the mode's screen
    IBox box;             // where the picture is in the window
};
extern AdoptedWindow adopted_window;

// i_window_render.cpp: the mode's cells in a pixmap, scaled into the window.
void make_pictures();                          // again when the screen or the window changed
void fit_picture();                            // the box and the scale for the window's size
void show_all();                               // black around the box, the picture inside
void redraw_cells(int x, int y, int w, int h); // the library's redraw hook
void forget_fire();    // before a mode set: the library's screen is what shows again
void forget_drawing(); // before a mode set: what a dialog drew is of the screen before

// i_window.cpp: the size hints, the mode's size the least.
void set_size_hints(Display *d, Window w, int min_w, int min_h, int gravity);

// i_window_calls.cpp: the library's map, unmap, resize and hints of its window
// taken while it sets a mode, so that the window is placed before its first
// map and stays mapped through the mode sets after it.
void window_calls_taken(bool taken, int cells_w, int cells_h);
void window_unmap(); // really, for the library's full-screen driver

// i_window_place.cpp: full screen or the window's place, as chosen.
void place_before_map(Display *d, int cells_w, int cells_h); // inside the library's mode set
void remember_place();                                       // where the user has the window now
void place_window(); // the window as chosen, full screen or at its place
void toggle_full_screen();
void refit_to_monitors(); // after the screen or its monitors changed
void forget_windowed();   // before a mode set, which gives the window the mode's size
void check_window_manager();
bool window_manager_present();

// i_window_events.cpp: the window's events before the library sees them.
void forget_iconified(); // a mode set maps the window anew
void enter_pointer();    // an entry at the pointer's place, after a new mode or fit
void handle_input();     // the library's input hook

// i_window_props.cpp: what the window manager reads of the window.
void set_window_properties(Display *d, Window frame); // names, process, protocols
void set_bypass_compositor(bool full_screen);
void set_state_before_map(Display *d, Window frame, bool full_screen, bool own);
void set_framed(Display *d, Window frame, bool framed); // the window manager's frame, or none
bool answer_ping(XEvent *e);                            // true for a _NET_WM_PING, answered
enum { NORMAL_LAYER = 4, ABOVE_PANELS_LAYER = 10 };     // the layers of _WIN_LAYER

#endif
