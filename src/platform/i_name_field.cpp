// The library's file selector drops every letter beyond ASCII typed into its
// name field. Its field's procedure is wrapped for the run: such a letter goes
// to the library's plain edit field, which keeps it, in UTF-8; and the field
// takes no letter past a limit in bytes.
#include "i_name_field.h"
#include "i_private.h"
#include <string.h>

static struct {
    char *path; // the selector's path, which its name field edits
    int limit;
    int (*field)(int, DIALOG *, int);
    int (*mouse_b)();
} hook;

static int any_letter_field_proc(int msg, DIALOG *d, int c) {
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
    hook.mouse_b = gui_mouse_b;
    gui_mouse_b = mouse_b_wrapping_field;
}

void i_unhook_name_field() {
    gui_mouse_b = hook.mouse_b;
    hook.path = NULL;
}
