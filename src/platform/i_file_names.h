// File names in the library's text as their very bytes: its UTF-8 reads a
// byte it cannot read as '^' and writes that back, so the file selector
// would list a name that is not UTF-8 as another name, and work in a folder
// of that other name. Such a byte is kept as a letter of its own instead,
// shown as its hex value in a dark box.
#ifndef KINDREL_I_FILE_NAMES_H
#define KINDREL_I_FILE_NAMES_H

// The library's text format, UTF-8 that keeps every byte: before
// install_allegro, in place of set_uformat(U_UTF8). By i_install_library.
void i_keep_name_bytes();

// The font every dialog writes in, with the letters of those bytes added.
// After install_allegro, once (a second call does nothing); the font is let
// go at exit. By i_install_library.
void i_show_name_bytes();

#endif
