// Sends key presses and releases to a window in one write to the X server,
// so that the program reads them all at once, before it can act on the
// first: send_keys WINDOW KEYSYM...  (XSendEvent, as xdotool --window does).
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 3) {
        fprintf(stderr, "usage: send_keys WINDOW KEYSYM... (with DISPLAY set)\n");
        return 2;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    for (int i = 2; i < argc; i++) {
        KeySym sym = XStringToKeysym(argv[i]);
        if (sym == NoSymbol) {
            fprintf(stderr, "send_keys: no key %s\n", argv[i]);
            return 2;
        }
        XEvent e = {};
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(d, sym);
        e.xkey.type = KeyPress;
        XSendEvent(d, w, True, KeyPressMask, &e);
        e.xkey.type = KeyRelease;
        XSendEvent(d, w, True, KeyReleaseMask, &e);
    }
    XCloseDisplay(d); // flushes all of them at once
    return 0;
}
