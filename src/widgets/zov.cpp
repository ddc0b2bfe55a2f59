// The zov widget unit: Kindrel's own dialog object procedures. They draw in
// the five zov colours, never in a row's fg and bg, so a whole dialog changes
// its look with the colour variables alone.
#include "zov.h"
#include <assert.h>

int zov_gui_hi_color = 15;
int zov_gui_lo_color = 8;
int zov_gui_fg_color = 0;
int zov_gui_bg_color = 7;
int zov_gui_mg_color = 8;

// The text background that text_mode kept for gui_textout before the library
// dropped both; -1 draws text without a background. 0 is where the library
// used to start.
static int zov_text_background = 0;

static void zov_text_mode(int mode) {
    zov_text_background = mode;
}

static void zov_gui_textout(BITMAP *bmp, const char *s, int x, int y, int colour, int centre) {
    gui_textout_ex(bmp, s, x, y, colour, zov_text_background, centre);
}

// set_clip with its old meaning: all four zero turns clipping off.
static void zov_set_clip(BITMAP *bmp, int x1, int y1, int x2, int y2) {
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
        set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
        set_clip_state(bmp, FALSE);
    } else {
        set_clip_rect(bmp, x1, y1, x2, y2);
        set_clip_state(bmp, TRUE);
    }
}

// Through object_message, so that a radio button redrawn by the button code
// is drawn as a radio button.
static void zov_redraw(DIALOG *d) {
    scare_mouse();
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

static void zov_face(const DIALOG *d, int colour) {
    rectfill(screen, d->x + 1, d->y + 1, d->x + d->w - 1, d->y + d->h - 1, colour);
}

// d1: 1 raised, anything else sunken. d2, dp: unused.
int zov_box_proc(int msg, DIALOG *d, int) {
    switch (msg) {
    case MSG_DRAW: {
        int top_left = d->d1 == 1 ? zov_gui_hi_color : zov_gui_lo_color;
        int bottom_right = d->d1 == 1 ? zov_gui_lo_color : zov_gui_hi_color;
        int x2 = d->x + d->w, y2 = d->y + d->h;
        zov_face(d, zov_gui_bg_color);
        // The later edge wins the shared corners.
        line(screen, d->x, d->y, x2, d->y, top_left);
        line(screen, d->x, d->y, d->x, y2, top_left);
        line(screen, d->x, y2, x2, y2, bottom_right);
        line(screen, x2, d->y, x2, y2, bottom_right);
        break;
    }
    }
    return D_O_K;
}

// d1: 1 a raised ridge, anything else an engraved groove. d2, dp: unused.
int zov_shadow_box_proc(int msg, DIALOG *d, int) {
    switch (msg) {
    case MSG_DRAW: {
        int first = d->d1 == 1 ? zov_gui_hi_color : zov_gui_lo_color;
        int second = d->d1 == 1 ? zov_gui_lo_color : zov_gui_hi_color;
        zov_face(d, zov_gui_bg_color);
        rect(screen, d->x, d->y, d->x + d->w - 1, d->y + d->h - 1, first);
        rect(screen, d->x + 1, d->y + 1, d->x + d->w, d->y + d->h, second);
        break;
    }
    }
    return D_O_K;
}

// One line of text on the face colour, in dp2's font when there is one.
static void zov_draw_text(const DIALOG *d, int colour, int centre) {
    assert(d->dp);
    FONT *old_font = font;
    if (d->dp2) font = (FONT *)d->dp2;
    zov_text_mode(zov_gui_bg_color);
    zov_gui_textout(screen, (const char *)d->dp, d->x, d->y, colour, centre);
    font = old_font;
}

// dp: the text, left end at x. d1, d2: unused.
int zov_text_proc(int msg, DIALOG *d, int) {
    switch (msg) {
    case MSG_DRAW:
        zov_draw_text(d, (d->flags & D_DISABLED) ? zov_gui_mg_color : zov_gui_fg_color, FALSE);
        break;
    }
    return D_O_K;
}

// dp: the text, centred on x. d1, d2: unused.
int zov_ctext_proc(int msg, DIALOG *d, int) {
    switch (msg) {
    case MSG_DRAW:
        // Disabled, it follows the library's grey, not the unit's.
        zov_draw_text(d, (d->flags & D_DISABLED) ? gui_mg_color : zov_gui_fg_color, TRUE);
        break;
    }
    return D_O_K;
}

// d1, d2, dp: unused; so is the geometry, it clears the whole screen.
int zov_clear_proc(int msg, DIALOG *, int) {
    switch (msg) {
    case MSG_DRAW:
        // The dialog manager hides the pointer only over a row's own area,
        // none here: hidden now, it comes back over the cleared screen
        // instead of keeping what was under it before.
        scare_mouse();
        zov_set_clip(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1);
        clear_to_color(screen, zov_gui_bg_color);
        unscare_mouse();
        break;
    }
    return D_O_K;
}

void zov_focus_rect(int x1, int y1, int x2, int y2, int fg, int bg) {
    int p = (x1 + y1) & 1;
    for (int px = x1; px <= x2; px++) {
        putpixel(screen, px, y1, ((px + y1) & 1) == p ? fg : bg);
        putpixel(screen, px, y2, ((px + y2) & 1) == p ? fg : bg);
    }
    for (int py = y1 + 1; py < y2; py++) {
        putpixel(screen, x1, py, ((x1 + py) & 1) == p ? fg : bg);
        putpixel(screen, x2, py, ((x2 + py) & 1) == p ? fg : bg);
    }
}

static void zov_draw_button(const DIALOG *d) {
    assert(d->dp);
    int selected = d->flags & D_SELECTED;
    int disabled = d->flags & D_DISABLED;
    int g = selected ? 1 : 0;
    int text, face;
    if (selected) {
        text = zov_gui_bg_color;
        face = disabled ? zov_gui_mg_color : zov_gui_fg_color;
    } else {
        text = disabled ? zov_gui_mg_color : zov_gui_fg_color;
        face = zov_gui_bg_color;
    }
    int x2 = d->x + d->w, y2 = d->y + d->h;

    zov_face(d, face);
    // The dark edges run the full length in both looks.
    if (selected) {
        line(screen, d->x, d->y, x2, d->y, zov_gui_lo_color);
        line(screen, d->x, d->y, d->x, y2, zov_gui_lo_color);
        line(screen, d->x + 1, y2, x2, y2, zov_gui_hi_color);
        line(screen, x2, d->y + 1, x2, y2, zov_gui_hi_color);
    } else {
        line(screen, d->x, d->y, x2 - 1, d->y, zov_gui_hi_color);
        line(screen, d->x, d->y, d->x, y2 - 1, zov_gui_hi_color);
        line(screen, d->x, y2, x2, y2, zov_gui_lo_color);
        line(screen, x2, d->y, x2, y2, zov_gui_lo_color);
    }

    zov_text_mode(-1);
    zov_gui_textout(screen, (const char *)d->dp, d->x + d->w / 2 + g,
                    d->y + d->h / 2 - text_height(font) / 2 + g, text, TRUE);

    // A pressed exit button is about to close the dialog: no focus shown.
    if ((d->flags & D_GOTFOCUS) && !((d->flags & D_EXIT) && selected))
        zov_focus_rect(d->x + g + 1, d->y + g + 1, x2 + g - 2, y2 + g - 2, text, face);
}

// Follows the mouse until its button is released. An exit button shows
// pressed while the pointer is over it; a toggle shows the opposite of its
// starting state there and keeps what it shows at the release.
static int zov_track_click(DIALOG *d) {
    int state1 = (d->flags & D_SELECTED) != 0;
    int swap = (d->flags & D_EXIT) ? FALSE : state1;

    while (gui_mouse_b()) {
        int inside = gui_mouse_x() >= d->x && gui_mouse_y() >= d->y &&
                     gui_mouse_x() < d->x + d->w && gui_mouse_y() < d->y + d->h;
        int state2 = swap ? !inside : inside;
        if (state2 != state1) {
            d->flags ^= D_SELECTED;
            state1 = (d->flags & D_SELECTED) != 0;
            zov_redraw(d);
        }
        // The rest of the dialog keeps receiving idle messages meanwhile.
        broadcast_dialog_message(MSG_IDLE, 0);
    }

    if ((d->flags & D_SELECTED) && (d->flags & D_EXIT)) {
        d->flags &= ~D_SELECTED;
        return D_CLOSE;
    }
    return D_O_K;
}

// dp: the label. d1, d2: unused. An exit button closes the dialog, any other toggles.
int zov_button_proc(int msg, DIALOG *d, int) {
    switch (msg) {
    case MSG_DRAW: zov_draw_button(d); break;
    case MSG_CLICK: return zov_track_click(d);
    case MSG_KEY:
        if (d->flags & D_EXIT) return D_CLOSE;
        d->flags ^= D_SELECTED;
        zov_redraw(d);
        break;
    case MSG_WANTFOCUS: return D_WANTFOCUS;
    }
    return D_O_K;
}

static void zov_draw_radio(const DIALOG *d) {
    assert(d->dp);
    int fg = (d->flags & D_DISABLED) ? zov_gui_mg_color : zov_gui_fg_color;
    int x = d->x, y = d->y, h = d->h;
    int r = h / 2, q = r / 2;

    zov_text_mode(-1);
    zov_gui_textout(screen, (const char *)d->dp, x + h + text_height(font),
                    y + (h - (text_height(font) - gui_font_baseline)) / 2, fg, FALSE);

    rectfill(screen, x + 1, y + 1, x + h - 1, y + h - 1, zov_gui_bg_color);
    if (d->d2 == 1) {
        rect(screen, x + 1, y + 1, x + h + 1, y + h + 1, zov_gui_lo_color);
        rect(screen, x, y, x + h, y + h, zov_gui_hi_color);
        if (d->flags & D_SELECTED) rectfill(screen, x + q + 1, y + q + 1, x + h - q, y + h - q, fg);
    } else {
        circle(screen, x + r + 1, y + r + 1, r, zov_gui_lo_color);
        circle(screen, x + r, y + r, r, zov_gui_hi_color);
        if (d->flags & D_SELECTED) circlefill(screen, x + r, y + r, q, fg);
    }

    if (d->flags & D_GOTFOCUS)
        zov_focus_rect(x + 1, y + 1, x + h - 1, y + h - 1, fg, zov_gui_bg_color);
}

// dp: the label. d1: the group. d2: 1 a square indicator, anything else a round one.
int zov_radio_proc(int msg, DIALOG *d, int c) {
    switch (msg) {
    case MSG_DRAW: zov_draw_radio(d); return D_O_K;
    case MSG_KEY:
    case MSG_CLICK: {
        if (d->flags & D_SELECTED) return D_O_K;
        int ret = zov_button_proc(msg, d, 0);
        if ((d->flags & D_SELECTED) && !(d->flags & D_EXIT)) {
            // Clear while the broadcast runs, or it would deselect this one too.
            d->flags &= ~D_SELECTED;
            broadcast_dialog_message(MSG_RADIO, d->d1);
            d->flags |= D_SELECTED;
        }
        return ret;
    }
    case MSG_RADIO:
        if (c == d->d1 && (d->flags & D_SELECTED)) {
            d->flags &= ~D_SELECTED;
            zov_redraw(d);
        }
        zov_button_proc(msg, d, 0);
        return D_O_K;
    }
    return zov_button_proc(msg, d, 0);
}
