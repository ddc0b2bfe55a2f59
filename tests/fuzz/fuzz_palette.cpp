// Fuzzing the raw palette check: any bytes at all, and when they pass, the
// 768 bytes that the palette reader then takes must all be palette values.
#include "datafile_checks.h"

#include <stdint.h>
#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!palette_problem(data, size).empty()) return 0;
    if (size < 768) abort();
    for (size_t i = 0; i < 768; i++)
        if (data[i] > 63) abort();
    return 0;
}
