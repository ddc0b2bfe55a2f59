// The VGA-era graphics modes on X11: the DOS drivers refuse under X, so a
// window (or a full-screen window) takes their place, and the fire is given
// to the library only where it changed since the last frame.
#include "i_system.h"
#include "i_window.h"
#include <X11/Xlib.h>
#include <allegro.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef GFX_VESA1
#define GFX_VESA1 AL_ID('V', 'B', 'E', '1')
#endif

static volatile sig_atomic_t quit_requested = 0;

static void close_button() {
    quit_requested = 1;
    simulate_keypress((KEY_ESC << 8) | 27);
}
END_OF_FUNCTION(close_button)

const char *i_display_problem() {
    static char why[160];
    const char *name = getenv("DISPLAY");
    if (!name || !*name) return "no X display to open (DISPLAY is not set)";
    Display *display = XOpenDisplay(name);
    if (!display) {
        snprintf(why, sizeof why, "cannot open the X display '%.100s'", name);
        return why;
    }
    XCloseDisplay(display);
    return NULL;
}

int i_install_library() {
    int result = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    if (result == 0) i_input_start();
    return result;
}

// What the last i_present put on the screen, row after row of shown_w
// bytes; shown_w 0 when unknown.
static unsigned char *shown;
static size_t shown_room;
static int shown_w, shown_h;
static BITMAP *shown_screen;

// A new mode starts from an unknown screen; room for a whole one is made
// here, so that presenting a frame never allocates.
static void forget_presented(size_t room) {
    shown_w = shown_h = 0;
    if (room > shown_room) {
        free(shown);
        shown = (unsigned char *)malloc(room);
        shown_room = shown ? room : 0;
    }
}

int i_set_gfx_mode(int driver, int w, int h) {
    static const int stand_ins[] = {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT_FULLSCREEN};
    set_color_depth(8);
    set_window_title("Kindrel");
    i_window_hooks();
    int result = set_gfx_mode(driver, w, h, 0, 0);
    for (int i = 0; result != 0 && i < 2; i++)
        result = set_gfx_mode(stand_ins[i], w, h, 0, 0);
    if (result == 0) {
        set_close_button_callback(close_button);
        i_set_refresh(w, h);
        if (gfx_driver && gfx_driver->windowed)
            i_window_adopt();
        else
            i_window_release();
    }
    forget_presented(result == 0 ? SCREEN_W * SCREEN_H : 0);
    return result;
}

static bool row_shown(const unsigned char *row, int y) {
    return memcmp(row, shown + (size_t)y * shown_w, shown_w) == 0;
}

// The library converts every pixel it is given to the X visual, so only the
// band of rows that differ from the last frame is given; the cooled rows
// above the flames are left as they are.
void i_present(BITMAP *src, int w, int h) {
    ASSERT(src && bitmap_color_depth(src) == 8);
    if (w > src->w) w = src->w;
    if (w > SCREEN_W) w = SCREEN_W;
    if (h > src->h) h = src->h;
    if (h > SCREEN_H) h = SCREEN_H;
    if (w <= 0 || h <= 0) return;
    bool known = shown && shown_screen == screen && shown_w == w && shown_h == h;
    int top = 0, bottom = h - 1;
    if (known) {
        while (top < h && row_shown(src->line[top], top))
            top++;
        if (top == h) return;
        while (row_shown(src->line[bottom], bottom))
            bottom--;
    }
    blit(src, screen, 0, top, 0, top, w, bottom - top + 1);
    i_window_flush();
    if ((size_t)w * h > shown_room) return;
    shown_screen = screen;
    shown_w = w;
    shown_h = h;
    for (int y = top; y <= bottom; y++)
        memcpy(shown + (size_t)y * w, src->line[y], w);
}

bool i_quit_requested() {
    return quit_requested != 0;
}
