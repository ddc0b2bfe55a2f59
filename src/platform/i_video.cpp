// The VGA-era graphics modes on X11: the DOS drivers refuse under X, so a
// window (or a full-screen window) takes their place, and the fire is sent
// only from the first row that can have changed.
#include "i_video.h"
#include "i_clock.h"
#include "i_ending.h"
#include "i_file_names.h"
#include "i_input.h"
#include "i_screen_saver.h"
#include "i_shared_image.h"
#include "i_timer_thread.h"
#include "i_window.h"
#include <X11/Xlib.h>
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    i_keep_name_bytes();
    int result = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    if (result == 0) {
        i_show_name_bytes();
        i_use_own_timer();
        i_input_start();
    }
    return result;
}

// The screen and the size of the last frame presented; a new mode starts
// from an unknown screen.
static struct {
    BITMAP *screen;
    int w, h;
} shown;

static void forget_presented() {
    shown.screen = NULL;
    shown.w = shown.h = 0;
}

int i_set_gfx_mode(int driver, int w, int h) {
    static const int stand_ins[] = {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT_FULLSCREEN};
    i_drop_idle_timer();
    set_color_depth(8);
    set_window_title("Kindrel");
    i_window_hooks(w, h);
    int result = set_gfx_mode(driver, w, h, 0, 0);
    for (int i = 0; result != 0 && i < 2; i++)
        result = set_gfx_mode(stand_ins[i], w, h, 0, 0);
    if (result == 0) {
        i_own_shared_image();
        i_install_close_button();
        i_set_refresh(w, h);
        if (gfx_driver && gfx_driver->windowed)
            i_window_adopt();
        else
            i_window_release();
    } else {
        i_window_release();
    }
    forget_presented();
    return result;
}

// Only the rows from `from` down are sent when the window already shows the
// ones above; the cooled rows above the flames are left as they are. The
// window takes the fire straight into its image where it can, else the
// library's screen is drawn and converted as usual.
void i_present(BITMAP *src, int w, int h, int from) {
    ASSERT(src && bitmap_color_depth(src) == 8);
    if (w > src->w) w = src->w;
    if (w > SCREEN_W) w = SCREEN_W;
    if (h > src->h) h = src->h;
    if (h > SCREEN_H) h = SCREEN_H;
    if (w <= 0 || h <= 0) return;
    bool known = shown.screen == screen && shown.w == w && shown.h == h;
    int top = known && from > 0 ? from : 0;
    i_hold_screen_saver(!i_window_iconified());
    if (!i_window_present(src, w, h, top)) {
        if (top >= h) return;
        blit(src, screen, 0, top, 0, top, w, h - top);
        i_window_flush();
    }
    shown.screen = screen;
    shown.w = w;
    shown.h = h;
}
