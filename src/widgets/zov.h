// The zov widget unit: dialog object procedures that give Kindrel's dialogs a
// 3-D look in a colour scheme of their own. Boxes, group frames, text, a
// screen clear, push buttons and radio buttons, all drawn on `screen`.
#ifndef KINDREL_ZOV_H
#define KINDREL_ZOV_H

#include <allegro.h>

// Palette indices of the widget colours; a change shows at the next redraw.
extern int zov_gui_hi_color; // light edges
extern int zov_gui_lo_color; // dark edges
extern int zov_gui_fg_color; // text, marks and focus dots; a pressed face
extern int zov_gui_bg_color; // faces, text background, the cleared screen
extern int zov_gui_mg_color; // text and marks of disabled objects

int zov_box_proc(int msg, DIALOG *d, int c);
int zov_shadow_box_proc(int msg, DIALOG *d, int c);
int zov_text_proc(int msg, DIALOG *d, int c);
int zov_ctext_proc(int msg, DIALOG *d, int c);
int zov_clear_proc(int msg, DIALOG *d, int c);
int zov_button_proc(int msg, DIALOG *d, int c);
int zov_radio_proc(int msg, DIALOG *d, int c);

// The dotted outline from (x1, y1) to (x2, y2), ends included, as a
// checkerboard on `screen` whose corner (x1, y1) is fg.
void zov_focus_rect(int x1, int y1, int x2, int y2, int fg, int bg);

#endif
