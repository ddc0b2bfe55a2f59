// xscreensaver kept off through its own X protocol, which works with no bus
// at all: xscreensaver ignores the X server's saver, and hears only a
// DEACTIVATE sent to its window, as `xscreensaver-command -deactivate` sends
// it. On an XCB connection of the helper thread's own, whose errors (a
// window gone in between) come back to it alone and end nothing.
#include "i_saver_parts.h"
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static struct {
    xcb_connection_t *x;
    xcb_window_t root;
    xcb_atom_t screensaver, deactivate, version;
    bool failed; // no X connection to be had: not tried again
} xs;

static xcb_atom_t intern(const char *name) {
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(xs.x, xcb_intern_atom(xs.x, 0, strlen(name), name), NULL);
    xcb_atom_t atom = r ? r->atom : (xcb_atom_t)XCB_ATOM_NONE;
    free(r);
    return atom;
}

static bool connect_x(const char *display) {
    if (xs.x && !xcb_connection_has_error(xs.x)) return true;
    if (xs.x) xcb_disconnect(xs.x);
    xs.x = NULL;
    if (xs.failed) return false;
    int number = 0;
    xcb_connection_t *x = xcb_connect(display, &number);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        xs.failed = true;
        return false;
    }
    xs.x = x;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < number && screens.rem > 1; i++)
        xcb_screen_next(&screens);
    xs.root = screens.data->root;
    xs.screensaver = intern("SCREENSAVER");
    xs.deactivate = intern("DEACTIVATE");
    xs.version = intern("_SCREENSAVER_VERSION");
    return true;
}

// xscreensaver's window: the root's child that carries its version. Looked
// for each time, as xscreensaver may have been restarted since.
static xcb_window_t find_xscreensaver() {
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(xs.x, xcb_query_tree(xs.x, xs.root), NULL);
    if (!tree) return XCB_WINDOW_NONE;
    int n = xcb_query_tree_children_length(tree);
    xcb_window_t *children = xcb_query_tree_children(tree);
    xcb_get_property_cookie_t *asked =
        (xcb_get_property_cookie_t *)malloc(sizeof *asked * (n > 0 ? n : 1));
    xcb_window_t found = XCB_WINDOW_NONE;
    if (asked) {
        // All asked at once, then the answers read: one round trip.
        for (int i = 0; i < n; i++)
            asked[i] = xcb_get_property(xs.x, 0, children[i], xs.version, XCB_ATOM_STRING, 0, 16);
        for (int i = 0; i < n; i++) {
            xcb_get_property_reply_t *p = xcb_get_property_reply(xs.x, asked[i], NULL);
            if (p && p->type == XCB_ATOM_STRING && xcb_get_property_value_length(p) > 0 && !found)
                found = children[i];
            free(p);
        }
        free(asked);
    }
    free(tree);
    return found;
}

void saver_xscreensaver_deactivate(const char *display) {
    if (!connect_x(display) || xs.screensaver == XCB_ATOM_NONE) return;
    xcb_window_t w = find_xscreensaver();
    if (w != XCB_WINDOW_NONE) {
        xcb_client_message_event_t e;
        memset(&e, 0, sizeof e);
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = xs.screensaver;
        e.data.data32[0] = xs.deactivate;
        xcb_send_event(xs.x, 0, w, XCB_EVENT_MASK_PROPERTY_CHANGE, (const char *)&e);
        xcb_flush(xs.x);
    }
    // Its answer and our errors, if any, are nobody's business.
    while (xcb_generic_event_t *e = xcb_poll_for_event(xs.x))
        free(e);
}
