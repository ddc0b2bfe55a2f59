// The standard streams and the text console before the library starts: the
// usage screen printed and one key read, with the terminal left as it was
// and left alone when it is not the program's to use.
#ifndef KINDREL_I_CONSOLE_H
#define KINDREL_I_CONSOLE_H

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, before
// anything else opens a file: else the X connection would take one, and
// messages and key reads would go into it.
void i_open_standard_streams();

// The text console, before the library starts.
void i_console_clear();
void i_console_print(const char *text);
void i_console_getkey(); // one key, no echo; returns at end of input

// For the program's ending: the terminal's modes as they were before a key
// read changed them, if one is under way. Safe in a signal handler.
void i_console_restore();

#endif
