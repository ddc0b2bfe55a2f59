// Checks of the seven data files. The library's PCX loader trusts its header
// (a huge or inverted size makes it crash) and makes up what a cut file
// lacks, so a picture passes only when its header, its run-length data and
// its palette trailer are all whole; a raw palette needs 768 bytes of 0-63.
#include "datafiles.h"
#include "i_ending.h"

#include <allegro.h>
#include <assert.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t PALETTE_BYTES = 768;
const size_t PCX_HEADER = 128;
const size_t PCX_TRAILER = 1 + 768; // 0x0C, then 256 times red, green, blue
const unsigned PCX_MAX_SIDE = 4096;
const size_t MAX_FILE = 16 << 20;

std::string str(size_t n) {
    return std::to_string(n);
}

unsigned word_at(const unsigned char *p) {
    return p[0] | p[1] << 8;
}

// Why the header cannot be read as a 256-colour PCX; fills in the size.
std::string header_problem(const unsigned char *h, size_t size, unsigned &width, unsigned &height,
                           unsigned &line) {
    if (size == 0 || h[0] != 10) return "not a PCX picture";
    if (size < PCX_HEADER) return "picture header is cut short";
    // The loader skips the version byte and reads every release alike, so
    // any of them will do; 1 and those above 5 were never PCX releases. It
    // skips the encoding byte too, but always decodes runs.
    unsigned version = h[1];
    if (version > 5 || version == 1) return "unknown PCX version " + str(version);
    if (h[2] != 1) return "picture is not run-length encoded";
    unsigned bits = h[3], planes = h[65];
    if (bits != 8 || planes != 1)
        return "not an 8-bit picture (" + str(bits) + " bits, " + str(planes) + " planes)";
    unsigned xmin = word_at(h + 4), ymin = word_at(h + 6);
    unsigned xmax = word_at(h + 8), ymax = word_at(h + 10);
    if (xmin > xmax || ymin > ymax) return "picture has a negative size";
    width = xmax - xmin + 1;
    height = ymax - ymin + 1;
    if (width > PCX_MAX_SIDE || height > PCX_MAX_SIDE)
        return "picture is " + str(width) + " x " + str(height) + ", too large";
    line = word_at(h + 66);
    if (line < width)
        return "line length " + str(line) + " is shorter than the width " + str(width);
    if (line > PCX_MAX_SIDE) return "line length " + str(line) + " is too long";
    return "";
}

} // namespace

// Opened without blocking, so that a FIFO is refused instead of waited on.
std::string read_data_file(const char *filename, std::vector<unsigned char> &bytes) {
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? "no such file" : strerror(errno);
    std::string why;
    struct stat st;
    if (fstat(fd, &st) != 0)
        why = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if ((unsigned long long)st.st_size > MAX_FILE)
        why = "too large, over 16 MiB";
    bytes.clear();
    unsigned char chunk[65536];
    while (why.empty()) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = strerror(errno);
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > MAX_FILE) why = "too large, over 16 MiB";
    }
    close(fd);
    return why;
}

std::string palette_problem(const unsigned char *data, size_t size) {
    assert(data || size == 0);
    if (size < PALETTE_BYTES) return "only " + str(size) + " bytes, a palette needs 768";
    for (size_t i = 0; i < PALETTE_BYTES; i++)
        if (data[i] > 63) return "value " + str(data[i]) + " above 63 at byte " + str(i);
    return "";
}

std::string picture_problem(const unsigned char *data, size_t size) {
    assert(data || size == 0);
    unsigned width = 0, height = 0, line = 0;
    std::string why = header_problem(data, size, width, height, line);
    if (!why.empty()) return why;

    // Each line is coded on its own: a run ends within its line, as the
    // loader drops whatever of a run lies past the line's end.
    size_t at = PCX_HEADER;
    for (unsigned y = 0; y < height; y++) {
        unsigned x = 0;
        while (x < line) {
            if (at >= size) return "picture data is cut short";
            unsigned count = 1;
            if ((data[at] & 0xC0) == 0xC0) {
                count = data[at] & 0x3F;
                if (++at >= size) return "picture data is cut short";
            }
            at++;
            x += count;
        }
        if (x > line) return "picture data runs past the end of a line";
    }

    // The loader takes the first 0x0C after the picture data as the start
    // of the palette, so that must be the trailer's.
    if (size - at < PCX_TRAILER) return "no 256-colour palette at the end";
    size_t trailer = size - PCX_TRAILER;
    if (memchr(data + at, 0x0C, trailer - at) || data[trailer] != 0x0C)
        return "no 256-colour palette at the end";
    return "";
}

std::string palette_file_problem(const char *filename) {
    assert(filename);
    std::vector<unsigned char> bytes;
    std::string why = read_data_file(filename, bytes);
    return why.empty() ? palette_problem(bytes.data(), bytes.size()) : why;
}

std::string picture_file_problem(const char *filename) {
    assert(filename);
    std::vector<unsigned char> bytes;
    std::string why = read_data_file(filename, bytes);
    return why.empty() ? picture_problem(bytes.data(), bytes.size()) : why;
}

const char *const data_file_names[DATA_FILE_COUNT] = {
    "kindrel.pcx", "palette.pcx", "splash.pcx", "pal1.pal", "pal2.pal", "pal3.pal", "pal4.pal",
};

namespace {

// Anything of that name counts as there, even a broken link or a folder, so
// that a file in the current folder is never passed over for the installed
// one without a word.
bool is_there(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The running program's own path, as the kernel knows it.
std::string running_program() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    return buf;
}

std::string current_folder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : ".";
}

} // namespace

std::string installed_data_folder(const std::string &program) {
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    // The folder above the program's own: /usr for /usr/games/kindrel.
    std::string folder = program.substr(0, slash);
    size_t up = folder.rfind('/');
    std::string prefix = up == std::string::npos ? "." : folder.substr(0, up);
    return prefix + "/share/games/kindrel";
}

std::string data_file_path(const char *name, const std::string &program) {
    assert(name);
    if (is_there(name)) return name;
    std::string folder = installed_data_folder(program);
    if (!folder.empty() && is_there(folder + "/" + name)) return folder + "/" + name;
    return name;
}

std::string data_file_path(const char *name) {
    return data_file_path(name, running_program());
}

namespace {

bool same_folder(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool is_data_file_place(const char *path, const std::string &program) {
    assert(path);
    const char *slash = strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    bool data_name = false;
    for (const char *name : data_file_names)
        data_name = data_name || strcmp(base, name) == 0;
    if (!data_name) return false;
    std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash - path);
    std::string installed = installed_data_folder(program);
    return same_folder(folder, ".") || (!installed.empty() && same_folder(folder, installed));
}

bool is_data_file_place(const char *path) {
    return is_data_file_place(path, running_program());
}

std::string data_file_missing(const std::string &program) {
    std::string why = "not in the current folder (" + current_folder() + ")";
    std::string folder = installed_data_folder(program);
    return folder.empty() ? why : why + " nor in " + folder;
}

// A file in neither place is named by its bare name, one found is named by
// the path it was read from.
void check_data_files() {
    std::string program = running_program();
    for (const char *name : data_file_names) {
        bool palette = strstr(name, ".pal") != NULL;
        std::string path = data_file_path(name, program);
        if (path == name && !is_there(name)) fail_data_file(name, data_file_missing(program));
        std::string why =
            palette ? palette_file_problem(path.c_str()) : picture_file_problem(path.c_str());
        if (!why.empty()) fail_data_file(path.c_str(), why);
    }
}

// Ends with _exit: once the library is shut down, the destructor of a
// Bitmap still holding a picture would crash in destroy_bitmap, and exit()
// would run it.
void fail_data_file(const char *filename, const std::string &why) {
    assert(filename);
    i_stop_watching_display();
    allegro_exit(); // back to text mode first, so the message is seen; safe if never started
    fprintf(stderr, "kindrel: cannot use '%s': %s\n", filename, why.c_str());
    fflush(NULL);
    _exit(1);
}
