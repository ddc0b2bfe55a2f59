// File names read as letters with every byte kept: UTF-8 in its shortest form
// reads as its letters, and any other byte as a letter of its own, which
// writes back as that byte, so any name goes to text and back unchanged.
// Plain functions, and the picture that shows such a byte.
#ifndef KINDREL_I_NAME_BYTES_H
#define KINDREL_I_NAME_BYTES_H

#include <stdint.h>

// The letters that stand for the bytes 0x80 to 0xFF: lone surrogates, which
// no UTF-8 in its shortest form can spell, so they cannot stand for a letter
// of a name as well.
enum { BYTE_LETTER_BASE = 0xDC00, FIRST_BYTE_LETTER = 0xDC80, LAST_BYTE_LETTER = 0xDCFF };

// The letter at s and how many bytes it takes (1 for the terminating 0).
int i_name_letter(const char *s, int *bytes);

// Whether c can be written: a letter of Unicode that is no surrogate, or a
// byte's letter.
bool i_name_letter_ok(int c);

// How many bytes c is written as, and c written at s (a letter that cannot
// be written goes as '^'): the count.
int i_name_letter_bytes(int c);
int i_name_put_letter(char *s, int c);

// A byte's letter as it is shown, BYTE_GLYPH_W by BYTE_GLYPH_H: the byte's
// two hex digits cut out of a dark box, twice the width of a letter of the
// 8x8 font, each half one digit. Bit x of rows[y] is the pixel at (x, y).
enum { BYTE_GLYPH_W = 16, BYTE_GLYPH_H = 8 };
void i_byte_glyph(unsigned char byte, uint16_t rows[BYTE_GLYPH_H]);

#endif
