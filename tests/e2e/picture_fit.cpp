// Where the program puts a mode's picture in a window, for the end-to-end
// tests that read cells off the screen, from the program's own fit, so that
// the tests keep no copy of its arithmetic.
//   picture_fit CELLS_W CELLS_H AREA_W AREA_H   prints the box: x y w h
//   picture_fit LEN CELLS                       prints the first pixel of each
//                                               cell and the end of the last
#include "i_fit.h"
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    int n[4];
    for (int i = 1; i < argc && i <= 4; i++)
        n[i - 1] = atoi(argv[i]);
    if (argc == 5 && n[0] > 0 && n[1] > 0) {
        IBox box = i_fit(n[0], n[1], n[2], n[3]);
        printf("%d %d %d %d\n", box.x, box.y, box.w, box.h);
        return 0;
    }
    if (argc == 3 && n[0] > 0 && n[1] > 0) {
        for (int c = 0; c <= n[1]; c++)
            printf(c ? " %d" : "%d", i_cell_start(c, n[0], n[1]));
        printf("\n");
        return 0;
    }
    fprintf(stderr, "usage: picture_fit CELLS_W CELLS_H AREA_W AREA_H | LEN CELLS (all > 0)\n");
    return 2;
}
