// The library's file selector drops every letter beyond ASCII typed into its
// name field, and its keyboard turns one beyond U+FFFF into '^'. The field's
// procedure is wrapped for the run: such a letter goes to the library's plain
// edit field, which keeps it, in UTF-8, the '^' read back from the key; and
// the field takes no letter past a limit in bytes. A name the selector hands
// back respelled is told apart from the bytes the user picked or typed.
#include "i_name_field.h"
#include "i_private.h"
#include <X11/keysym.h>
#include <dirent.h>
#include <limits.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// The names of the folder that the selector shows as base, other than base
// itself: it reads each name as UTF-8 and writes it back, so a byte it cannot
// read shows as '^', an overlong form as the plain letter, and a pick of it
// hands back that spelling, which is another file's name or none. At most
// two are looked for.
static std::vector<std::string> shown_for_others(const std::string &folder, const char *base) {
    std::vector<std::string> found;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return found;
    char shown[NAME_MAX * 4 + 1];
    while (struct dirent *e = found.size() < 2 ? readdir(dir) : NULL) {
        do_uconvert(e->d_name, U_UTF8, shown, U_UTF8, sizeof shown);
        if (strcmp(shown, base) == 0 && strcmp(e->d_name, base) != 0) found.push_back(e->d_name);
    }
    closedir(dir);
    return found;
}

static bool shown_for_another(const std::string &folder, const char *base) {
    return !shown_for_others(folder, base).empty();
}

// The selector respells the folders it shows as it does the names in its
// list, the folder it starts in too, and then works in the respelt one. Each
// folder of path is put back as it is on the disk: one that is not there
// under that spelling is the one folder shown so. One that two folders are
// shown as cannot be told.
const char *i_name_field_folders(char *path, int size) {
    ASSERT(path && size > 0);
    std::string whole = path[0] == '/' ? "" : ".", rest = path;
    for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
        std::string name = rest.substr(0, slash);
        rest.erase(0, slash + 1);
        if (name.empty()) continue;
        std::vector<std::string> others =
            shown_for_others(whole.empty() ? "/" : whole, name.c_str());
        whole += '/';
        struct stat st;
        bool there = lstat((whole + name).c_str(), &st) == 0;
        if (others.size() + there > 1) return "the folder's name is not UTF-8";
        whole += there || others.empty() ? name : others[0];
    }
    whole += '/';
    whole += rest;
    if (path[0] != '/') whole.erase(0, 2);
    if (whole.size() >= (size_t)size) return "the name is too long";
    memcpy(path, whole.c_str(), whole.size() + 1);
    return NULL;
}

const char *i_name_field_problem(const char *path) {
    ASSERT(path);
    const char *slash = strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    if (hook.lost_letter && strchr(path, '^')) return "a letter typed could not be read";
    std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    if (*base && shown_for_another(folder, base)) return "the picked name is not UTF-8";
    return NULL;
}
