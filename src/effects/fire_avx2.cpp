// The vector passes in 32-byte lanes, built for AVX2 whatever the compiler's
// own target; they run only where the CPU reports AVX2.
#include "fire_paths.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define FIRE_LANES __attribute__((target("avx2")))

struct Avx2 {
    typedef __m256i V;
    enum { N = 32 };

    FIRE_LANES static V load(const void *p) { return _mm256_loadu_si256((const __m256i *)p); }
    FIRE_LANES static void store(void *p, V v) { _mm256_storeu_si256((__m256i *)p, v); }
    FIRE_LANES static V zero() { return _mm256_setzero_si256(); }
    FIRE_LANES static V splat8(int c) { return _mm256_set1_epi8((char)c); }
    FIRE_LANES static V splat16(int c) { return _mm256_set1_epi16((short)c); }

    FIRE_LANES static V evens(V v) { return _mm256_and_si256(v, splat16(0xFF)); }
    FIRE_LANES static V odds(V v) { return _mm256_srli_epi16(v, 8); }
    FIRE_LANES static V pairs(V v) { return _mm256_maddubs_epi16(v, splat8(1)); }
    FIRE_LANES static V join(V even, V odd) {
        return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
    }
    // the bytes one place to the right, a 0 coming in at the left: each half
    // takes the byte before it from [0, low half]
    FIRE_LANES static V after_zero(V v) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
    }

    FIRE_LANES static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    FIRE_LANES static V shr2_16(V v) { return _mm256_srli_epi16(v, 2); }
    FIRE_LANES static V mulhi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    FIRE_LANES static V subs16(V a, V b) { return _mm256_subs_epu16(a, b); }

    FIRE_LANES static V sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    FIRE_LANES static V subs8(V a, V b) { return _mm256_subs_epu8(a, b); }
    FIRE_LANES static V eq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    FIRE_LANES static V pick(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    FIRE_LANES static V mean8(V a, V b) {
        return _mm256_sub_epi8(_mm256_avg_epu8(a, b),
                               _mm256_and_si256(_mm256_xor_si256(a, b), splat8(1)));
    }

    // 32 bytes from 32 words of at most 255, in order: the packs interleave
    // the four inputs by 4-byte groups within each half, the permute undoes it.
    FIRE_LANES static V narrow(V a, V b, V c, V d) {
        V x = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
    FIRE_LANES static V seed8(const uint32_t *w) {
        return _mm256_and_si256(_mm256_srli_epi32(load(w), 1), _mm256_set1_epi32(255));
    }
    FIRE_LANES static V seeds(const uint32_t *w) {
        return narrow(seed8(w), seed8(w + 8), seed8(w + 16), seed8(w + 24));
    }
    FIRE_LANES static V code8(const uint32_t *w) {
        V d = _mm256_srli_epi32(load(w), 1);
        return _mm256_srli_epi32(_mm256_mullo_epi32(d, _mm256_set1_epi32((int)INVERSE_OF_3)), 30);
    }
    FIRE_LANES static V codes(const uint32_t *w) {
        V top = narrow(code8(w), code8(w + 8), code8(w + 16), code8(w + 24));
        return _mm256_min_epu8(top, splat8(SCATTER_STAY));
    }
};

#include "fire_lanes.h"

const FirePasses fire_avx2 = lane_passes<Avx2>();

#endif
