// The one door to the library's private parts, for the platform files only:
// the X11 driver's header (which brings the library's internal one) is
// included here and nowhere else, the build stops unless the library is 4.4,
// and every private symbol and constant the platform files lean on is listed
// below with the reason it is needed.
#ifndef KINDREL_I_PRIVATE_H
#define KINDREL_I_PRIVATE_H

// The platform target alone defines this: the fence holds in the build, not
// only in review.
#ifndef KINDREL_PLATFORM_BUILD
#error "i_private.h is the platform layer's own: only files in src/platform may include it"
#endif

#include <allegro.h>

// The platform files reach into the private X11 window, timer queue and
// dialog state as 4.4 lays them out: another version would build and then
// misbehave, so it does not build.
#if !defined(ALLEGRO_VERSION) || ALLEGRO_VERSION != 4 || ALLEGRO_SUB_VERSION != 4
#error "Kindrel needs Allegro 4.4.x: its platform layer uses 4.4's private structures"
#endif

#include <xalleg.h>

// What the platform files use of it, and why:
//
// The X11 driver (xalleg.h)
//   _xwin                     the library's X connection and windows: the scaling draws its
//                             image, the fire is looked up into that image, the icon and the
//                             display watch find its windows, the input thread sleeps on its
//                             connection, the screen saver's helper names its display and
//                             top-level window to the desktop.
//   XLOCK, XUNLOCK            the library's X lock, held around every Xlib call on _xwin.
//   _xwin.keycode_to_scancode the X keys behind a key's scancode, for a letter beyond U+FFFF
//                             that the library's keyboard passes on to the name field as '^'.
//   _xwin_handle_input        the library's X event reader, run by our input thread.
//   _xwin_private_handle_input  the same with the lock already held, from our input hook.
//   _xwin_input_handler       the hooks through which the library reads input, redraws
//   _xwin_window_redrawer     the window and sets its defaults: ours in their place scale
//   _xwin_window_defaultor    the picture, map the pointer and set the icon.
//   XWIN_EVENT_BATCH          how many queued events _xwin_private_handle_input takes a call.
//   _xwin.shminfo,            the shared memory of the library's image, marked for removal
//   _xwin.use_shm             once the X server has it, so that a killed program leaves none
//                             behind (i_shared_image.cpp).
//   _xwin.wm_window,          the library's top-level window and the full-screen driver's:
//   _xwin.fs_window           its map, unmap, resize and hints of the first are taken in its
//                             mode sets (i_window_calls.cpp defines XMapWindow, XUnmapWindow,
//                             XResizeWindow and XSetWMNormalHints ahead of libX11's), so that
//                             the window is placed before it shows and stays mapped.
//
// The library's internals (allegro/internal/aintern.h)
//   _unix_bg_man              the background thread's manager: its interrupts disabled, the
//                             thread sleeps instead of polling X every millisecond.
//   _add_exit_func            our input thread stopped first of the library's exit steps.
//   _mouse_x, _mouse_y,       the pointer set in mode cells rather than window pixels.
//   _handle_mouse_input
//   _timer_queue, MAX_TIMERS  the timer table, where the dialog manager's 20 ms click clock
//                             is found, and whether any timer is still in use.
//   _handle_timer_tick        the library's timer queue and retrace count moved on by our
//                             timer thread, which a stop ends at once (i_timer_thread.cpp).
//   _unix_get_executable_name the library's look-up of the program's path, defined again by
//                             us: without /proc the library's runs "ps", which prints a
//                             plea to mount it (i_program_path.cpp).
//
// Public in allegro.h, but the library's own state: named only by the platform files
//   timer_driver              its rest swapped for a wait for input in the dialogs, and
//                             whether the timer runs at all.
//   gfx_capabilities          GFX_HW_CURSOR set, so the library draws no pointer of its own
//                             over the desktop's.
//   active_dialog             the file selector's rows, for its name field.
//   _current_palette          the palette in force, which the fire's table of X pixels follows.
//   _rgb_scale_6              the library's 6-to-8-bit scale, so that the fire's pixels are
//                             those its own conversion makes.
//   system_driver->timer_drivers  the list install_timer picks from: our timer driver
//                             first, the library's after it.
//   _timer_driver_list,       the library's own timer drivers, in their list form, put
//   _DRIVER_INFO              after ours where the system driver lists none.

// The X11 driver's reader takes at most this many queued events a call, a
// number no header gives; the input hook feeds it exactly so many.
enum { XWIN_EVENT_BATCH = 50 };

#endif
