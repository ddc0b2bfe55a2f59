// The one door to the library's private parts: the files of src/platform
// that must reach past its public calls include this header and nothing else
// of the kind. Each symbol used is listed with why.
#ifndef KINDREL_I_PRIVATE_H
#define KINDREL_I_PRIVATE_H

#include <X11/Xlib.h>
#include <allegro.h>
#include <xalleg.h>

// active_dialog: the dialog being run, walked by the file selector's
// name-field hook to find the selector's edit row (i_name_field.cpp).
// _xwin.display, _xwin.keycode_to_scancode, XLOCK, XUNLOCK: the X keys
// behind a scancode, for a letter the library's keyboard cannot pass on
// (i_name_field.cpp).

#endif
