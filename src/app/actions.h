// Pieces of the frame-loop actions that are tested on their own: the sprite's
// place, the particles, and a screen shot that never damages a file.
#ifndef KINDREL_ACTIONS_H
#define KINDREL_ACTIONS_H

#include <allegro.h>

enum { PARTICLE_COUNT = 35, PARTICLE_SIZE = 3, PARTICLE_COLOR = 192 };

// Both halves by a one-bit shift, so an odd pixel is dropped.
inline int stamp_position(int buffer_w, int sprite_w) {
    return (buffer_w >> 1) - (sprite_w >> 1);
}

// x from one draw, then y from the next, modulo the buffer's own size.
template <class R> void throw_particles(BITMAP *b, R &rnd) {
    ASSERT(b);
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        int x = (int)(rnd.Next() % b->w);
        int y = (int)(rnd.Next() % b->h);
        rectfill(b, x, y, x + PARTICLE_SIZE - 1, y + PARTICLE_SIZE - 1, PARTICLE_COLOR);
    }
}

#include <string>

// The file selector's buffer, four bytes for each of the 1023 characters its
// name field takes in UTF-8; and the library's own limit for a path in bytes,
// which the field is kept within, as the library cuts what lies beyond it.
enum { SHOT_PATH_BYTES = 4096, SHOT_PATH_LIMIT = 1024 };

// The library's file selector for a screen shot's name into path (of at
// least SHOT_PATH_BYTES), started in the current folder or, when that is gone
// or too deep for a name to fit, in the home folder. True on OK.
bool choose_screen_shot_file(char *path, int size);

// Saves the picture under filename, by its extension. Refuses at once what
// cannot be saved, asks before replacing a file, and tells the user why a
// save fails. True when the file was written.
bool save_screen_shot(const char *filename, BITMAP *picture, const RGB *pal);

// A name as the alerts show it: at most ALERT_NAME_CHARS characters, which
// fit the 320x200 screen, its front elided so that the file's own name stays.
enum { ALERT_NAME_CHARS = 38 };
std::string alert_name(const char *name);

// The alert box the save asks and reports through; tests replace it.
extern int (*screen_shot_alert)(const char *, const char *, const char *, const char *,
                                const char *, int, int);

#endif
