// The library's UTF-8 handlers replaced by ones that keep every byte, and its
// font given a letter for each byte that is not UTF-8. The file selector, its
// name field, the alerts and the library's own file calls all read and write
// names through these handlers, so a name listed, shown, picked and opened
// is the name on the disk.
#include "i_file_names.h"
#include "i_name_bytes.h"
#include <allegro.h>
#include <stdlib.h>

static int name_getc(const char *s) {
    int bytes;
    return i_name_letter(s, &bytes);
}

static int name_getx(char **s) {
    int bytes;
    int c = i_name_letter(*s, &bytes);
    *s += bytes;
    return c;
}

static int name_setc(char *s, int c) {
    return i_name_put_letter(s, c);
}

static int name_width(const char *s) {
    int bytes;
    i_name_letter(s, &bytes);
    return bytes;
}

static int name_cwidth(int c) {
    return i_name_letter_bytes(c);
}

static int name_isok(int c) {
    return i_name_letter_ok(c);
}

void i_keep_name_bytes() {
    enum { UTF8_WIDTH_MAX = 4 };
    register_uformat(U_UTF8, name_getc, name_getx, name_setc, name_width, name_cwidth, name_isok,
                     UTF8_WIDTH_MAX);
    // The current format's handlers are taken when it is set.
    set_uformat(U_UTF8);
}

static struct {
    FONT *was;
    FONT *with_bytes;
} fonts;

static void let_go_of_font() {
    if (font == fonts.with_bytes) font = fonts.was;
    destroy_font(fonts.with_bytes);
    fonts.with_bytes = NULL;
}

enum { BYTE_LETTERS = LAST_BYTE_LETTER - FIRST_BYTE_LETTER + 1, GRID = 255, INK = 1 };

// The bytes' letters as the library's font grabber reads a picture: one row
// of boxes in a grid of colour 255, the first for the space.
static BITMAP *byte_letters_picture() {
    BITMAP *b = create_bitmap_ex(8, 1 + BYTE_LETTERS * (BYTE_GLYPH_W + 1), BYTE_GLYPH_H + 2);
    if (!b) return NULL;
    clear_to_color(b, GRID);
    for (int i = 0; i < BYTE_LETTERS; i++) {
        uint16_t rows[BYTE_GLYPH_H];
        i_byte_glyph((unsigned char)(FIRST_BYTE_LETTER - BYTE_LETTER_BASE + i), rows);
        int left = 1 + i * (BYTE_GLYPH_W + 1);
        for (int y = 0; y < BYTE_GLYPH_H; y++)
            for (int x = 0; x < BYTE_GLYPH_W; x++)
                putpixel(b, left + x, 1 + y, rows[y] >> x & 1 ? INK : 0);
    }
    return b;
}

void i_show_name_bytes() {
    if (fonts.with_bytes) return;
    BITMAP *picture = byte_letters_picture();
    FONT *letters = picture ? grab_font_from_bitmap(picture) : NULL;
    if (picture) destroy_bitmap(picture);
    if (letters && transpose_font(letters, FIRST_BYTE_LETTER - ' ') == 0)
        fonts.with_bytes = merge_fonts(font, letters);
    if (letters) destroy_font(letters);
    // Without them such a byte shows as '^', as the library's own font has it.
    if (!fonts.with_bytes) return;
    fonts.was = font;
    font = fonts.with_bytes;
    atexit(let_go_of_font);
}
