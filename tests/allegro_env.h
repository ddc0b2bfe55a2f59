// The library for unit tests that need only memory bitmaps, fonts and the
// dialog helpers: started once per test process with no system driver, so it
// runs without a display. Every test file that needs the library calls this.
#ifndef KINDREL_ALLEGRO_ENV_H
#define KINDREL_ALLEGRO_ENV_H

#include <allegro.h>
#include <errno.h>
#include <stdlib.h>

// Safe to call from any test any number of times; the first call starts it.
inline void allegro_test_env() {
    static const bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    (void)started;
}

#endif
