// The one door to the library's private parts: the files of src/platform
// that must reach past its public calls include this header and nothing else
// of the kind. Each symbol used is listed with why.
#ifndef KINDREL_I_PRIVATE_H
#define KINDREL_I_PRIVATE_H

#include <allegro.h>

// active_dialog: the dialog being run, walked by the file selector's
// name-field hook to find the selector's edit row (i_name_field.cpp).

#endif
