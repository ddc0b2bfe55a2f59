// Where a mode's picture goes in a window: a 4:3 box, centred, by whole
// multiples of the cells where they fit, and the map between the box's
// pixels and the mode's cells. Plain arithmetic, no X.
#ifndef KINDREL_I_FIT_H
#define KINDREL_I_FIT_H

struct IBox {
    int x, y, w, h;
};

// The box of a mode of cells_w by cells_h shown at 4:3 in an area of area_w
// by area_h: the largest whole multiple in each direction that fits, when it
// fills most of the largest 4:3 box, else that box; centred.
IBox i_fit(int cells_w, int cells_h, int area_w, int area_h);

// The window for the mode: the largest whole multiple of its 4:3 size that
// fits in limit_w by limit_h, and never smaller than the mode itself.
void i_window_size(int cells_w, int cells_h, int limit_w, int limit_h, int *w, int *h);

// The cell under pixel p of a box of len pixels showing cells cells; pixels
// outside the box give the nearest cell.
int i_cell_at(int p, int len, int cells);

// The first pixel of cell c in a box of len pixels showing cells cells (c may
// be cells, for the end of the last one).
int i_cell_start(int c, int len, int cells);

#endif
