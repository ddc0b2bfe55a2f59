// The text console before the library starts: the standard streams made
// safe, and the usage screen's clear, print and key, with the terminal left
// alone when it is not the program's to use.
#ifndef KINDREL_I_CONSOLE_H
#define KINDREL_I_CONSOLE_H

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, before
// anything else opens a file: else the X connection would take one, and
// messages and key reads would go into it. No write to them stops the
// program, even from the background under "stty tostop". By main, first of
// all.
void i_open_standard_streams();

// The text console, before the library starts. By the usage screen.
void i_console_clear();
void i_console_print(const char *text);
void i_console_getkey(); // one key, no echo; returns at end of input

// The terminal's modes as they were before a key read set its raw ones, if
// one is under way. Safe in a signal handler. By the program's ending.
void i_console_restore();

#endif
