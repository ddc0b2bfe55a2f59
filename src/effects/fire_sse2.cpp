// The vector passes in 16-byte lanes: SSE2, which every x86-64 has, so this
// is the path of any machine without AVX2.
#include "fire_paths.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#define FIRE_LANES

struct Sse2 {
    typedef __m128i V;
    enum { N = 16 };

    static V load(const void *p) { return _mm_loadu_si128((const __m128i *)p); }
    static void store(void *p, V v) { _mm_storeu_si128((__m128i *)p, v); }
    static V zero() { return _mm_setzero_si128(); }
    static V splat8(int c) { return _mm_set1_epi8((char)c); }
    static V splat16(int c) { return _mm_set1_epi16((short)c); }

    // The even and odd bytes as 16-bit lanes, their sums, and back
    static V evens(V v) { return _mm_and_si128(v, splat16(0xFF)); }
    static V odds(V v) { return _mm_srli_epi16(v, 8); }
    static V pairs(V v) { return _mm_add_epi16(evens(v), odds(v)); }
    static V join(V even, V odd) { return _mm_or_si128(even, _mm_slli_epi16(odd, 8)); }
    // the bytes one place to the right, a 0 coming in at the left
    static V after_zero(V v) { return _mm_slli_si128(v, 1); }

    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V shr2_16(V v) { return _mm_srli_epi16(v, 2); }
    static V mulhi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V subs16(V a, V b) { return _mm_subs_epu16(a, b); }

    static V sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V subs8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V eq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V pick(V mask, V a, V b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // (a + b) / 2, truncated: the rounded-up mean less the bit that rounded it
    static V mean8(V a, V b) {
        return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), splat8(1)));
    }

    // The low 32 bits of the products a * b, lane by lane.
    static V mullo32(V a, V b) {
        V even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    // 16 bytes from 16 words of at most 255, in order
    static V narrow(V a, V b, V c, V d) {
        return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    }
    static V seed4(const uint32_t *w) {
        return _mm_and_si128(_mm_srli_epi32(load(w), 1), _mm_set1_epi32(255));
    }
    static V seeds(const uint32_t *w) {
        return narrow(seed4(w), seed4(w + 4), seed4(w + 8), seed4(w + 12));
    }
    static V code4(const uint32_t *w) {
        V d = _mm_srli_epi32(load(w), 1);
        return _mm_srli_epi32(mullo32(d, _mm_set1_epi32((int)INVERSE_OF_3)), 30);
    }
    static V codes(const uint32_t *w) {
        V top = narrow(code4(w), code4(w + 4), code4(w + 8), code4(w + 12));
        return _mm_min_epu8(top, splat8(SCATTER_STAY));
    }
};

#include "fire_lanes.h"

const FirePasses fire_sse2 = lane_passes<Sse2>();

#endif
