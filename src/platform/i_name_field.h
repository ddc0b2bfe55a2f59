// A hook into the library's file selector, for the name field: letters beyond
// ASCII are kept (in UTF-8), no more bytes are taken than a path may hold, and
// a name that is not the one picked or typed is told.
#ifndef KINDREL_I_NAME_FIELD_H
#define KINDREL_I_NAME_FIELD_H

// Around one run of the file selector on path: from the hook until the
// unhook, its name field takes any letter, up to limit - 1 bytes in all.
void i_hook_name_field(char *path, int limit);
void i_unhook_name_field();

// Why path, as the selector last handed it back, may not be the bytes the
// user picked or typed, or NULL: a name in its folder that the list shows
// under this spelling but is another file, or a letter typed that the
// library could not read, given as '^'.
const char *i_name_field_problem(const char *path);

// The folders of path (of size bytes), as the selector handed it back, put
// back into their names on the disk where it showed them respelled (a
// folder not UTF-8, the one it started in among them): NULL, or why the path
// cannot be told, left as it was.
const char *i_name_field_folders(char *path, int size);

#endif
