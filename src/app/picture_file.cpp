// The picture of a screen shot coded into memory: the library's packfile
// writing into a growing buffer, and the coder each extension picks. The
// library's own file writer drops the error of its last flush, so on a full
// disk it would report a short file as saved.
#include "picture_file.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes &buffer_of(void *userdata) {
    return *(Bytes *)userdata;
}
int mem_fclose(void *) {
    return 0;
}
int mem_getc(void *) {
    return EOF;
}
int mem_ungetc(int, void *) {
    return EOF;
}
long mem_fread(void *, long, void *) {
    return 0;
}
int mem_putc(int c, void *out) {
    buffer_of(out).push_back((unsigned char)c);
    return c;
}
long mem_fwrite(const void *p, long n, void *out) {
    const unsigned char *bytes = (const unsigned char *)p;
    buffer_of(out).insert(buffer_of(out).end(), bytes, bytes + n);
    return n;
}
int mem_fseek(void *, int) {
    return -1;
}
int mem_feof(void *) {
    return 0;
}
int mem_ferror(void *) {
    return 0;
}
const PACKFILE_VTABLE memory_vtable = {mem_fclose, mem_getc,  mem_ungetc, mem_fread, mem_putc,
                                       mem_fwrite, mem_fseek, mem_feof,   mem_ferror};

typedef int (*Coder)(PACKFILE *, BITMAP *, const RGB *);

// The coder that the name's extension picks, or NULL.
Coder coder_of(const char *name) {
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

} // namespace

bool is_picture_type(const char *name) {
    ASSERT(name);
    return coder_of(name) != NULL;
}

bool encode_picture(const char *name, BITMAP *picture, const RGB *pal, Bytes &out) {
    ASSERT(name && picture && pal);
    Coder save = coder_of(name);
    if (!save) return false;
    out.clear();
    PACKFILE *f = pack_fopen_vtable(&memory_vtable, &out);
    if (!f) return false;
    int result = save(f, picture, pal);
    pack_fclose(f);
    return result == 0 && !out.empty();
}
