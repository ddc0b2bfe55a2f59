// Kindrel's setup dialog: the table that the dialog manager runs, and
// fire_setup, which shows it over the backdrop palette until the sizes fit
// the chosen video mode and then hands the choice to theApp.
#include "setup.h"
#include "datafiles.h"
#include "fireapp.h"
#include "i_clock.h"
#include "i_dialogs.h"
#include "i_ending.h"
#include "i_video.h"
#include "zov.h"
#include <assert.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

char width_string[SETUP_EDIT_BYTES] = "320";
char height_string[SETUP_EDIT_BYTES] = "200";

// The edit rows copy the widget colours when the table is built, before main.
// The palette rows show the names of the table of fire palettes, at the rows
// that table gives them.
// clang-format off
DIALOG myDialog[SETUP_ROWS] = {
    // proc               x    y    w    h   fg                bg                key  flags        d1  d2  dp                              dp2   dp3
    { zov_clear_proc,      0,   0,   0,   0, 0,                0,                0,   0,           0,  0,  NULL,                          NULL, NULL },
    { zov_button_proc,   140, 170,  40,  20, 0,                255,              'x', D_EXIT,      0,  0,  (void *)"E&xit",               NULL, NULL },
    { zov_shadow_box_proc, 10, 30, 140, 100, 0,                255,              0,   0,           0,  0,  NULL,                          NULL, NULL },
    { zov_shadow_box_proc,170, 30, 140, 100, 0,                255,              0,   0,           0,  0,  NULL,                          NULL, NULL },
    { zov_ctext_proc,     80,  35, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"VIDEO MODE",          NULL, NULL },
    { zov_radio_proc,     20,  50, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"160x120",             NULL, NULL },
    { zov_radio_proc,     20,  65, 100,   8, 0,                255,              0,   D_SELECTED,  1,  0,  (void *)"320x200",             NULL, NULL },
    { zov_radio_proc,     20,  80, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"320x240",             NULL, NULL },
    { zov_radio_proc,     20,  95, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"320x400",             NULL, NULL },
    { zov_radio_proc,     20, 110, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"640x480",             NULL, NULL },
    { zov_ctext_proc,    240,  35, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"VORN RESOLUTION",     NULL, NULL },
    { zov_text_proc,     180,  50,  60,  10, 0,                255,              0,   0,           0,  0,  (void *)"Width:",              NULL, NULL },
    { zov_text_proc,     180,  65,  60,   8, 0,                255,              0,   0,           0,  0,  (void *)"Height:",             NULL, NULL },
    { zov_box_proc,      238,  48,  62,  11, 0,                255,              0,   0,           0,  0,  NULL,                          NULL, NULL },
    { zov_box_proc,      238,  63,  62,  11, 0,                255,              0,   0,           0,  0,  NULL,                          NULL, NULL },
    { d_edit_proc,       240,  50,  50,   8, zov_gui_fg_color, zov_gui_bg_color, 0,   0,           3,  0,  width_string,                  NULL, NULL },
    { d_edit_proc,       240,  65,  50,   8, zov_gui_fg_color, zov_gui_bg_color, 0,   0,           3,  0,  height_string,                 NULL, NULL },
    { zov_ctext_proc,    240,  80, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"PALETTE",             NULL, NULL },
    { zov_radio_proc,    180,  95, 100,   8, 0,                255,              0,   D_SELECTED,  2,  0,  (void *)fire_palettes[0].name, NULL, NULL },
    { zov_radio_proc,    180, 110, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)fire_palettes[1].name, NULL, NULL },
    { zov_radio_proc,    240,  95, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)fire_palettes[2].name, NULL, NULL },
    { zov_radio_proc,    240, 110, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)fire_palettes[3].name, NULL, NULL },
    { zov_ctext_proc,    160,   1, 320,  10, 255,              0,                0,   0,           0,  0,  (void *)"- Kindrel Setup -",   NULL, NULL },
    { NULL,                0,   0,   0,   0, 0,                0,                0,   0,           0,  0,  NULL,                          NULL, NULL },
};

// The screen and driver of each video-mode row, in row order.
static const struct { int driver, width, height; } video_modes[SETUP_MODE_COUNT] = {
    // driver     width  height
    { GFX_VGA,    160,   120 },
    { GFX_VGA,    320,   200 },
    { GFX_MODEX,  320,   240 },
    { GFX_MODEX,  320,   400 },
    { GFX_VESA1,  640,   480 },
};
// clang-format on

// The rows selected in the table as it starts: "320x200" and "Fury".
static const SetupChoice initial_choice = {320, 200, 320, 200, GFX_VGA, 0};

// The window's close button ends the program, not just the dialog; pressed
// while an alert was up, it ends it before the dialog shows again.
static void run_dialog() {
    if (!i_quit_requested()) dialog_at_rest(myDialog);
    if (i_quit_requested()) exit(0);
}

void (*setup_show_dialog)() = run_dialog;
int (*setup_alert)(const char *, const char *, const char *, const char *, const char *, int,
                   int) = setup_run_alert;

void setup_read_choice(SetupChoice *choice) {
    assert(choice);
    for (int i = 0; i < SETUP_MODE_COUNT; i++) {
        if (myDialog[SETUP_MODE_FIRST + i].flags & D_SELECTED) {
            choice->s_w = video_modes[i].width;
            choice->s_h = video_modes[i].height;
            choice->driver = video_modes[i].driver;
            break;
        }
    }
    for (int p = 0; p < FIRE_PALETTES; p++) {
        if (myDialog[fire_palettes[p].row].flags & D_SELECTED) {
            choice->pal = p;
            break;
        }
    }
}

int setup_number(const char *text) {
    assert(text);
    long n = strtol(text, NULL, 0);
    // Beyond int, so that a long number cannot wrap round into the bounds.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return (int)n;
}

bool setup_check_size(int w, int h, int s_w, int s_h) {
    bool width_ok = w >= 1 && w <= s_w;
    bool height_ok = h >= 1 && h <= s_h;
    if (!width_ok) setup_alert("Invalid width", "", "", "Ok", NULL, 0, 0);
    if (!height_ok) setup_alert("Invalid height", "", "", "Ok", NULL, 0, 0);
    return width_ok && height_ok;
}

bool setup_accept(SetupChoice *choice) {
    setup_read_choice(choice);
    choice->w = setup_number(width_string);
    choice->h = setup_number(height_string);
    return setup_check_size(choice->w, choice->h, choice->s_w, choice->s_h);
}

void setup_choose() {
    SetupChoice choice = initial_choice;
    do {
        setup_show_dialog();
    } while (!setup_accept(&choice));
    theApp.SetScreen(choice.w, choice.h, choice.s_w, choice.s_h, choice.driver, choice.pal);
    wait_for_esc_release();
    clear_keybuf();
}

void setup_fallback_palette(RGB *palette) {
    assert(palette);
    // The VGA colours: 0 black, 7 and 8 the two greys, 15 white.
    memcpy(palette, default_palette, sizeof(PALETTE));
    palette[255].r = 24;
    palette[255].g = 28;
    palette[255].b = 34;
}

void fire_setup() {
    Bitmap backImage;
    backImage.Load(data_file_path(BACKDROP_FILE).c_str());
    if (!backImage.bmp) setup_fallback_palette(backImage.palette);

    i_set_gfx_mode(GFX_VGA, 320, 200);
    set_palette(black_palette);
    clear_to_color(screen, 255);
    // Only the backdrop's palette is used: it colours the dialog and its alerts.
    i_start_timer();
    fade_in(backImage.palette, 8);
    i_stop_timer();
    backImage.Destroy();

    gui_fg_color = 15;
    gui_bg_color = 0;
    setup_choose();
}
