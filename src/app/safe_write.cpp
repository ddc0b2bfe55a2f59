// The safe write of a whole file: through a temporary file in the target's
// folder, put in place by one rename or link, into the file itself with its
// room reserved first, or at a new name made exclusively. Every file opened
// after the checks is opened without following links and used only when it
// is the very file checked, which is held open meanwhile.
#include "safe_write.h"

#include <assert.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

typedef std::vector<unsigned char> Bytes;

void no_path(const char *) {}
void nothing() {}

// Between the steps: an existing file whose owner, group, mode or attributes
// a copy cannot have; a disk that can put no copy at a new name without
// replacing what may be there; a disk that renames nothing over a file.
enum { NOT_KEPT = -1, NO_PLACING = -10, NO_REPLACING = -11 };

// Every open of a path another user may have put something at: no link
// followed, no wait on a FIFO, no terminal taken as the controlling one.
const int OUTSIDE = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path of an open file that any call taking a path reaches it by.
std::string fd_path(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Why path is no longer the checked file, after an open of it failed with
// err: removed, replaced (by a link, a folder, a FIFO, another file), or err.
int gone_or(int err, const std::string &path, const struct stat &checked) {
    struct stat now;
    if (lstat(path.c_str(), &now) != 0) return errno == ENOENT ? WRITE_REMOVED : err;
    return same_file(now, checked) ? err : WRITE_SWAPPED;
}

// path opened with flags, without following a link, and kept only when it is
// the file that was checked: the descriptor, or an errno or WRITE_SWAPPED or
// WRITE_REMOVED.
int open_checked(const std::string &path, int flags, const struct stat &checked, int &fd) {
    fd = open(path.c_str(), flags | OUTSIDE);
    if (fd < 0) return gone_or(errno, path, checked);
    struct stat st;
    if (fstat(fd, &st) == 0 && same_file(st, checked)) return 0;
    close(fd);
    fd = -1;
    return WRITE_SWAPPED;
}

// All of bytes from where fd stands: 0 or an errno.
int write_all(int fd, const unsigned char *data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += (size_t)n;
    }
    return 0;
}

// An append-only or immutable folder: whatever is made there stays.
bool refuses_removal(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool refuses =
        ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    close(fd);
    return refuses;
}

// A name for a temporary file in folder, ".kindrel-" and six random letters;
// the caller tries again while one is taken.
std::string temporary_name(const std::string &folder) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Without the kernel's random bytes, the clock's nanoseconds will do.
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != (ssize_t)sizeof random)
        for (size_t i = 0; i < sizeof random; i++)
            random[i] = (unsigned char)((now.tv_nsec >> (5 * i)) ^ getpid());
    std::string name = folder + "/.kindrel-";
    for (unsigned char r : random)
        name += letters[r % (sizeof letters - 1)];
    return name;
}

// A temporary file open for writing: unnamed (nothing to leave behind, even
// on a kill) where the disk can, else named, and then on the list removed at
// a quit for as long as the name is there.
struct Temporary {
    int fd = -1;
    std::string name; // empty while unnamed
};

// Whether the open file can be reached through /proc/self/fd, which is how an
// unnamed file is given a name: not where /proc is not mounted.
bool reachable_by_path(int fd) {
    struct stat open_file, by_path;
    return fstat(fd, &open_file) == 0 && stat(fd_path(fd).c_str(), &by_path) == 0 &&
           same_file(open_file, by_path);
}

// A new name in folder for the temporary file, made by make(name) (0 or an
// errno) and put on the list removed at a quit with no quit in between.
template <typename Make>
int name_temporary(const std::string &folder, Temporary &tmp, const WriteGuards &guards,
                   Make make) {
    for (int tries = 0; tries < 100; tries++) {
        std::string name = temporary_name(folder);
        guards.hold_ending();
        int err = make(name);
        if (!err) {
            tmp.name = name;
            guards.remove_on_quit(tmp.name.c_str());
        }
        guards.release_ending();
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

// The temporary's name taken off the list once it is gone: renamed into
// place, or removed (remove). Called with the ending held off.
void forget_name(Temporary &tmp, bool remove, const WriteGuards &guards) {
    if (remove) unlink(tmp.name.c_str());
    guards.remove_on_quit(NULL);
    tmp.name.clear();
}

// The temporary file made as open() makes any file of that mode, so that a
// new file's mode goes through the umask or the folder's default ACL.
int make_temporary(const std::string &folder, mode_t mode, bool may_name, Temporary &tmp,
                   const WriteGuards &guards) {
    tmp.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
    if (tmp.fd >= 0 && reachable_by_path(tmp.fd)) return 0;
    if (tmp.fd >= 0) {
        close(tmp.fd);
        tmp.fd = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    if (!may_name) return WRITE_NO_REMOVAL;
    return name_temporary(folder, tmp, guards, [&](const std::string &name) {
        tmp.fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | OUTSIDE, mode);
        return tmp.fd < 0 ? errno : 0;
    });
}

// The unnamed temporary file given a name of its own in folder.
int link_temporary(const std::string &folder, Temporary &tmp, const WriteGuards &guards) {
    if (!tmp.name.empty()) return 0;
    return name_temporary(folder, tmp, guards, [&](const std::string &name) {
        return linkat(AT_FDCWD, fd_path(tmp.fd).c_str(), AT_FDCWD, name.c_str(),
                      AT_SYMLINK_FOLLOW) == 0
                   ? 0
                   : errno;
    });
}

// The finished temporary file under the new name `to`, which it never
// replaces: WRITE_APPEARED when a file is there by now, NO_PLACING on a disk
// that neither renames without replacing nor links.
int place_new(Temporary &tmp, const std::string &to, const WriteGuards &guards) {
    int err = 0;
    guards.hold_ending();
    if (tmp.name.empty()) {
        if (linkat(AT_FDCWD, fd_path(tmp.fd).c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW))
            err = errno;
    } else if (renameat2(AT_FDCWD, tmp.name.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        forget_name(tmp, false, guards);
    } else if (errno != EINVAL && errno != ENOSYS) {
        err = errno;
    } else if (link(tmp.name.c_str(), to.c_str()) != 0) {
        // a disk without the flag: a link cannot replace either
        err = errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS ? NO_PLACING : errno;
    }
    guards.release_ending();
    return err == EEXIST ? WRITE_APPEARED : err;
}

// Whether a failed rename over an existing file says the disk never replaces
// one (FAT through some FUSE drivers: EEXIST), rather than a fault of this
// write (ENOSPC, EIO) that a write in place would meet as well.
bool cannot_replace(int err) {
    return err == EEXIST || err == ENOTEMPTY || err == EOPNOTSUPP || err == ENOSYS;
}

// The finished temporary file renamed over the target, while the target is
// still the file that was checked; the quit that comes meanwhile waits for
// the rename, so that the name is either the temporary's or the target's.
// NO_REPLACING where the disk renames nothing over a file.
int place_over(Temporary &tmp, const WriteTarget &t, const WriteGuards &guards) {
    int err = link_temporary(t.folder, tmp, guards);
    if (err) return err;
    struct stat now;
    if (lstat(t.path.c_str(), &now) != 0) return errno == ENOENT ? WRITE_REMOVED : errno;
    if (!same_file(now, t.st)) return WRITE_SWAPPED;
    guards.hold_ending();
    err = rename(tmp.name.c_str(), t.path.c_str()) == 0 ? 0 : errno;
    if (!err) forget_name(tmp, false, guards);
    guards.release_ending();
    return cannot_replace(err) ? NO_REPLACING : err;
}

// The old file's extended attributes, its ACL among them, onto the new one;
// an ACL that the new file took from its folder's default goes, as the old
// file had none. 0, or NOT_KEPT when one cannot be read or set.
int copy_attributes(int from, int to) {
    const char ACL[] = "system.posix_acl_access";
    std::vector<char> names(1024);
    ssize_t len;
    while ((len = flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (len < 0) return errno == ENOTSUP ? 0 : NOT_KEPT;
    bool had_acl = false;
    std::vector<char> value(1024);
    for (const char *name = names.data(); name < names.data() + len; name += strlen(name) + 1) {
        ssize_t size;
        while ((size = fgetxattr(from, name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        if (size < 0 || fsetxattr(to, name, value.data(), (size_t)size, 0) != 0) return NOT_KEPT;
        had_acl = had_acl || strcmp(name, ACL) == 0;
    }
    if (!had_acl && fremovexattr(to, ACL) != 0 && errno != ENODATA && errno != ENOTSUP)
        return NOT_KEPT;
    return 0;
}

// The old file's owner, group and mode onto the copy, each only where it
// differs, as a disk of one owner and mode for all (FAT) can set neither.
bool give_owner_and_mode(int to, const struct stat &copy, const struct stat &old) {
    mode_t mode = old.st_mode & 07777;
    bool same_owner = copy.st_uid == old.st_uid && copy.st_gid == old.st_gid;
    return (same_owner || fchown(to, old.st_uid, old.st_gid) == 0) &&
           ((copy.st_mode & 07777) == mode || fchmod(to, mode) == 0);
}

// The old file's owner, group, mode, ACL and attributes onto the copy, read
// from the old file only when it is still the one checked (one the user may
// not read is written in place). The ACL goes on after the mode, as a change
// of mode rewrites the ACL's mask.
int keep_what_the_old_file_has(const WriteTarget &t, int to) {
    int old;
    int err = open_checked(t.path, O_RDONLY, t.st, old);
    if (err) return err == EACCES ? NOT_KEPT : err;
    struct stat copy;
    if (fstat(to, &copy) != 0)
        err = errno;
    else
        err = give_owner_and_mode(to, copy, t.st) ? copy_attributes(old, to) : NOT_KEPT;
    close(old);
    return err;
}

// A finished temporary file in the target's folder put in place: 0, an errno,
// NOT_KEPT when the copy cannot have what the old file has (a file of another
// user, a group the user is not in, an attribute only a privileged user may
// set), NO_REPLACING, or one of the WRITE_ results. Nothing of it stays
// behind on a failure.
int write_through_temporary(const WriteTarget &t, const Bytes &bytes, const WriteGuards &guards) {
    Temporary tmp;
    int err =
        make_temporary(t.folder, t.exists ? 0600 : 0666, !refuses_removal(t.folder), tmp, guards);
    if (err) return err;
    if (t.exists) err = keep_what_the_old_file_has(t, tmp.fd);
    if (!err) err = write_all(tmp.fd, bytes.data(), bytes.size());
    if (!err && fsync(tmp.fd) != 0) err = errno;
    if (!err) err = t.exists ? place_over(tmp, t, guards) : place_new(tmp, t.path, guards);
    close(tmp.fd);
    if (!tmp.name.empty()) {
        guards.hold_ending();
        forget_name(tmp, true, guards);
        guards.release_ending();
    }
    return err;
}

// A new file made at its very name, where the disk can put no finished copy
// there without replacing (FAT through FUSE): from the moment it exists until
// it is whole it is on the list removed at a quit, and a failure removes it.
int write_exclusively(const WriteTarget &t, const Bytes &bytes, const WriteGuards &guards) {
    guards.hold_ending();
    int fd = open(t.path.c_str(), O_CREAT | O_EXCL | O_WRONLY | OUTSIDE, 0666);
    int err = fd < 0 ? errno : 0;
    if (!err) guards.remove_on_quit(t.path.c_str());
    guards.release_ending();
    if (err) return err == EEXIST ? WRITE_APPEARED : err;
    err = write_all(fd, bytes.data(), bytes.size());
    if (!err && fsync(fd) != 0) err = errno;
    struct stat made, now;
    guards.hold_ending();
    // removed only while the name is still the file made here
    if (err && fstat(fd, &made) == 0 && lstat(t.path.c_str(), &now) == 0 && same_file(made, now))
        unlink(t.path.c_str());
    guards.remove_on_quit(NULL);
    guards.release_ending();
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

// Room for size bytes, or none where the disk cannot reserve it (ext2, NFSv3:
// glibc's stand-in would read through a write-only descriptor): *reserved
// says which.
int reserve(int fd, off_t size, bool *reserved) {
    *reserved = fallocate(fd, 0, 0, size) == 0;
    if (*reserved || errno == EOPNOTSUPP || errno == ENOSYS) return 0;
    return errno;
}

// Whether the disk has room for size more bytes, as far as it tells.
bool room_for(int fd, off_t size) {
    struct statvfs disk;
    return fstatvfs(fd, &disk) != 0 ||
           (unsigned long long)disk.f_bavail * disk.f_frsize >= (unsigned long long)size;
}

// The part of bytes beyond the file's old end, where no room could be
// reserved: a full disk fails here, before a byte of the old picture changes,
// and the old length is put back. A disk that takes no write starting at a
// file's end (FAT through FUSE) takes the whole from the start instead, when
// it says it has the room: *whole tells.
int write_beyond_the_end(int fd, const Bytes &bytes, off_t old_size, bool *whole) {
    *whole = false;
    int err = lseek(fd, old_size, SEEK_SET) < 0 ? errno : 0;
    if (!err) err = write_all(fd, bytes.data() + old_size, bytes.size() - (size_t)old_size);
    if (err) {
        int put_back = ftruncate(fd, old_size); // the first error is the one to tell
        (void)put_back;
    }
    if (err == EPERM) {
        *whole = true;
        err = room_for(fd, (off_t)bytes.size() - old_size) ? 0 : ENOSPC;
    }
    return err;
}

// Into the file itself, which so keeps its inode, links, owner and mode. Its
// room is reserved first, so that a full disk fails before a byte of the old
// picture is overwritten; where the disk cannot reserve, the part beyond the
// old end goes first, and is cut off again when it does not fit. The old
// tail is cut only once the new picture is in, and no quit ends the program
// in between.
int write_in_place(const WriteTarget &t, const Bytes &bytes, const WriteGuards &guards) {
    int fd;
    int err = open_checked(t.path, O_WRONLY, t.st, fd);
    if (err) return err;
    struct stat st;
    err = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    bool reserved = false;
    if (!err) err = reserve(fd, (off_t)bytes.size(), &reserved);
    size_t head = bytes.size();
    if (!err && !reserved && (off_t)head > st.st_size) {
        bool whole;
        err = write_beyond_the_end(fd, bytes, st.st_size, &whole);
        if (!whole) head = (size_t)st.st_size;
    }
    if (!err && lseek(fd, 0, SEEK_SET) < 0) err = errno;
    if (!err) {
        guards.hold_ending();
        err = write_all(fd, bytes.data(), head);
        // only a longer old file is cut: FAT through FUSE refuses a cut to
        // the length a file has
        if (!err && fstat(fd, &st) != 0) err = errno;
        if (!err && st.st_size > (off_t)bytes.size() && ftruncate(fd, (off_t)bytes.size()) != 0)
            err = errno;
        guards.release_ending();
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

} // namespace

const WriteGuards no_write_guards = {no_path, nothing, nothing};

HeldFile::~HeldFile() {
    if (fd >= 0) close(fd);
}

// O_PATH: held without reading it, so that a file the user may only write is
// held too, and opening it does nothing to what it is.
int hold_target(WriteTarget &t) {
    assert(!t.path.empty() && t.held.fd < 0);
    t.held.fd = open(t.path.c_str(), O_PATH | OUTSIDE);
    t.exists = t.held.fd >= 0;
    if (!t.exists) return errno;
    if (fstat(t.held.fd, &t.st) == 0) return 0;
    int err = errno;
    close(t.held.fd);
    t.held.fd = -1;
    t.exists = false;
    return err;
}

// A new file, or one of a single link in a folder the user may write and
// remove from, goes through a temporary file where the copy can keep
// everything of the old one and the disk can rename it over the old one; any
// other existing file is written in place, the copy removed first.
int write_file_safely(const WriteTarget &t, const Bytes &bytes, const WriteGuards &guards) {
    assert(!t.path.empty() && !t.folder.empty() && guards.remove_on_quit);
    assert(!t.exists || t.held.fd >= 0);
    if (!t.exists) {
        int err = write_through_temporary(t, bytes, guards);
        return err == NO_PLACING ? write_exclusively(t, bytes, guards) : err;
    }
    if (t.st.st_nlink == 1 && access(t.folder.c_str(), W_OK | X_OK) == 0 &&
        !refuses_removal(t.folder)) {
        int err = write_through_temporary(t, bytes, guards);
        bool refused = err == NOT_KEPT || err == NO_REPLACING || err == EACCES || err == EPERM;
        if (!refused) return err;
    }
    return write_in_place(t, bytes, guards);
}
