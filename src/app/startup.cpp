// The start-up steps that main runs before the fire: the usage screen on the
// text console and the start of the library with its services.
#include "startup.h"
#include "fireapp.h"
#include "i_clock.h"
#include "i_console.h"
#include "i_display_lost.h"
#include "i_ending.h"
#include "i_icon.h"
#include "i_video.h"
#include "paint.h"
#include "version.h"
#include <stdio.h>
#include <stdlib.h>

static const char *const usage_texts[] = {
    "Kindrel " KINDREL_VERSION "\n",
    "A real-time fire effect: a grid of heat that burns, rises and cools.\n",
    "Free software under the MIT licence: use, copy, change and share it freely.\n",
    "\n",
    "\n\n",
    "Usage:\n\n",
    "  F1 - F8 --- These keys select which fire effect to use\n",
    "  F9      --- This takes a screen shot\n",
    "  F10     --- This lets you adjust the screen properties\n",
    "  F11     --- This puts a sprite on the screen ( from splash.pcx )\n",
    "  F12     --- This puts particles on the screen\n",
    "  1-4     --- This selects which palette to use\n",
    "  ESC     --- This quits the program\n",
    "\n\nPress a key to start Kindrel!\n",
};

void usage() {
    i_console_clear();
    for (const char *text : usage_texts)
        i_console_print(text);
    i_console_getkey();
}

// The library's shutdown runs before the destructor of theApp; a program that
// exits mid-run must let go of the sprite and the fire buffer while the
// library still stands.
static void release_bitmaps() {
    theApp.Kill();
}

void start_allegro() {
    // The library's text is UTF-8, as the desktop writes file names, and keeps
    // every byte of a name that is not: a name typed or picked in the file
    // selector keeps its bytes. Every buffer the library sizes in characters
    // has room for four bytes a character.
    if (i_install_library() != 0) {
        // The library leaves its error empty when the display is gone; that
        // may have happened while the usage screen waited.
        const char *why = allegro_error[0] ? allegro_error : i_display_problem();
        if (!why) why = "the library gave no reason";
        fprintf(stderr, "kindrel: cannot start the graphics library: %s\n", why);
        exit(1);
    }
    i_watch_display();
    i_set_icon_painter(paint_icon);
    atexit(release_bitmaps);
    install_timer();
    i_start_timer();
    install_keyboard();
    install_mouse();
    i_install_quit_handlers();
}
