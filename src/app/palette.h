// The raw palette files: 256 entries of red, green and blue, 0 to 63.
#ifndef KINDREL_PALETTE_H
#define KINDREL_PALETTE_H

#include <allegro.h>

// Reads a checked palette file; a file that cannot be used ends the program
// with a message.
void LoadPalette(const char *filename, RGB *palette);

#endif
