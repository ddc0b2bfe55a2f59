// A hook into the library's file selector, for the name field: letters beyond
// ASCII are kept (in UTF-8), no more bytes are taken than a path may hold, and
// a letter typed that cannot be read is told.
#ifndef KINDREL_I_NAME_FIELD_H
#define KINDREL_I_NAME_FIELD_H

// Around one run of the file selector on path: from the hook until the
// unhook, its name field takes any letter, up to limit - 1 bytes in all.
void i_hook_name_field(char *path, int limit);
void i_unhook_name_field();

// Why path, as the selector last handed it back, may not be the bytes the
// user typed, or NULL: a letter typed that the library could not read,
// given as '^'.
const char *i_name_field_problem(const char *path);

#endif
