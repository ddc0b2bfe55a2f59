// The C library's random() before its first call: the additive feedback
// generator of degree 31 and gap 3, seeded with 1, with the first 310 words
// thrown away. Words are made a block at a time.
#include "random.h"
#include <string.h>

Random theRandom;

Random::Random() {
    // Word k of the sequence is seq[k]; the first draw is word 344's.
    uint32_t seq[344];
    int32_t v = 1;
    seq[0] = 1;
    for (int k = 1; k < 31; k++) {
        // 16807 * v mod (2^31 - 1), without overflowing 32 bits
        int32_t hi = v / 127773, lo = v % 127773;
        v = 16807 * lo - 2836 * hi;
        if (v < 0) v += 2147483647;
        seq[k] = (uint32_t)v;
    }
    for (int k = 31; k < 34; k++)
        seq[k] = seq[k - 31];
    for (int k = 34; k < 344; k++)
        seq[k] = seq[k - 31] + seq[k - 3];
    memset(w, 0, sizeof w);
    memcpy(w + MADE - LAG, seq + 344 - LAG, LAG * sizeof w[0]);
    next = MADE;
}

// Moves the unused words and the LAG words that the next ones are made from
// to the front, then fills the block. w[k] = w[k - 31] + w[k - 3] runs as
// three chains side by side, each word a register add away from the one three
// places back.
void Random::Refill() {
    int from = next < MADE - LAG ? next : MADE - LAG, kept = MADE - from;
    memmove(w, w + from, kept * sizeof w[0]);
    next -= from;
    uint32_t a = w[kept - 3], b = w[kept - 2], c = w[kept - 1];
    for (int k = kept; k < MADE; k += 3) {
        a += w[k - LAG];
        b += w[k + 1 - LAG];
        c += w[k + 2 - LAG];
        w[k] = a;
        w[k + 1] = b;
        w[k + 2] = c;
    }
}

int cool_random() {
    return cool_random(theRandom);
}
