// A hook into the library's file selector, for the name field: letters beyond
// ASCII are kept (in UTF-8) and no more bytes are taken than a path may hold.
#ifndef KINDREL_I_NAME_FIELD_H
#define KINDREL_I_NAME_FIELD_H

// Around one run of the file selector on path: from the hook until the
// unhook, its name field takes any letter, up to limit - 1 bytes in all.
void i_hook_name_field(char *path, int limit);
void i_unhook_name_field();

#endif
