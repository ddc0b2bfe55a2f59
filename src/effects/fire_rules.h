// The rules of the eight effects' passes as constants, each written once:
// the portable and the vector kernels and the tests' plain loops all take
// them from here, so a change of a rule is one edit.
#ifndef KINDREL_FIRE_RULES_H
#define KINDREL_FIRE_RULES_H

// The cells that a rule sums, as bits of a row: left, middle, right, and the
// groups of them that the rules take.
enum {
    CELL_W = 1,
    CELL_M = 2,
    CELL_E = 4,
    CELL_WM = CELL_W | CELL_M,
    CELL_ME = CELL_M | CELL_E,
    CELL_WME = CELL_W | CELL_M | CELL_E
};

// What a pass makes of each source cell (y, x): the cells `row` of row y and
// `below` of row y + 1 summed, divided by `divisor` with truncation, less
// `cooling`, and 0 where that is negative. The result goes to (y - 1, x), or
// in a scattered pass to one column left, in place or right, one draw each.
// A full pass takes rows 1 to Vh and columns 0 to Vw, a short one rows 1 to
// Vh - 1 and columns 0 to Vw - 1.
struct FireRule {
    int row, below; // CELL_ bits
    int divisor;
    int cooling;
    bool full;
    bool scattered;
};

// clang-format off
//                                          row y     row y + 1 divisor cooling full   scattered
inline constexpr FireRule RISE          = {CELL_M,   0,        1,      4,      true,  false};
inline constexpr FireRule Z_BLEND       = {CELL_WM,  CELL_ME,  4,      1,      true,  false};
inline constexpr FireRule T_BLEND       = {CELL_WME, CELL_M,   4,      1,      true,  false};
inline constexpr FireRule S_BLEND       = {CELL_ME,  CELL_WM,  4,      1,      true,  false};
inline constexpr FireRule BLOCK_BLEND   = {CELL_WME, CELL_WME, 6,      1,      true,  false};
inline constexpr FireRule PAIR_BLEND    = {CELL_M,   CELL_M,   2,      2,      false, false};
inline constexpr FireRule SCATTER_BLEND = {CELL_M,   CELL_M,   2,      1,      false, true};
inline constexpr FireRule SCATTER_RISE  = {CELL_M,   0,        1,      2,      false, true};
// clang-format on

// The second seed row is the seed less this, wrapping at 8 bits, whatever
// the effect's own cooling.
enum { SECOND_SEED_DROP = 4 };

#endif
