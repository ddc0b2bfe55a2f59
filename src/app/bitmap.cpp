// The image holder: a picture and the palette that came with it. A picture
// file is read once and checked, and the library's loader, which crashes on
// bad headers, decodes those very bytes from memory: never the file again.
#include "bitmap.h"
#include "datafiles.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// The bytes being decoded and how far the loader has read.
struct Reading {
    const std::vector<unsigned char> *bytes;
    size_t at;
};

Reading &reading_of(void *userdata) {
    return *(Reading *)userdata;
}
size_t left(const Reading &r) {
    return r.bytes->size() - r.at;
}

int mem_fclose(void *) {
    return 0;
}
int mem_getc(void *userdata) {
    Reading &r = reading_of(userdata);
    return left(r) ? (*r.bytes)[r.at++] : EOF;
}
int mem_ungetc(int c, void *userdata) {
    Reading &r = reading_of(userdata);
    if (r.at == 0 || c == EOF) return EOF;
    r.at--;
    return c;
}
long mem_fread(void *p, long n, void *userdata) {
    Reading &r = reading_of(userdata);
    size_t count = n < 0 ? 0 : (size_t)n < left(r) ? (size_t)n : left(r);
    memcpy(p, r.bytes->data() + r.at, count);
    r.at += count;
    return (long)count;
}
int mem_putc(int, void *) {
    return EOF;
}
long mem_fwrite(const void *, long, void *) {
    return 0;
}
int mem_fseek(void *userdata, int offset) {
    Reading &r = reading_of(userdata);
    if (offset < 0 || (size_t)offset > left(r)) return -1;
    r.at += (size_t)offset;
    return 0;
}
int mem_feof(void *userdata) {
    return left(reading_of(userdata)) == 0;
}
int mem_ferror(void *) {
    return 0;
}
const PACKFILE_VTABLE reading_vtable = {mem_fclose, mem_getc,  mem_ungetc, mem_fread, mem_putc,
                                        mem_fwrite, mem_fseek, mem_feof,   mem_ferror};

// Loads the picture into b, or says why not; b ends empty on failure.
std::string load_checked(Bitmap &b, const char *filename) {
    b.Destroy();
    std::vector<unsigned char> bytes;
    std::string why = read_data_file(filename, bytes);
    if (why.empty()) why = picture_problem(bytes.data(), bytes.size());
    if (!why.empty()) return why;
    Reading r = {&bytes, 0};
    PACKFILE *f = pack_fopen_vtable(&reading_vtable, &r);
    if (!f) return "out of memory";
    b.bmp = load_pcx_pf(f, b.palette);
    pack_fclose(f);
    return b.bmp ? "" : "the picture reader refused it";
}

} // namespace

Bitmap::Bitmap() : bmp(NULL) {}

Bitmap::~Bitmap() {
    if (bmp) destroy_bitmap(bmp);
}

// A file that fails the picture check leaves the Bitmap empty, like a failed load.
void Bitmap::Load(const char *filename) {
    load_checked(*this, filename);
}

void Bitmap::Save(const char *filename) {
    if (bmp) save_bitmap(filename, bmp, palette);
}

void Bitmap::Destroy() {
    if (bmp) destroy_bitmap(bmp);
    bmp = NULL;
}

void load_picture_or_fail(Bitmap &picture, const char *filename) {
    std::string why = load_checked(picture, filename);
    if (!why.empty()) fail_data_file(filename, why);
}
