// A lost X display ends the program at once. Xlib's own handlers call exit()
// on whichever thread saw the loss, often the library's input thread with
// the library's X lock held, and the exit handlers then hang or crash; here
// the thread that sees it ends the process itself, touching neither X nor the
// library. A watcher on a connection of its own sees the window destroyed.
#include "i_display_lost.h"
#include "i_ending.h"
#include "i_private.h"
#include <X11/Xlib.h>
#include <allegro.h>
#include <atomic>
#include <pthread.h>
#include <stdlib.h>

static const char WINDOW_GONE[] = "kindrel: the window was destroyed by another program";

// Cleared when the program ends normally, as the library then destroys its
// windows itself.
static std::atomic<bool> watching{false};

static int connection_lost(Display *) {
    i_end_at_once("kindrel: lost the connection to the X display");
    return 0;
}

// Drawing into a window that another client destroyed fails, so the failed
// request may be the first to tell.
static int request_failed(Display *, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        i_end_at_once(WINDOW_GONE);
    i_end_at_once("kindrel: the X display refused a request");
    return 0;
}

static void *watch(void *display) {
    XEvent event;
    for (;;) {
        XNextEvent((Display *)display, &event);
        if (event.type == DestroyNotify && watching) i_end_at_once(WINDOW_GONE);
    }
    return NULL;
}

void i_stop_watching_display() {
    watching = false;
}

// The library makes its windows when it starts and keeps them for the whole
// run; a full-screen mode puts the drawing window into a window of its own,
// and destroying either parent destroys it too.
void i_watch_display() {
    XSetIOErrorHandler(connection_lost);
    XSetErrorHandler(request_failed);
    Display *display = XOpenDisplay(DisplayString(_xwin.display));
    if (!display) return; // the library's own connection will tell
    XSelectInput(display, _xwin.window, StructureNotifyMask);
    if (_xwin.wm_window) XSelectInput(display, _xwin.wm_window, StructureNotifyMask);
    XSync(display, False);
    watching = true;
    atexit(i_stop_watching_display); // after the library's: runs before it
    pthread_t thread;
    if (pthread_create(&thread, NULL, watch, display) == 0) {
        pthread_setname_np(thread, "kindrel-watch");
        pthread_detach(thread);
    }
}
