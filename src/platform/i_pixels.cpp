// The fire's cells as X pixels. The table's lookup is the present's one pass
// over the fire; on x86-64 it writes whole lines past the cache, as the X
// server has read the image since the last frame and holds its lines, and
// where the processor has AVX-512 VBMI it permutes 64 cells at a time.
#include "i_pixels.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// An 8-bit channel value placed in a mask of any width.
static uint32_t in_mask(int value, unsigned long mask) {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask), bits = __builtin_popcountl(mask);
    unsigned long v =
        bits >= 8 ? (unsigned long)value << (bits - 8) : (unsigned long)value >> (8 - bits);
    return (uint32_t)((v << shift) & mask);
}

void i_pixel_table(const RGB palette[PAL_SIZE], const unsigned long masks[3], IPixelTable &table) {
    ASSERT(palette && masks);
    for (int c = 0; c < PAL_SIZE; c++) {
        const RGB &rgb = palette[c];
        table.pixel[c] = in_mask(_rgb_scale_6[rgb.r & 63], masks[0]) |
                         in_mask(_rgb_scale_6[rgb.g & 63], masks[1]) |
                         in_mask(_rgb_scale_6[rgb.b & 63], masks[2]);
    }
    i_pixel_bytes(table);
}

void i_pixel_bytes(IPixelTable &table) {
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < PAL_SIZE; c++)
            table.byte[k][c] = (uint8_t)(table.pixel[c] >> 8 * k);
}

// Asked while the program's statics are made, so the processor's features
// are read first.
static bool can_go_wide() {
#ifdef __x86_64__
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

static bool wide_lookup = can_go_wide();

bool i_pixels_go_wide(bool wide) {
    wide_lookup = wide && can_go_wide();
    return wide_lookup;
}

void i_look_up_row(const uint8_t *in, uint32_t *out, int w, const IPixelTable &t) {
    ASSERT(w <= 0 || (in && out));
    const uint32_t *table = t.pixel;
    int x = 0;
    if (wide_lookup) {
        for (; x < w && ((uintptr_t)(out + x) & 63); x++)
            out[x] = table[in[x]];
        i_look_up_wide(in + x, out + x, w - x, t);
        return;
    }
#ifdef __SSE2__
    for (; x < w && ((uintptr_t)(out + x) & 15); x++)
        out[x] = table[in[x]];
    for (; x + 4 <= w; x += 4) {
        __m128i four = _mm_set_epi32((int)table[in[x + 3]], (int)table[in[x + 2]],
                                     (int)table[in[x + 1]], (int)table[in[x]]);
        _mm_stream_si128((__m128i *)(out + x), four);
    }
#endif
    for (; x < w; x++)
        out[x] = table[in[x]];
}

void i_rows_looked_up() {
#ifdef __SSE2__
    _mm_sfence();
#endif
}

// A frame's rows lie on some fifty pages that its sleep has let fall out of
// the TLB, and a walk for each page as the lookup reaches it nearly doubled
// the lookup's time. A touch of the rows a few ahead starts their walks
// while the rows before are looked up (the frame as a whole gains less: the
// walks are still made).
enum { ROWS_AHEAD = 8 };

static void touch_row(const uint8_t *in, const uint8_t *out, int w) {
    __builtin_prefetch(in);
    __builtin_prefetch(in + w - 1);
    __builtin_prefetch(out);
    __builtin_prefetch(out + 4L * w - 1);
}

void i_look_up_rows(const uint8_t *const *in, uint8_t *image, long pitch, int w, int y0, int y1,
                    const IPixelTable &table) {
    ASSERT(y1 <= y0 || w <= 0 || (in && image && pitch >= 4L * w && y0 >= 0));
    if (w <= 0) return;
    for (int y = y0; y < y1 && y < y0 + ROWS_AHEAD; y++)
        touch_row(in[y], image + y * pitch, w);
    for (int y = y0; y < y1; y++) {
        int ahead = y + ROWS_AHEAD;
        if (ahead < y1) touch_row(in[ahead], image + ahead * pitch, w);
        i_look_up_row(in[y], (uint32_t *)(image + y * pitch), w, table);
    }
    i_rows_looked_up();
}
