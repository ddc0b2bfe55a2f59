// Writing a whole file over a place that was checked beforehand, so that the
// file written is the file checked: never half old and half new, never through
// a link planted meanwhile, never over a file that appeared meanwhile. Plain
// POSIX and Linux calls only; tested without a display.
#ifndef KINDREL_SAFE_WRITE_H
#define KINDREL_SAFE_WRITE_H

#include <string>
#include <sys/stat.h>
#include <vector>

// A file held open from its check to its write: while it is open, no other
// file can be given its inode, so its device and inode name it alone.
struct HeldFile {
    int fd = -1;
    HeldFile() = default;
    HeldFile(HeldFile &&other) noexcept : fd(other.fd) { other.fd = -1; }
    HeldFile &operator=(HeldFile &&) = delete;
    ~HeldFile();
};

// The place as the checks found it.
struct WriteTarget {
    std::string path;   // the file itself, links resolved
    std::string folder; // the folder that holds it
    bool exists = false;
    struct stat st = {}; // of the existing file: whom a later open must find
    HeldFile held;       // the existing file, held
};

// The existing file at t.path, which holds no link, held and its status
// taken: 0, or an errno (ENOENT when nothing is there).
int hold_target(WriteTarget &t);

// What the program does around a write: a file of its own making that a quit
// must remove (NULL when there is none), and a stretch that a quit must not
// cut: an in-place rewrite, or a name made or dropped together with its place
// on that list. The defaults do nothing.
struct WriteGuards {
    void (*remove_on_quit)(const char *path);
    void (*hold_ending)();
    void (*release_ending)();
};
extern const WriteGuards no_write_guards;

// Results beyond 0 and an errno.
enum {
    WRITE_APPEARED = -2,   // a file came to the free name meanwhile; nothing written
    WRITE_SWAPPED = -3,    // the checked file was replaced meanwhile; nothing written
    WRITE_NO_REMOVAL = -4, // the folder lets nothing be removed, and a temporary file is needed
    WRITE_REMOVED = -5,    // the checked file was removed meanwhile; nothing written
};

// Writes bytes to the target, whose existing file must be held. A new file
// is made as any program's new file (mode 0666 through the umask, or the
// folder's default ACL) and put in place only where the name is still free;
// on a disk that can neither link nor rename without replacing, it is made at
// its name exclusively and removed again when the write fails or a quit
// comes. An existing file is replaced through a
// temporary file when the copy can keep its owner, group, mode, ACL and
// extended attributes and the disk renames it over the old one, else written
// in place (its inode, links and owner kept), with its room reserved first
// where the disk can. Everything is on
// the disk before it returns 0.
int write_file_safely(const WriteTarget &t, const std::vector<unsigned char> &bytes,
                      const WriteGuards &guards = no_write_guards);

#endif
