// What both make_data and the program paint: colour ramps, the Fury palette
// and Kindrel's icon, three tongues of flame in Fury's colours on a dark
// rounded square, at any size (the menu entry's and the window's).
#ifndef KINDREL_PAINT_H
#define KINDREL_PAINT_H

struct RGB;

// One colour of a ramp: the palette index it sits at and its 0..63 colour.
struct ColourStop {
    int at, r, g, b;
};

// Fills the entries from the first stop's index to the last one's by
// straight lines between the stops.
void paint_ramp(RGB *pal, const ColourStop *stops, int count);

// The Fury palette, the first of the fire palettes (pal1.pal).
void paint_fury(RGB *pal);

// The icon at size by size pixels, as red, green, blue and alpha bytes row
// after row; alpha is 255 inside the rounded square and 0 outside it.
void paint_icon(int size, unsigned char *rgba);

#endif
