// Tests of the fire's cells as X pixels: the palette's table in the masks of
// the visuals X servers have, the row lookup at every width and start,
// against the plain one-cell-at-a-time lookup, and rows into an image.
#include "i_pixels.h"
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

// How a 6-bit palette value shows on an 8-bit channel.
int screen8(int c) {
    return (c << 2) | (c >> 4);
}

TEST(Pixels, TableInTheVisualsMasks) {
    RGB palette[PAL_SIZE] = {};
    palette[1] = {63, 0, 0, 0};
    palette[2] = {0, 63, 0, 0};
    palette[3] = {16, 32, 1, 0};
    struct Case {
        const char *visual;
        unsigned long masks[3];
        uint32_t colour1, colour2, colour3;
    };
    // clang-format off
    const Case cases[] = {
        // visual      red         green       blue        63,0,0      0,63,0      16,32,1
        {"x8r8g8b8", {0xff0000,   0x00ff00,   0x0000ff}, 0xff0000,   0x00ff00,   0x418204},
        {"x8b8g8r8", {0x0000ff,   0x00ff00,   0xff0000}, 0x0000ff,   0x00ff00,   0x048241},
        {"r5g6b5",   {0xf800,     0x07e0,     0x001f},   0xf800,     0x07e0,     0x4400},
        {"x2r10g10b10", {0x3ff00000, 0x000ffc00, 0x000003ff}, 0x3fc00000, 0x000ff000,
         (uint32_t)(screen8(16) << 22 | screen8(32) << 12 | screen8(1) << 2)},
    };
    // clang-format on
    for (const Case &c : cases) {
        IPixelTable table;
        i_pixel_table(palette, c.masks, table);
        EXPECT_EQ(table.pixel[0], 0u) << c.visual;
        EXPECT_EQ(table.pixel[1], c.colour1) << c.visual;
        EXPECT_EQ(table.pixel[2], c.colour2) << c.visual;
        EXPECT_EQ(table.pixel[3], c.colour3) << c.visual;
    }
}

TEST(Pixels, EveryValueAsTheScreenShowsIt) {
    RGB palette[PAL_SIZE];
    for (int c = 0; c < PAL_SIZE; c++)
        palette[c] = {(unsigned char)(c & 63), (unsigned char)(63 - (c & 63)),
                      (unsigned char)((c >> 2) & 63), 0};
    const unsigned long masks[3] = {0xff0000, 0x00ff00, 0x0000ff};
    IPixelTable table;
    i_pixel_table(palette, masks, table);
    for (int c = 0; c < PAL_SIZE; c++)
        EXPECT_EQ(table.pixel[c], (uint32_t)(screen8(c & 63) << 16 | screen8(63 - (c & 63)) << 8 |
                                             screen8((c >> 2) & 63)))
            << "colour " << c;
}

// Every width up to several of the wide lookup's groups of 64, from every
// start within a line of the output, leaves the words before and after the
// row as they were (the wide one's last cells go under masks); every byte of
// the pixels differs from colour to colour. Both lookups, where the
// processor has the wide one.
TEST(Pixels, RowAtEveryWidthAndStart) {
    IPixelTable table;
    for (int c = 0; c < PAL_SIZE; c++)
        table.pixel[c] = 0x01000000u * (uint32_t)c + 0x10203u * (uint32_t)(255 - c);
    i_pixel_bytes(table);
    std::vector<uint8_t> in(300);
    for (size_t i = 0; i < in.size(); i++)
        in[i] = (uint8_t)(i * 37 + 11);
    const uint32_t untouched = 0xdeadbeef;
    alignas(64) uint32_t out[300];
    for (bool wide : {false, true}) {
        if (i_pixels_go_wide(wide) != wide) continue;
        for (int start = 0; start < 16; start++)
            for (int w = 0; w <= 280; w++) {
                std::fill(std::begin(out), std::end(out), untouched);
                i_look_up_row(in.data() + 3, out + start, w, table);
                i_rows_looked_up();
                for (int x = 0; x < 300; x++) {
                    bool inside = x >= start && x < start + w;
                    uint32_t wanted = inside ? table.pixel[in[3 + x - start]] : untouched;
                    ASSERT_EQ(out[x], wanted) << (wide ? "wide" : "narrow") << ", start " << start
                                              << ", width " << w << ", x " << x;
                }
            }
    }
    i_pixels_go_wide(true);
}

// Rows go each to its own row of the image, however far apart the image's
// rows lie, past more rows than are touched ahead; the rows outside the range
// and the bytes between the rows are left as they were, and an empty range
// writes nothing.
TEST(Pixels, RowsIntoTheirPlace) {
    IPixelTable table;
    for (int c = 0; c < PAL_SIZE; c++)
        table.pixel[c] = 0x01010101u * (uint32_t)(255 - c);
    i_pixel_bytes(table);
    enum { W = 70, H = 20, PITCH = 4 * W + 12 };
    uint8_t cells[H][W];
    const uint8_t *rows[H];
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++)
            cells[y][x] = (uint8_t)(y * 31 + x);
        rows[y] = cells[y];
    }
    struct Case {
        int y0, y1;
    } cases[] = {{2, 17}, {0, H}, {5, 6}, {7, 7}, {9, 3}};
    alignas(64) uint8_t image[H * PITCH];
    for (const Case &c : cases) {
        memset(image, 0xa5, sizeof image);
        i_look_up_rows(rows, image, PITCH, W, c.y0, c.y1, table);
        for (int y = 0; y < H; y++)
            for (int b = 0; b < PITCH; b++) {
                bool inside = y >= c.y0 && y < c.y1 && b < 4 * W;
                uint8_t pixel[4];
                memcpy(pixel, &table.pixel[cells[y][b / 4 % W]], 4);
                uint8_t wanted = inside ? pixel[b % 4] : 0xa5;
                ASSERT_EQ(image[y * PITCH + b], wanted)
                    << "rows " << c.y0 << " to " << c.y1 << ", row " << y << ", byte " << b;
            }
    }
}

} // namespace
