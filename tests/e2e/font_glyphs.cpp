// Prints the library's built-in 8x8 font, which the alerts and the file
// selector write in, so that the end-to-end tests can read their text back
// from a screenshot: one line per character, its code and eight row bytes
// (bit 0 the leftmost pixel).
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

int main() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    BITMAP *cell = create_bitmap_ex(8, 8, 8);
    for (int c = ' '; c <= '~'; c++) {
        clear_to_color(cell, 0);
        char text[2] = {(char)c, 0};
        textout_ex(cell, font, text, 0, 0, 1, 0);
        printf("%d", c);
        for (int y = 0; y < 8; y++) {
            int row = 0;
            for (int x = 0; x < 8; x++)
                if (getpixel(cell, x, y)) row |= 1 << x;
            printf(" %d", row);
        }
        printf("\n");
    }
    destroy_bitmap(cell);
    return 0;
}
END_OF_MAIN()
