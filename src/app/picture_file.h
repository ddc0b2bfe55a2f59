// A screen shot's picture as the bytes of a PCX, BMP or TGA file, made in
// memory so that the file is written, and its errors seen, by our own code.
#ifndef KINDREL_PICTURE_FILE_H
#define KINDREL_PICTURE_FILE_H

#include <allegro.h>
#include <vector>

// Whether the name's extension is one of the types a shot can be saved as.
bool is_picture_type(const char *name);

// The picture and its palette coded as the name's extension says, into out;
// false for an unknown type or when the library's coder fails.
bool encode_picture(const char *name, BITMAP *picture, const RGB *pal,
                    std::vector<unsigned char> &out);

#endif
