// The fire's cells as the pixels of a true-colour X visual: a table of the
// palette's colours placed in the visual's masks, and a row of cells looked
// up through it. Plain functions, for the window's present.
#ifndef KINDREL_I_PIXELS_H
#define KINDREL_I_PIXELS_H

#include <allegro.h>
#include <stdint.h>

// Each colour of a 6-bit palette as a pixel with these red, green and blue
// masks, its values scaled to 8 bits as the library's own conversion scales
// them, then to each mask's width.
void i_pixel_table(const RGB palette[PAL_SIZE], const unsigned long masks[3],
                   uint32_t table[PAL_SIZE]);

// out[x] = table[in[x]] for the w cells of a row.
void i_look_up_row(const uint8_t *in, uint32_t *out, int w, const uint32_t table[PAL_SIZE]);

// After rows looked up into memory that another process reads: they are
// there before anything this thread writes next (a request to the X server).
void i_rows_looked_up();

#endif
