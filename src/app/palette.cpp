// The raw palette file: 256 entries of red, green and blue, one byte each,
// 0 to 63, no header. Only the first 768 bytes are read, and the entries
// come from the very bytes that were checked, read once.
#include "palette.h"
#include "datafiles.h"
#include <string>
#include <vector>

// Opened for reading only, so a read-only installation works.
void LoadPalette(const char *filename, RGB *palette) {
    ASSERT(filename && palette);
    std::vector<unsigned char> bytes;
    std::string why = read_data_file(filename, bytes);
    if (why.empty()) why = palette_problem(bytes.data(), bytes.size());
    if (!why.empty()) fail_data_file(filename, why);
    for (int i = 0; i < 256; i++) {
        palette[i].r = bytes[3 * i];
        palette[i].g = bytes[3 * i + 1];
        palette[i].b = bytes[3 * i + 2];
    }
}
