// Fuzzing the picture check that guards the library's PCX loader: whatever
// it accepts, the loader must read whole, without crashing, without running
// off the end of the data, and at the size the header gives.
#include "datafile_checks.h"

#include <allegro.h>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The bytes under test as a read-only packfile, noting a read past the end.
struct Source {
    const uint8_t *data;
    size_t size, at;
    bool overrun;
};

int src_fclose(void *) {
    return 0;
}

int src_getc(void *u) {
    Source *s = (Source *)u;
    if (s->at >= s->size) {
        s->overrun = true;
        return EOF;
    }
    return s->data[s->at++];
}

int src_ungetc(int c, void *u) {
    Source *s = (Source *)u;
    if (s->at > 0) s->at--;
    return c;
}

long src_fread(void *p, long n, void *u) {
    Source *s = (Source *)u;
    long left = (long)(s->size - s->at);
    if (n > left) {
        s->overrun = true;
        n = left;
    }
    memcpy(p, s->data + s->at, n);
    s->at += n;
    return n;
}

int src_putc(int, void *) {
    return EOF;
}

long src_fwrite(const void *, long, void *) {
    return 0;
}

int src_fseek(void *u, int offset) {
    Source *s = (Source *)u;
    if (offset < 0 || s->size - s->at < (size_t)offset) {
        s->overrun = true;
        s->at = s->size;
        return -1;
    }
    s->at += offset;
    return 0;
}

int src_feof(void *u) {
    Source *s = (Source *)u;
    return s->at >= s->size;
}

int src_ferror(void *) {
    return 0;
}

const PACKFILE_VTABLE source_vtable = {src_fclose, src_getc,  src_ungetc, src_fread, src_putc,
                                       src_fwrite, src_fseek, src_feof,   src_ferror};

unsigned word_at(const uint8_t *p) {
    return p[0] | p[1] << 8;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) abort();
    set_color_depth(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!picture_problem(data, size).empty()) return 0;
    Source source = {data, size, 0, false};
    PACKFILE *f = pack_fopen_vtable(&source_vtable, &source);
    if (!f) abort();
    RGB pal[256];
    BITMAP *b = load_pcx_pf(f, pal);
    pack_fclose(f);
    if (!b || source.overrun) abort();
    int w = word_at(data + 8) - word_at(data + 4) + 1;
    int h = word_at(data + 10) - word_at(data + 6) + 1;
    if (b->w != w || b->h != h || bitmap_color_depth(b) != 8) abort();
    destroy_bitmap(b);
    return 0;
}
