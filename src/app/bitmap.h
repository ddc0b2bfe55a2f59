// The image holder: a picture with the 256-entry palette that came with it,
// read from a checked file.
#ifndef KINDREL_BITMAP_H
#define KINDREL_BITMAP_H

#include <allegro.h>

// A picture with the 256-entry palette that came with it; owns the picture.
class Bitmap {
  public:
    RGB palette[256];
    BITMAP *bmp;

    Bitmap();
    ~Bitmap();
    void Load(const char *filename);
    void Save(const char *filename);
    void Destroy();

  private:
    Bitmap(const Bitmap &);
    Bitmap &operator=(const Bitmap &);
};

// Loads a picture; a file that cannot be used ends the program with a message.
void load_picture_or_fail(Bitmap &picture, const char *filename);

#endif
