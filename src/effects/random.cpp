// The state of the C library's random() before its first call: the additive
// feedback generator of degree 31 and gap 3, seeded with 1, with the first
// 310 words thrown away.
#include "random.h"

Random theRandom;

Random::Random() {
    int32_t w[34];
    w[0] = 1;
    for (int k = 1; k < 31; k++) {
        // 16807 * w mod (2^31 - 1), without overflowing 32 bits
        int32_t hi = w[k - 1] / 127773, lo = w[k - 1] % 127773;
        int32_t v = 16807 * lo - 2836 * hi;
        w[k] = v < 0 ? v + 2147483647 : v;
    }
    for (int k = 31; k < 34; k++)
        w[k] = w[k - 31];
    // Word k of the sequence lives in r[k & 31]; from word 34 on it is
    // w[k - 31] + w[k - 3], modulo 2^32.
    for (int k = 2; k < 34; k++)
        r[k & 31] = (uint32_t)w[k];
    i = 34;
    for (int k = 0; k < 310; k++)
        Next();
}

int cool_random() {
    return cool_random(theRandom);
}
