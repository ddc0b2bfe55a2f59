// The start-up steps that main runs before the fire: the usage screen on the
// text console and the start of the library with its services.
#ifndef KINDREL_STARTUP_H
#define KINDREL_STARTUP_H

// The usage screen, until a key.
void usage();

// The library with its timer, keyboard, mouse, display watch and quit
// handlers; a library that cannot start ends the program with a message.
void start_allegro();

#endif
