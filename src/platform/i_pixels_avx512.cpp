// The row lookup 64 cells at a time with AVX-512 VBMI: each of the pixel's
// four bytes is a permute of its 256-byte table, and the bytes are woven into
// words. A table lookup a cell is bound by its loads; this is bound by the
// stores, about three times as fast.
#include "i_pixels.h"
#ifdef __x86_64__
#include <immintrin.h>

// The cells' order within 64 that the weaving (which works within 16-byte
// lanes) turns back into the row's: position p holds the cell whose word
// lands there.
static __m512i weave_order() {
    alignas(64) uint8_t order[64];
    for (int p = 0; p < 64; p++)
        order[p] = (uint8_t)(16 * (p % 16 / 4) + 4 * (p / 16) + p % 4);
    return _mm512_load_si512(order);
}

// The 64 pixels of cells c (in weave order) as four vectors of 16, in order.
static void look_up_64(__m512i c, const __m512i t[4][4], __m512i out[4]) {
    __mmask64 high = _mm512_movepi8_mask(c); // cells 128 to 255
    __m512i b[4];
    for (int k = 0; k < 4; k++)
        b[k] = _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(t[k][0], c, t[k][1]),
                                      _mm512_permutex2var_epi8(t[k][2], c, t[k][3]));
    __m512i lo01 = _mm512_unpacklo_epi8(b[0], b[1]), hi01 = _mm512_unpackhi_epi8(b[0], b[1]);
    __m512i lo23 = _mm512_unpacklo_epi8(b[2], b[3]), hi23 = _mm512_unpackhi_epi8(b[2], b[3]);
    out[0] = _mm512_unpacklo_epi16(lo01, lo23);
    out[1] = _mm512_unpackhi_epi16(lo01, lo23);
    out[2] = _mm512_unpacklo_epi16(hi01, hi23);
    out[3] = _mm512_unpackhi_epi16(hi01, hi23);
}

void i_look_up_wide(const uint8_t *in, uint32_t *out, int w, const IPixelTable &table) {
    ASSERT(w <= 0 || (in && out && ((uintptr_t)out & 63) == 0));
    static const __m512i order = weave_order();
    __m512i t[4][4], words[4];
    for (int k = 0; k < 4; k++)
        for (int q = 0; q < 4; q++)
            t[k][q] = _mm512_load_si512(table.byte[k] + 64 * q);
    int x = 0;
    for (; x + 64 <= w; x += 64) {
        look_up_64(_mm512_maskz_permutexvar_epi8(~0ull, order, _mm512_loadu_si512(in + x)), t,
                   words);
        for (int j = 0; j < 4; j++)
            _mm512_stream_si512((__m512i *)(out + x + 16 * j), words[j]);
    }
    // The last cells, fewer than 64, read under a mask; their whole lines go
    // past the cache like the others, and only the last part line is written
    // under a mask (a plain store, which must first own the line that the X
    // server holds), so that nothing past the row is touched.
    int left = w - x;
    if (left <= 0) return;
    __mmask64 cells = ~0ull >> (64 - left);
    look_up_64(_mm512_maskz_permutexvar_epi8(~0ull, order, _mm512_maskz_loadu_epi8(cells, in + x)),
               t, words);
    int j = 0;
    for (; 16 * (j + 1) <= left; j++)
        _mm512_stream_si512((__m512i *)(out + x + 16 * j), words[j]);
    if (16 * j < left)
        _mm512_mask_storeu_epi32(out + x + 16 * j, (__mmask16)(cells >> 16 * j), words[j]);
}
#else
void i_look_up_wide(const uint8_t *, uint32_t *, int, const IPixelTable &) {}
#endif
