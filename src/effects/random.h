// The program's one random source: the C library's random() as it runs when
// nobody seeds it, computed here in blocks so that a draw is a few
// instructions. The seeds, the scatter and the particles all draw from
// theRandom, in order.
#ifndef KINDREL_RANDOM_H
#define KINDREL_RANDOM_H

#include <assert.h>
#include <stdint.h>

class Random {
  public:
    enum { BATCH = 1024 }; // the most draws that Words hands out at once

    Random();

    // The next draw, 0 to 2^31 - 1, the same as the next random() would give.
    long Next() {
        if (next == MADE) Refill();
        return (long)(w[next++] >> 1);
    }

    // The next n draws at once, as the generator's 32-bit words: draw k is
    // word k shifted right by one. The words stay valid until the next draw.
    const uint32_t *Words(int n) {
        assert(n >= 0 && n <= BATCH);
        if (MADE - next < n) Refill();
        const uint32_t *p = w + next;
        next += n;
        return p;
    }

    // Moves past the next n draws, as n calls of Next would, by jumps of
    // the generator: a whole frame's draws cost a few matrix products.
    void Skip(long n);

  private:
    enum { LAG = 31, MADE = BATCH + 32 };
    void Refill();

    // Consecutive words of the additive feedback sequence, w[next] the next
    // draw's; the last LAG of them are what the next block is made from. Two
    // spare words take the overshoot of the 3-wide loop.
    uint32_t w[MADE + 2];
    int next;
};

extern Random theRandom;

// A column offset of -1, 0 or +1 from one draw.
template <class R> inline int cool_random(R &rnd) {
    switch (rnd.Next() % 3) {
    case 0: return -1;
    case 1: return 0;
    default: return 1;
    }
}

int cool_random();

// n draws gone by, for any source with Next; the program's own jumps.
template <class R> void skip_draws(R &rnd, long n) {
    for (; n > 0; n--)
        rnd.Next();
}

inline void skip_draws(Random &rnd, long n) {
    rnd.Skip(n);
}

#endif
