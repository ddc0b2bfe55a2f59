// The random source against the C library's own random(), and its two ways
// of drawing (one at a time and a block of words at once) against each other.
#include "random.h"
#include <gtest/gtest.h>
#include <stdlib.h>

TEST(Random, FirstMillionDrawsAreTheLibraryOnes) {
    // The library starts as if seeded with 1; seeding with 1 here undoes any
    // seeding that other code in this test process has done.
    srandom(1);
    Random r;
    for (int k = 0; k < 1000000; k++)
        ASSERT_EQ(r.Next(), random()) << "draw " << k;
}

TEST(Random, WordsAndSingleDrawsKeepOneSequence) {
    // Sizes that start, fill and straddle the generator's blocks.
    static const int takes[] = {0,   1, Random::BATCH, 30, 31,  32, Random::BATCH - 1, 640,
                                639, 2, Random::BATCH, 0,  333, 1};
    Random mixed, single;
    for (int round = 0; round < 20; round++) {
        for (int n : takes) {
            const uint32_t *w = mixed.Words(n);
            for (int k = 0; k < n; k++)
                ASSERT_EQ((long)(w[k] >> 1), single.Next()) << "round " << round << ", n " << n;
            for (int k = 0; k < round; k++)
                ASSERT_EQ(mixed.Next(), single.Next());
        }
    }
}

TEST(Random, CopiesDrawTheSameFromWhereTheyWere) {
    Random a;
    for (int k = 0; k < 1500; k++)
        a.Next();
    Random b = a;
    for (int k = 0; k < 3000; k++)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(Random, SkipsAsManyDrawsAsItIsAsked) {
    // Within the block made, to its end and past it, each power of the
    // jumps and past the largest one, and a scattered frame's worth.
    static const long skips[] = {
        0,    1,    2,     30,     31,     1000,           1024,      1055,          1056,
        1057, 4096, 65535, 524287, 524288, 524288 + 12345, 640 * 478, 3 * 524288 + 5};
    Random jumped, drawn;
    for (long n : skips) {
        jumped.Skip(n);
        for (long k = 0; k < n; k++)
            drawn.Next();
        const uint32_t *w = jumped.Words(700);
        for (int k = 0; k < 700; k++)
            ASSERT_EQ((long)(w[k] >> 1), drawn.Next()) << "after a skip of " << n;
        for (int k = 0; k < 40; k++)
            ASSERT_EQ(jumped.Next(), drawn.Next()) << "after a skip of " << n;
    }
}
