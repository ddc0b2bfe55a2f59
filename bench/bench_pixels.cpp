// The present's lookup of the fire's cells as X pixels: the rows a 640x480
// fire of FX1 presents (64 of 639 cells, from its first hot row down) into
// an image of the mode's size, with the wide lookup and without, and as
// they are met after a frame's sleep, with the rows ahead touched and not.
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

// The same rows as a frame meets them after its sleep: before each lookup
// (untimed) a sweep over more memory than the caches and the TLB hold, so
// that the rows' pages must be walked again through page tables that are no
// longer cached either. One row at a time, as the present went before
// it touched the rows ahead, and through i_look_up_rows.
static void LookUpRowsAfterSleep(benchmark::State &state) {
    bool ahead = state.range(0);
    enum { W = 639, ROWS = 64, PITCH = 642, SWEPT = 64 << 20 };
    std::vector<uint8_t> cells(480 * PITCH);
    std::mt19937 draw(1);
    for (uint8_t &c : cells)
        c = (uint8_t)draw();
    const uint8_t *rows[480];
    for (int y = 0; y < 480; y++)
        rows[y] = &cells[y * PITCH];
    IPixelTable table;
    for (int c = 0; c < PAL_SIZE; c++)
        table.pixel[c] = (uint32_t)draw() & 0xffffff;
    i_pixel_bytes(table);
    uint8_t *image = (uint8_t *)aligned_alloc(4096, 640 * 480 * 4);
    std::vector<uint8_t> sweep(SWEPT, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t p = 0; p < sweep.size(); p += 64)
            sweep[p]++;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        if (ahead) {
            i_look_up_rows(rows, image, 640 * 4, W, 480 - ROWS, 480, table);
        } else {
            for (int y = 480 - ROWS; y < 480; y++)
                i_look_up_row(rows[y], (uint32_t *)(image + y * 640 * 4), W, table);
            i_rows_looked_up();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ROWS * W * 4);
    free(image);
}
// Each sweep takes milliseconds: a fixed count keeps the run to seconds.
BENCHMARK(LookUpRowsAfterSleep)->ArgName("ahead")->Arg(0)->Arg(1)->Iterations(300);

BENCHMARK_MAIN();
