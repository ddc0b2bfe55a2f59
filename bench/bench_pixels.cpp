// The present's lookup of the fire's cells as X pixels: the rows a 640x480
// fire of FX1 presents (64 of 639 cells, from its first hot row down) into
// an image of the mode's size, with the wide lookup and without.
#include "i_pixels.h"
#include <benchmark/benchmark.h>
#include <random>
#include <stdlib.h>
#include <vector>

static void LookUpRows(benchmark::State &state) {
    bool wide = state.range(0);
    if (i_pixels_go_wide(wide) != wide) {
        state.SkipWithError("this processor has no wide lookup");
        return;
    }
    enum { W = 639, ROWS = 64, PITCH = 642 };
    std::vector<uint8_t> cells(ROWS * PITCH);
    std::mt19937 draw(1);
    for (uint8_t &c : cells)
        c = (uint8_t)draw();
    IPixelTable table;
    for (int c = 0; c < PAL_SIZE; c++)
        table.pixel[c] = (uint32_t)draw() & 0xffffff;
    i_pixel_bytes(table);
    uint32_t *image = (uint32_t *)aligned_alloc(4096, 640 * 480 * 4);
    for (auto _ : state) {
        for (int y = 0; y < ROWS; y++)
            i_look_up_row(&cells[y * PITCH], image + (480 - ROWS + y) * 640, W, table);
        i_rows_looked_up();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ROWS * W * 4);
    free(image);
    i_pixels_go_wide(true);
}
BENCHMARK(LookUpRows)->ArgName("wide")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
