// Writing a screen shot without harm: what cannot take one (no name, a folder, an
// unknown type, Kindrel's own files, a file the user may not write) is refused at
// once with its reason, and a file is replaced only when the user agrees, keeping its
// owner, group, mode, ACL, extended attributes and links, and its old picture when the
// new one cannot be written.
#include "actions.h"
#include "datafiles.h"
#include "i_dialogs.h"
#include "i_ending.h"
#include "setup.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

int (*screen_shot_alert)(const char *, const char *, const char *, const char *, const char *, int,
                         int) = setup_run_alert;

typedef std::vector<unsigned char> Bytes;

enum { KEY_ESC_ASCII = 27 };

// The library's packfile writing into a growing buffer: its own file writer
// drops the error of its last flush, so on a full disk it would report a
// short file as saved.
static Bytes &buffer_of(void *userdata) {
    return *(Bytes *)userdata;
}
static int mem_fclose(void *) {
    return 0;
}
static int mem_getc(void *) {
    return EOF;
}
static int mem_ungetc(int, void *) {
    return EOF;
}
static long mem_fread(void *, long, void *) {
    return 0;
}
static int mem_putc(int c, void *out) {
    buffer_of(out).push_back((unsigned char)c);
    return c;
}
static long mem_fwrite(const void *p, long n, void *out) {
    const unsigned char *bytes = (const unsigned char *)p;
    buffer_of(out).insert(buffer_of(out).end(), bytes, bytes + n);
    return n;
}
static int mem_fseek(void *, int) {
    return -1;
}
static int mem_feof(void *) {
    return 0;
}
static int mem_ferror(void *) {
    return 0;
}
static const PACKFILE_VTABLE memory_vtable = {mem_fclose, mem_getc, mem_ungetc,
                                              mem_fread,  mem_putc, mem_fwrite,
                                              mem_fseek,  mem_feof, mem_ferror};

typedef int (*Coder)(PACKFILE *, BITMAP *, const RGB *);

// The coder that the name's extension picks, or NULL.
static Coder coder_of(const char *name) {
    // clang-format off
    static const struct {
        const char *ext;
        Coder save;
    } formats[] = {
        // extension  coder
        {".pcx",      save_pcx_pf},
        {".bmp",      save_bmp_pf},
        {".tga",      save_tga_pf},
    };
    // clang-format on
    const char *dot = strrchr(name, '.');
    if (!dot || strchr(dot, '/')) return NULL;
    for (const auto &format : formats)
        if (strcasecmp(dot, format.ext) == 0) return format.save;
    return NULL;
}

static bool encode(Coder save, BITMAP *picture, const RGB *pal, Bytes &out) {
    PACKFILE *f = pack_fopen_vtable(&memory_vtable, &out);
    if (!f) return false;
    int result = save(f, picture, pal);
    pack_fclose(f);
    return result == 0 && !out.empty();
}

std::string alert_name(const char *name) {
    ASSERT(name);
    int chars = ustrlen(name);
    if (chars <= ALERT_NAME_CHARS) return name;
    return std::string("...") + (name + uoffset(name, chars - (ALERT_NAME_CHARS - 3)));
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
    default: return strerror(err);
    }
}

// Where a shot goes: the file itself, links followed, and its folder.
struct Target {
    std::string path, folder;
    bool exists;
    struct stat st; // of the existing file
};

static bool is_data_file(const struct stat &st) {
    for (const char *name : data_file_names) {
        struct stat data;
        if (stat(data_file_path(name).c_str(), &data) == 0 && data.st_dev == st.st_dev &&
            data.st_ino == st.st_ino)
            return true;
    }
    return false;
}

// Whether a file of the folder whose name is not UTF-8 shows as base: the
// selector lists it with a '^' for each byte it cannot read, and a pick of
// it hands back that spelling, which would make a second file.
static bool shown_for_another(const std::string &folder, const char *base) {
    if (!strchr(base, '^')) return false;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    char shown[NAME_MAX * 4 + 1];
    while (struct dirent *e = !found ? readdir(dir) : NULL) {
        do_uconvert(e->d_name, U_UTF8, shown, U_UTF8, sizeof shown);
        found = strcmp(shown, base) == 0 && strcmp(e->d_name, base) != 0;
    }
    closedir(dir);
    return found;
}

// Why name cannot take a screen shot, or NULL with the target filled in.
static const char *target_problem(const char *name, Target &t) {
    size_t len = strlen(name);
    if (len == 0 || name[len - 1] == '/') return "no file name given";
    struct stat st;
    if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
    // Even where no such file is yet: a later start would read it.
    if (is_data_file_place(name)) return "one of Kindrel's own files";
    if (!coder_of(name)) return "unknown type: use PCX, BMP or TGA";
    t.exists = lstat(name, &st) == 0;
    if (!t.exists && errno != ENOENT) return reason(errno);
    t.path = name;
    if (t.exists) {
        char *real = realpath(name, NULL);
        if (!real) return errno == ENOENT ? "the link leads nowhere" : reason(errno);
        t.path = real;
        free(real);
        if (stat(t.path.c_str(), &t.st) != 0) return reason(errno);
        if (!S_ISREG(t.st.st_mode)) return "not a regular file";
        if (is_data_file(t.st)) return "one of Kindrel's own files";
        if (access(t.path.c_str(), W_OK) != 0) return reason(errno);
    }
    size_t slash = t.path.rfind('/');
    t.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
    if (stat(t.folder.c_str(), &st) != 0) return reason(errno);
    if (!S_ISDIR(st.st_mode)) return "no such folder";
    if (!t.exists && access(t.folder.c_str(), W_OK | X_OK) != 0) return reason(errno);
    const char *base = t.path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    if (!t.exists && shown_for_another(t.folder, base)) return "the picked name is not UTF-8";
    return NULL;
}

// All of bytes from where fd stands: 0 or an errno.
static int write_all(int fd, const Bytes &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += (size_t)n;
    }
    return 0;
}

static mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

enum { NOT_KEPT = -1 };

// The old file's extended attributes, its ACL among them, onto the new one;
// an ACL that the new file took from its folder's default goes, as the old
// file had none. 0, or NOT_KEPT when one cannot be read or set.
static int copy_attributes(const char *from, int to) {
    const char ACL[] = "system.posix_acl_access";
    std::vector<char> names(1024);
    ssize_t len;
    while ((len = llistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (len < 0) return errno == ENOTSUP ? 0 : NOT_KEPT;
    bool had_acl = false;
    std::vector<char> value(1024);
    for (const char *name = names.data(); name < names.data() + len; name += strlen(name) + 1) {
        ssize_t size;
        while ((size = lgetxattr(from, name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        if (size < 0 || fsetxattr(to, name, value.data(), (size_t)size, 0) != 0) return NOT_KEPT;
        had_acl = had_acl || strcmp(name, ACL) == 0;
    }
    if (!had_acl && fremovexattr(to, ACL) != 0 && errno != ENODATA && errno != ENOTSUP)
        return NOT_KEPT;
    return 0;
}

// A finished temporary file in the target's folder, renamed over it: 0, an
// errno, or NOT_KEPT when the copy cannot have the old file's owner, group,
// mode, ACL and extended attributes (a file of another user, a group the
// user is not in, an attribute only a privileged user may set). The ACL
// goes on after the mode, as a change of mode rewrites the ACL's mask.
static int write_through_temporary(const Target &t, const Bytes &bytes) {
    std::string name = t.folder + "/.kindrel-XXXXXX";
    std::vector<char> tmp(name.begin(), name.end() + 1);
    int fd = mkstemp(tmp.data());
    if (fd < 0) return errno;
    i_remove_on_signal(tmp.data());
    int err = 0;
    if (t.exists &&
        (fchown(fd, t.st.st_uid, t.st.st_gid) != 0 || fchmod(fd, t.st.st_mode & 07777) != 0))
        err = NOT_KEPT;
    else if (t.exists)
        err = copy_attributes(t.path.c_str(), fd);
    else if (fchmod(fd, new_file_mode()) != 0)
        err = errno;
    if (!err) err = write_all(fd, bytes);
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(tmp.data(), t.path.c_str()) != 0) err = errno;
    if (err) unlink(tmp.data());
    i_remove_on_signal(NULL);
    return err;
}

// Into the file itself, which so keeps its inode, links, owner and mode. Its
// room is reserved first, so that a full disk fails before a byte of the old
// picture is overwritten; the old tail is cut only once the new picture is in,
// and no signal or lost display ends the program in between.
static int write_in_place(const Target &t, const Bytes &bytes) {
    int fd = open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    int err = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (!err) err = posix_fallocate(fd, 0, (off_t)bytes.size());
    if (!err) {
        i_hold_ending();
        err = write_all(fd, bytes);
        if (!err && ftruncate(fd, (off_t)bytes.size()) != 0) err = errno;
        i_release_ending();
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

// A new file, or one of a single link in a folder the user may write, goes
// through a temporary file where the copy can keep everything of the old one;
// an existing file whose folder refuses the temporary file is written in place.
static int write_picture(const Target &t, const Bytes &bytes) {
    if (!t.exists || (t.st.st_nlink == 1 && access(t.folder.c_str(), W_OK | X_OK) == 0)) {
        int err = write_through_temporary(t, bytes);
        bool refused = err == NOT_KEPT || (t.exists && (err == EACCES || err == EPERM));
        if (!refused) return err;
    }
    return write_in_place(t, bytes);
}

bool save_screen_shot(const char *filename, BITMAP *picture, const RGB *pal) {
    ASSERT(filename && picture && pal);
    std::string shown = alert_name(filename);
    Target t;
    const char *why = target_problem(filename, t);
    // Cancel first, for the focus; Esc its shortcut, as the alert would
    // take an Esc of no button for the second.
    if (!why && t.exists &&
        screen_shot_alert("File exists. Overwrite?", shown.c_str(), NULL, "Cancel", "Overwrite",
                          KEY_ESC_ASCII, 0) != 2)
        return false;
    Bytes bytes;
    if (!why && !encode(coder_of(filename), picture, pal, bytes)) why = "out of memory";
    if (!why) {
        int err = write_picture(t, bytes);
        if (err == 0) return true;
        why = reason(err);
    }
    screen_shot_alert("Could not save", shown.c_str(), why, "Ok", NULL, 0, 0);
    return false;
}

// The folder that the selector starts in when the current one will not do.
static const char *home_folder() {
    const char *home = getenv("HOME");
    if (home && *home) return home;
    struct passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

// The library's file selector drops every letter beyond ASCII typed into its
// name field. Its field's procedure is wrapped for the run: such a letter
// goes to the library's plain edit field, which keeps it, in UTF-8; and the
// field takes no letter past the library's limit for a path in bytes.
static char *selector_path;
static int (*selector_field)(int, DIALOG *, int);
static int (*library_mouse_b)();

static int any_letter_field_proc(int msg, DIALOG *d, int c) {
    if (msg == MSG_UCHAR && c >= ' ') {
        if (strlen(selector_path) + ucwidth(c) >= SHOT_PATH_LIMIT) return D_USED_CHAR;
        if (c > 127) return d_edit_proc(msg, d, c);
    }
    return selector_field(msg, d, c);
}

// The dialog manager asks for the buttons in every pass: in the selector's
// first, its field is the row that edits our path.
static int mouse_b_wrapping_field() {
    for (DIALOG *d = active_dialog; d && d->proc; d++)
        if (d->dp == selector_path && d->proc != any_letter_field_proc) {
            selector_field = d->proc;
            d->proc = any_letter_field_proc;
        }
    return library_mouse_b();
}

static bool select_any_name(char *path) {
    selector_path = path;
    library_mouse_b = gui_mouse_b;
    gui_mouse_b = mouse_b_wrapping_field;
    bool chosen = file_select_at_rest("Enter Image File", path, "PCX;BMP;TGA", SHOT_PATH_BYTES);
    gui_mouse_b = library_mouse_b;
    return chosen;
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
    bool chosen = select_any_name(path);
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
