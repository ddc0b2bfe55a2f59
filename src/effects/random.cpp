// The C library's random() before its first call: the additive feedback
// generator of degree 31 and gap 3, seeded with 1, with the first 310 words
// thrown away. Words are made a block at a time, and skipped by jumps.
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

// A jump of the generator: its state, the last STATE words made, times a
// square matrix. M takes the state one word on; power[i] is M to the
// 2^i, so that a jump by n multiplies by the powers of n's bits, in any order.
namespace {
enum { STATE = 31 };  // the words that the next one is made from
enum { POWERS = 20 }; // up to 2^19 words a jump; a frame's fire draws fewer

struct Jumps {
    uint32_t power[POWERS][STATE][STATE];

    Jumps() {
        uint32_t(&m)[STATE][STATE] = power[0];
        memset(m, 0, sizeof m);
        for (int i = 0; i < STATE - 1; i++)
            m[i][i + 1] = 1;                           // each word moves one place down the state
        m[STATE - 1][0] = m[STATE - 1][STATE - 3] = 1; // the new word: w[k - 31] + w[k - 3]
        for (int p = 1; p < POWERS; p++)
            for (int i = 0; i < STATE; i++)
                for (int j = 0; j < STATE; j++) {
                    uint32_t sum = 0;
                    for (int k = 0; k < STATE; k++)
                        sum += power[p - 1][i][k] * power[p - 1][k][j];
                    power[p][i][j] = sum;
                }
    }

    void Apply(int p, uint32_t *state) const {
        uint32_t next[STATE];
        for (int i = 0; i < STATE; i++) {
            uint32_t sum = 0;
            for (int j = 0; j < STATE; j++)
                sum += power[p][i][j] * state[j];
            next[i] = sum;
        }
        memcpy(state, next, sizeof next);
    }
};
} // namespace

void Random::Skip(long n) {
    assert(n >= 0);
    if (n <= MADE - next) {
        next += (int)n;
        return;
    }
    // Past the words made: the block's last LAG words are the state to jump.
    n -= MADE - next;
    next = MADE;
    static const Jumps jumps;
    uint32_t *state = w + MADE - LAG;
    const long most = 1L << (POWERS - 1);
    for (; n >= most; n -= most)
        jumps.Apply(POWERS - 1, state);
    for (int p = 0; p < POWERS - 1; p++)
        if (n & (1L << p)) jumps.Apply(p, state);
}

int cool_random() {
    return cool_random(theRandom);
}
