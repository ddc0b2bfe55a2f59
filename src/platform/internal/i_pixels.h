// The fire's cells as the pixels of a true-colour X visual: a table of the
// palette's colours placed in the visual's masks, and a row of cells looked
// up through it. Plain functions, for the window's present.
#ifndef KINDREL_I_PIXELS_H
#define KINDREL_I_PIXELS_H

#include <allegro.h>
#include <stdint.h>

// Each colour's pixel, and byte k of every pixel in a table of its own, which
// the wide lookup permutes 64 cells at a time.
struct IPixelTable {
    uint32_t pixel[PAL_SIZE];
    alignas(64) uint8_t byte[4][PAL_SIZE];
};

// Each colour of a 6-bit palette as a pixel with these red, green and blue
// masks, its values scaled to 8 bits as the library's own conversion scales
// them, then to each mask's width.
void i_pixel_table(const RGB palette[PAL_SIZE], const unsigned long masks[3], IPixelTable &table);

// The byte tables of the pixels table.pixel holds.
void i_pixel_bytes(IPixelTable &table);

// out[x] = table.pixel[in[x]] for the w cells of a row.
void i_look_up_row(const uint8_t *in, uint32_t *out, int w, const IPixelTable &table);

// The same 64 cells at a time, on a machine with AVX-512 VBMI alone, out
// aligned to 64 bytes.
void i_look_up_wide(const uint8_t *in, uint32_t *out, int w, const IPixelTable &table);

// The wide lookup on or off (on by default where the processor has it, so
// that the tests can run both); whether it is now on.
bool i_pixels_go_wide(bool wide);

// After rows looked up into memory that another process reads: they are
// there before anything this thread writes next (a request to the X server).
void i_rows_looked_up();

// Rows y0 to y1 - 1 of w cells, row y from in[y], looked up into an image
// whose row y starts pitch bytes after row y - 1; then i_rows_looked_up.
void i_look_up_rows(const uint8_t *const *in, uint8_t *image, long pitch, int w, int y0, int y1,
                    const IPixelTable &table);

#endif
