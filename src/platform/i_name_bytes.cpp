// File names read as letters with every byte kept, and the picture of a byte
// that is not UTF-8: the reading is strict (shortest forms only, no
// surrogates, nothing past U+10FFFF), so that each spelling of a letter is
// the only one and a name written back is the name read.
#include "i_name_bytes.h"
#include <allegro.h>

enum { LAST_CODE_POINT = 0x10FFFF, FIRST_SURROGATE = 0xD800, LAST_SURROGATE = 0xDFFF };

static bool continues(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

int i_name_letter(const char *s, int *bytes) {
    ASSERT(s && bytes);
    const unsigned char *u = (const unsigned char *)s;
    unsigned b = u[0];
    *bytes = 1;
    if (b < 0x80) return b;
    // The lead byte gives the length and the range of the byte after it,
    // which rules out the overlong forms, the surrogates and the letters
    // past U+10FFFF.
    int more;
    unsigned letter, low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        letter = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        letter = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        letter = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return BYTE_LETTER_BASE + b;
    }
    if (u[1] < low || u[1] > high) return BYTE_LETTER_BASE + b;
    for (int i = 1; i <= more; i++) {
        if (!continues(u[i])) return BYTE_LETTER_BASE + b;
        letter = letter << 6 | (u[i] & 0x3F);
    }
    *bytes = more + 1;
    return (int)letter;
}

bool i_name_letter_ok(int c) {
    if (c >= FIRST_BYTE_LETTER && c <= LAST_BYTE_LETTER) return true;
    return c >= 0 && c <= LAST_CODE_POINT && (c < FIRST_SURROGATE || c > LAST_SURROGATE);
}

int i_name_letter_bytes(int c) {
    if (!i_name_letter_ok(c)) return 1;
    if (c >= FIRST_BYTE_LETTER && c <= LAST_BYTE_LETTER) return 1;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

int i_name_put_letter(char *s, int c) {
    ASSERT(s);
    unsigned char *u = (unsigned char *)s;
    if (!i_name_letter_ok(c)) c = '^';
    if (c >= FIRST_BYTE_LETTER && c <= LAST_BYTE_LETTER) {
        u[0] = (unsigned char)(c - BYTE_LETTER_BASE);
        return 1;
    }
    int n = i_name_letter_bytes(c);
    static const unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = n - 1; i > 0; i--, c >>= 6)
        u[i] = (unsigned char)(0x80 | (c & 0x3F));
    u[0] = (unsigned char)(leads[n] | c);
    return n;
}

// The hex digits, three pixels wide and five high, bit 2 the leftmost.
// clang-format off
static const uint8_t digits[16][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, // 0 1 2 3
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, // 4 5 6 7
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, // 8 9 A B
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}, // C D E F
};
// clang-format on

// The box fills the rows and columns a letter of the font takes (all but the
// last of each, the space between letters and lines); each digit sits in the
// middle of its half.
enum { BOX_W = BYTE_GLYPH_W - 1, BOX_H = BYTE_GLYPH_H - 1, DIGIT_TOP = 1, HIGH_X = 4, LOW_X = 8 };

void i_byte_glyph(unsigned char byte, uint16_t rows[BYTE_GLYPH_H]) {
    ASSERT(rows);
    for (int y = 0; y < BYTE_GLYPH_H; y++)
        rows[y] = y < BOX_H ? (uint16_t)((1u << BOX_W) - 1) : 0;
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 3; x++) {
            unsigned bit = 4u >> x;
            if (digits[byte >> 4][y] & bit) rows[DIGIT_TOP + y] &= (uint16_t) ~(1u << (HIGH_X + x));
            if (digits[byte & 15][y] & bit) rows[DIGIT_TOP + y] &= (uint16_t) ~(1u << (LOW_X + x));
        }
    }
}
