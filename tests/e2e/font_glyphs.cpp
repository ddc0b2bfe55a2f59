// Prints the font that the alerts and the file selector write in, so that the
// end-to-end tests can read their text back from a screenshot: one line per
// character, its code and eight row bytes (bit 0 the leftmost pixel); then,
// for each byte of a name that is not UTF-8, "b", the byte and the row bytes
// of the two halves of its letter, each an 8x8 cell of its own.
#include "i_file_names.h"
#include "i_name_bytes.h"
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

// The rows of the 8x8 cell at x of what cell shows.
static void print_cell(BITMAP *cell, int x) {
    for (int y = 0; y < 8; y++) {
        int row = 0;
        for (int i = 0; i < 8; i++)
            if (getpixel(cell, x + i, y)) row |= 1 << i;
        printf(" %d", row);
    }
}

static void draw(BITMAP *cell, int c) {
    clear_to_color(cell, 0);
    char text[8];
    text[usetc(text, c)] = 0;
    textout_ex(cell, font, text, 0, 0, 1, 0);
}

int main() {
    i_keep_name_bytes();
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    i_show_name_bytes();
    BITMAP *cell = create_bitmap_ex(8, BYTE_GLYPH_W, 8);
    for (int c = ' '; c <= '~'; c++) {
        draw(cell, c);
        printf("%d", c);
        print_cell(cell, 0);
        printf("\n");
    }
    for (int c = FIRST_BYTE_LETTER; c <= LAST_BYTE_LETTER; c++) {
        draw(cell, c);
        printf("b %d", c - BYTE_LETTER_BASE);
        print_cell(cell, 0);
        print_cell(cell, 8);
        printf("\n");
    }
    destroy_bitmap(cell);
    return 0;
}
END_OF_MAIN()
