// The raw palette file: 256 entries of red, green and blue, one byte each,
// 0 to 63, no header. Only the first 768 bytes are read.
#include "datafiles.h"
#include "kindrel.h"
#include <stdio.h>

// Opened for reading only, so a read-only installation works.
void LoadPalette(const char *filename, RGB *palette) {
    ASSERT(filename && palette);
    std::string why = palette_file_problem(filename);
    if (!why.empty()) fail_data_file(filename, why);
    FILE *f = fopen(filename, "rb");
    if (!f) fail_data_file(filename, "cannot open it");
    for (int i = 0; i < 256; i++) {
        int r = fgetc(f), g = fgetc(f), b = fgetc(f);
        if (b == EOF || r > 63 || g > 63 || b > 63) {
            fclose(f);
            fail_data_file(filename, "it changed while being read");
        }
        palette[i].r = (unsigned char)r;
        palette[i].g = (unsigned char)g;
        palette[i].b = (unsigned char)b;
    }
    fclose(f);
}
