// The table of effects: the eight in the order of their keys, F1 to F8, each
// with its name, its rule and its pass. The frame loop, the tests and their
// plain loops, the benchmarks and the montage all take the effects from here.
#ifndef KINDREL_EFFECTS_H
#define KINDREL_EFFECTS_H

#include "fire.h"

struct FireEffect {
    int key;          // the function key that selects it: 1 for F1 to 8 for F8
    const char *name; // as the montage labels it
    FireRule rule;    // what its pass makes of each cell
    void (*pass)(const FireRows &f, Random &rnd); // after the seeding
};

// A pass that makes no draws, in the table's form.
template <void (*PASS)(const FireRows &)> void without_draws(const FireRows &f, Random &) {
    PASS(f);
}

enum { FIRE_EFFECTS = 8 };

// clang-format off
inline constexpr FireEffect fire_effects[FIRE_EFFECTS] = {
    // key  name                        rule           pass
    {1,     "straight rise",            RISE,          without_draws<fire_rise>},
    {2,     "Z blend",                  Z_BLEND,       without_draws<fire_z_blend>},
    {3,     "scattered two-cell blend", SCATTER_BLEND, fire_scatter_blend<Random>},
    {4,     "T blend",                  T_BLEND,       without_draws<fire_t_blend>},
    {5,     "S blend",                  S_BLEND,       without_draws<fire_s_blend>},
    {6,     "scattered rise",           SCATTER_RISE,  fire_scatter_rise<Random>},
    {7,     "two-cell blend",           PAIR_BLEND,    without_draws<fire_pair_blend>},
    {8,     "block blend",              BLOCK_BLEND,   without_draws<fire_block_blend>},
};
// clang-format on

// The effect of key F`key` is entry key - 1, which the frame loop's order of
// keys (the highest held wins) relies on.
constexpr bool fire_keys_in_order() {
    for (int e = 0; e < FIRE_EFFECTS; e++)
        if (fire_effects[e].key != e + 1) return false;
    return true;
}
static_assert(fire_keys_in_order(), "the table's keys must be 1 to 8 in order");

inline const FireEffect &fire_effect_of_key(int key) {
    assert(key >= 1 && key <= FIRE_EFFECTS);
    return fire_effects[key - 1];
}

// One frame of an effect: the seeds, then its pass.
inline void fire_step(const FireEffect &e, const FireRows &f, Random &rnd) {
    fire_seed(f, rnd);
    e.pass(f, rnd);
}

#endif
