// Kindrel's setup dialog: the dialog table with its two edit buffers, and the
// steps of fire_setup that read the user's choice out of the table, check it
// and hand it to theApp.
#ifndef KINDREL_SETUP_H
#define KINDREL_SETUP_H

#include "fire_palettes.h"
#include <allegro.h>

// Rows of myDialog. The video-mode and palette rows are read by index, in
// table order; the palette rows are those of the table of fire palettes, and
// the title and the end row follow them.
enum {
    SETUP_CLEAR = 0,
    SETUP_EXIT = 1,
    SETUP_MODE_FIRST = 5, // "160x120"; then 320x200, 320x240, 320x400, 640x480
    SETUP_MODE_LAST = 9,
    SETUP_WIDTH_EDIT = 15,
    SETUP_HEIGHT_EDIT = 16,
    SETUP_PALETTE_FIRST = fire_palettes[0].row, // "Fury"; then Toxic, Ice, Groovy
    SETUP_PALETTE_LAST = SETUP_PALETTE_FIRST + FIRE_PALETTES - 1,
    SETUP_TITLE = SETUP_PALETTE_LAST + 1,
    SETUP_END = SETUP_TITLE + 1,
    SETUP_ROWS = SETUP_END + 1
};

enum { SETUP_MODE_COUNT = SETUP_MODE_LAST - SETUP_MODE_FIRST + 1 };

// The edit fields take 3 characters, each up to 4 bytes in UTF-8, and the
// terminating zero, as the library's edit field asks.
enum { SETUP_EDIT_CHARS = 3, SETUP_EDIT_BYTES = (SETUP_EDIT_CHARS + 1) * 4 };

// The table keeps its selections and texts for the whole run, so the dialog
// reopens with the values accepted last.
extern DIALOG myDialog[SETUP_ROWS];
extern char width_string[SETUP_EDIT_BYTES];
extern char height_string[SETUP_EDIT_BYTES];

// What the setup hands to theApp.SetScreen.
struct SetupChoice {
    int w, h;     // the effect area
    int s_w, s_h; // the screen of the video mode
    int driver;   // the video mode's driver id
    int pal;      // the index in the table of fire palettes
};

// The screen, driver and palette of the first selected row of each group; a
// group with no selected row leaves its fields as they were.
void setup_read_choice(SetupChoice *choice);

// An edit buffer as a number in the base its prefix gives (0x hexadecimal,
// 0 octal, else decimal); text after the number is ignored, no digit gives 0.
int setup_number(const char *text);

// True when 1 <= w <= s_w and 1 <= h <= s_h; otherwise the width alert, then
// the height alert, for whichever is out of bounds.
bool setup_check_size(int w, int h, int s_w, int s_h);

// One look at the closed dialog: reads the choice and the two numbers into
// choice, and checks them. True when they are accepted.
bool setup_accept(SetupChoice *choice);

// Shows the dialog until its values are accepted, hands them to theApp in
// one SetScreen call and empties the keyboard buffer. fire_setup without the
// screen and palette around it.
void setup_choose();

// The setup dialog over the backdrop at 320x200, until its values are
// accepted; they go to theApp.SetScreen. By main and the frame loop's F10.
void fire_setup();

// The backdrop palette when "palette.pcx" gives no picture: 0 black, 7 light
// grey, 8 dark grey, 15 white, 255 a calm blue-grey.
void setup_fallback_palette(RGB *palette);

// The dialog and the alert, through pointers a test can replace. The dialog
// hook runs myDialog once; it ends the program when the window was closed.
extern void (*setup_show_dialog)();
extern int (*setup_alert)(const char *s1, const char *s2, const char *s3, const char *b1,
                          const char *b2, int c1, int c2);

#endif
