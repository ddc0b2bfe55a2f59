// The library's file selector drops every letter beyond ASCII typed into its
// name field, and its keyboard turns one beyond U+FFFF into '^'. The field's
// procedure is wrapped for the run: such a letter goes to the library's plain
// edit field, which keeps it, in UTF-8, the '^' read back from the key; and
// the field takes no letter past a limit in bytes. A '^' that stands for a
// letter the keys cannot tell is told apart from one typed.
#include "i_name_field.h"
#include "i_private.h"
#include <X11/keysym.h>
#include <string.h>

static struct {
    char *path; // the selector's path, which its name field edits
    int limit;
    int (*field)(int, DIALOG *, int);
    int (*mouse_b)();
    int scancode;     // of the last key the field was given
    bool lost_letter; // a '^' went in that stands for a letter the library could not read
} hook;

enum { UNICODE_KEYSYM = 0x1000000, BEYOND_BMP = 0x10000, LAST_CODE_POINT = 0x10FFFF };

// The library's keyboard passes a letter beyond U+FFFF on as '^'. The X keys
// behind the scancode tell: keys that carry one such letter and no '^' typed
// that letter; keys with no such letter typed a real '^' (on the key, or a
// dead key's); keys that carry several, or '^' as well, or nothing any more
// (a binding made for one key press and undone) cannot say: 0.
static int letter_behind_circumflex(int scancode) {
    Display *d = _xwin.display;
    if (!d) return '^';
    if (scancode <= 0) return 0;
    int low, high, per = 0, wide = 0, wide_letters = 0;
    bool circumflex = false, any_symbol = false;
    XLOCK();
    XDisplayKeycodes(d, &low, &high);
    for (int code = low; code <= high && code < 256; code++) {
        if (_xwin.keycode_to_scancode[code] != scancode) continue;
        KeySym *syms = XGetKeyboardMapping(d, (KeyCode)code, 1, &per);
        for (int i = 0; syms && i < per; i++) {
            long point = (long)syms[i] - UNICODE_KEYSYM;
            any_symbol = any_symbol || syms[i] != NoSymbol;
            circumflex = circumflex || syms[i] == XK_asciicircum || syms[i] == XK_dead_circumflex;
            if (point >= BEYOND_BMP && point <= LAST_CODE_POINT && point != wide) {
                wide = (int)point;
                wide_letters++;
            }
        }
        if (syms) XFree(syms);
    }
    XUNLOCK();
    if (wide_letters == 0) return any_symbol ? '^' : 0;
    return wide_letters == 1 && !circumflex ? wide : 0;
}

static int any_letter_field_proc(int msg, DIALOG *d, int c) {
    if (msg == MSG_CHAR) hook.scancode = c >> 8;
    if (msg == MSG_UCHAR && c == '^') {
        c = letter_behind_circumflex(hook.scancode);
        hook.scancode = 0;
        if (c == 0) {
            hook.lost_letter = true;
            c = '^';
        }
    }
    if (msg == MSG_UCHAR && c >= ' ') {
        if (strlen(hook.path) + ucwidth(c) >= (size_t)hook.limit) return D_USED_CHAR;
        if (c > 127) return d_edit_proc(msg, d, c);
    }
    return hook.field(msg, d, c);
}

// The dialog manager asks for the buttons in every pass: in the selector's
// first, its field is the row that edits our path.
static int mouse_b_wrapping_field() {
    for (DIALOG *d = active_dialog; d && d->proc; d++)
        if (d->dp == hook.path && d->proc != any_letter_field_proc) {
            hook.field = d->proc;
            d->proc = any_letter_field_proc;
        }
    return hook.mouse_b();
}

void i_hook_name_field(char *path, int limit) {
    ASSERT(path && limit > 0 && !hook.path);
    hook.path = path;
    hook.limit = limit;
    hook.scancode = 0;
    hook.lost_letter = false;
    hook.mouse_b = gui_mouse_b;
    gui_mouse_b = mouse_b_wrapping_field;
}

void i_unhook_name_field() {
    gui_mouse_b = hook.mouse_b;
    hook.path = NULL;
}

const char *i_name_field_problem(const char *path) {
    ASSERT(path);
    if (hook.lost_letter && strchr(path, '^')) return "a letter typed could not be read";
    return NULL;
}
