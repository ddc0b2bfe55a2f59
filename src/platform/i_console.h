// The text console before the library starts: the standard streams made
// safe, and the usage screen's clear, print and key.
#ifndef KINDREL_I_CONSOLE_H
#define KINDREL_I_CONSOLE_H

// Opens /dev/null on whichever of descriptors 0 to 2 is closed, before
// anything else opens a file: else the X connection would take one, and
// messages and key reads would go into it. By main, first of all.
void i_open_standard_streams();

// The text console, before the library starts. By the usage screen.
void i_console_clear();
void i_console_print(const char *text);
void i_console_getkey(); // one key, no echo; returns at end of input

#endif
