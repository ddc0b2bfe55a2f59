// Choosing a screen shot's file and checking it: what cannot take one (no name, a
// folder, an unknown type, Kindrel's own files, a file the user may not write) is
// refused at once with its reason, and a file is replaced only when the user agrees.
// The writing itself, which keeps the old picture until the new one is whole, is
// safe_write's.
#include "actions.h"
#include "datafiles.h"
#include "i_dialogs.h"
#include "i_ending.h"
#include "i_name_field.h"
#include "picture_file.h"
#include "safe_write.h"
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int (*screen_shot_alert)(const char *, const char *, const char *, const char *, const char *, int,
                         int) = setup_run_alert;

typedef std::vector<unsigned char> Bytes;

enum { KEY_ESC_ASCII = 27 };

// Cut by the width the letters take: a byte that is not UTF-8 shows as two
// letters' width.
std::string alert_name(const char *name) {
    ASSERT(name);
    int room = ALERT_NAME_CHARS * text_length(font, " ");
    if (text_length(font, name) <= room) return name;
    room -= text_length(font, "...");
    // The longest end of the name that fits, letter by letter from the back.
    int letters = ustrlen(name), kept = 0;
    while (kept < letters && text_length(font, name + uoffset(name, letters - kept - 1)) <= room)
        kept++;
    return std::string("...") + (name + uoffset(name, letters - kept));
}

// A failed call in a few words.
static const char *reason(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return "permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "no space left";
    case ENOENT:
    case ENOTDIR: return "no such folder";
    case EROFS: return "read-only disk";
    case WRITE_SWAPPED: return "the file was replaced meanwhile";
    case WRITE_REMOVED: return "the file was removed meanwhile";
    case WRITE_NO_REMOVAL: return "the folder keeps every file made in it";
    default: return strerror(err);
    }
}

// What the name itself rules out, whatever is on the disk.
static const char *name_problem(const char *name) {
    size_t len = strlen(name);
    if (len == 0 || name[len - 1] == '/') return "no file name given";
    struct stat st;
    if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
    // Even where no such file is yet: a later start would read it.
    if (is_data_file_place(name)) return "one of Kindrel's own files";
    if (!is_picture_type(name)) return "unknown type: use PCX, BMP or TGA";
    return NULL;
}

// A file already at the name: the file itself, links followed, which must be
// a regular file the user may write and none of the data files of either place.
static const char *existing_file_problem(const char *name, WriteTarget &t) {
    struct stat st;
    t.exists = lstat(name, &st) == 0;
    if (!t.exists && errno != ENOENT) return reason(errno);
    t.path = name;
    if (!t.exists) return NULL;
    char *real = realpath(name, NULL);
    if (!real) return errno == ENOENT ? "the link leads nowhere" : reason(errno);
    t.path = real;
    free(real);
    // The resolved path holds no link, so what a later open without
    // following links finds is this, held until the write.
    int err = hold_target(t);
    if (err) return reason(err == ENOENT ? WRITE_REMOVED : err);
    if (!S_ISREG(t.st.st_mode)) return "not a regular file";
    if (is_data_file_itself(t.st)) return "one of Kindrel's own files";
    if (access(t.path.c_str(), W_OK) != 0) return reason(errno);
    return NULL;
}

// The folder the file goes into, which a new file must be allowed into.
static const char *folder_problem(WriteTarget &t) {
    size_t slash = t.path.rfind('/');
    t.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
    struct stat st;
    if (stat(t.folder.c_str(), &st) != 0) return reason(errno);
    if (!S_ISDIR(st.st_mode)) return "no such folder";
    if (t.exists) return NULL;
    if (access(t.folder.c_str(), W_OK | X_OK) != 0) return reason(errno);
    return NULL;
}

// Why name cannot take a screen shot, or NULL with the target filled in.
static const char *target_problem(const char *name, WriteTarget &t) {
    const char *why = name_problem(name);
    if (!why) why = existing_file_problem(name, t);
    if (!why) why = folder_problem(t);
    if (!why) why = i_name_field_problem(name);
    return why;
}

// Cancel first, for the focus; Esc its shortcut, as the alert would take an
// Esc of no button for the second.
static bool overwrite_agreed(const std::string &shown) {
    return screen_shot_alert("File exists. Overwrite?", shown.c_str(), NULL, "Cancel", "Overwrite",
                             KEY_ESC_ASCII, 0) == 2;
}

// A file that appears at a free name during the save is asked about as any
// existing file, and the save checked and tried again.
bool save_screen_shot(const char *filename, BITMAP *picture, const RGB *pal) {
    ASSERT(filename && picture && pal);
    static const WriteGuards guards = {i_remove_on_signal, i_hold_ending, i_release_ending};
    std::string shown = alert_name(filename);
    Bytes bytes;
    for (;;) {
        WriteTarget t;
        const char *why = target_problem(filename, t);
        if (!why && t.exists && !overwrite_agreed(shown)) return false;
        if (!why && bytes.empty() && !encode_picture(filename, picture, pal, bytes))
            why = "out of memory";
        if (!why) {
            int err = write_file_safely(t, bytes, guards);
            if (err == 0) return true;
            if (err == WRITE_APPEARED) continue;
            why = reason(err);
        }
        screen_shot_alert("Could not save", shown.c_str(), why, "Ok", NULL, 0, 0);
        return false;
    }
}

// The folder that the selector starts in when the current one will not do.
static const char *home_folder() {
    const char *home = getenv("HOME");
    if (home && *home) return home;
    struct passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

// The selector lists the current folder and may hand back a plain name as
// typed; when that folder is gone (it would show "/") or too deep for a name
// to fit, the home folder stands in while it runs, and a plain name is made
// whole against the folder it showed.
bool choose_screen_shot_file(char *path, int size) {
    ASSERT(path && size >= SHOT_PATH_BYTES);
    char shown[SHOT_PATH_LIMIT - NAME_MAX - 1];
    int here = -1;
    if (!getcwd(shown, sizeof shown)) {
        here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if ((chdir(home_folder()) != 0 && chdir("/") != 0) || !getcwd(shown, sizeof shown))
            strcpy(shown, "/");
    }
    memset(path, 0, size);
    i_hook_name_field(path, SHOT_PATH_LIMIT);
    bool chosen = file_select_at_rest("Enter Image File", path, "PCX;BMP;TGA", SHOT_PATH_BYTES);
    i_unhook_name_field();
    if (chosen && path[0] && path[0] != '/') {
        std::string whole = std::string(shown) + "/" + path;
        chosen = whole.size() < (size_t)size;
        if (chosen) strcpy(path, whole.c_str());
    }
    if (here >= 0) {
        if (fchdir(here) != 0) perror("kindrel: back to the starting folder");
        close(here);
    }
    return chosen;
}
