// The table of fire palettes, in the order of their keys (1, 2, ...), each
// with its name, its raw palette file and its radio button in the setup
// dialog. The frame loop, the data files, the setup dialog, make_data, the
// build's list of data files and the tests all take the palettes from here.
#ifndef KINDREL_FIRE_PALETTES_H
#define KINDREL_FIRE_PALETTES_H

struct FirePalette {
    int key;          // the digit of the main keyboard that selects it: 1 for key 1
    const char *name; // as the setup dialog offers it
    const char *file; // its raw palette file (768 bytes), painted by make_data
    int row;          // its radio button in the setup dialog's table, myDialog
};

enum { FIRE_PALETTES = 4 };

// clang-format off
inline constexpr FirePalette fire_palettes[FIRE_PALETTES] = {
    // key  name      file        row
    {1,     "Fury",   "pal1.pal", 18},
    {2,     "Toxic",  "pal2.pal", 19},
    {3,     "Ice",    "pal3.pal", 20},
    {4,     "Groovy", "pal4.pal", 21},
};
// clang-format on

// The palette of key `key` is entry key - 1, which the frame loop's order of
// keys (the highest held wins) relies on, and the radio buttons follow each
// other in the same order, so the dialog's choice is the entry's index.
constexpr bool fire_palettes_in_order() {
    for (int p = 0; p < FIRE_PALETTES; p++)
        if (fire_palettes[p].key != p + 1 || fire_palettes[p].row != fire_palettes[0].row + p)
            return false;
    return true;
}
static_assert(fire_palettes_in_order(), "the table's keys must be 1, 2, ... and its rows follow");
static_assert(FIRE_PALETTES <= 9, "a palette a digit key, 1 to 9");

#endif
