// Checks of the data files' bytes, with nothing of the platform and no exit,
// so that the fuzzers link them alone. The library's PCX loader trusts its
// header (a huge or inverted size makes it crash) and makes up what a cut file
// lacks, so a picture passes only when its header, its run-length data and its
// palette trailer are all whole; a raw palette needs 768 bytes of 0-63.
#include "datafile_checks.h"

#include <assert.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opened without blocking, so that a FIFO is refused instead of waited on,
// and never as the controlling terminal: a program without one (started by
// setsid) would take a terminal linked at a data file's name as its own, and
// a ^C typed there would end it.
std::string read_data_file(const char *filename, std::vector<unsigned char> &bytes) {
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
