// The image holder: a picture and the palette that came with it. Pictures are
// checked before the library's loader sees them, as it crashes on bad headers.
#include "datafiles.h"
#include "kindrel.h"

Bitmap::Bitmap() : bmp(NULL) {}

Bitmap::~Bitmap() {
    if (bmp) destroy_bitmap(bmp);
}

// A file that fails the picture check leaves the Bitmap empty, like a failed load.
void Bitmap::Load(const char *filename) {
    Destroy();
    if (picture_file_problem(filename).empty()) bmp = load_bitmap(filename, palette);
}

void Bitmap::Save(const char *filename) {
    if (bmp) save_bitmap(filename, bmp, palette);
}

void Bitmap::Destroy() {
    if (bmp) destroy_bitmap(bmp);
    bmp = NULL;
}

void load_picture_or_fail(Bitmap &picture, const char *filename) {
    picture.Load(filename);
    if (picture.bmp) return;
    std::string why = picture_file_problem(filename);
    fail_data_file(filename, why.empty() ? "the picture reader refused it" : why);
}
