// The program's one random source: the C library's random() as it runs when
// nobody seeds it, computed here so that a draw is a few instructions. The
// seeds, the scatter and the particles all draw from theRandom, in order.
#ifndef KINDREL_RANDOM_H
#define KINDREL_RANDOM_H

#include <stdint.h>

class Random {
  public:
    Random();
    // The next draw, 0 to 2^31 - 1, the same as the next random() would give.
    long Next() {
        uint32_t v = r[(i + 29) & 31] + r[(i + 1) & 31];
        r[i & 31] = v;
        i++;
        return (long)(v >> 1);
    }

  private:
    uint32_t r[32]; // the last 32 words of the additive feedback sequence
    unsigned i;     // index of the word that the next draw produces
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

#endif
