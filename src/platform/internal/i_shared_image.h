// The library's image shared with the X server, for i_video.cpp and the
// window's picture: its memory is made to go with the program however the
// program ends, and it can be the pixmap the picture is scaled from.
#ifndef KINDREL_I_SHARED_IMAGE_H
#define KINDREL_I_SHARED_IMAGE_H

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

// After a mode set: the shared memory of the library's new image, once the X
// server has it, is marked to go when the program and the server let go of
// it, and kept from other users. The library marks it only when it destroys
// the image, so a program killed or crashed left it in the system's table
// for good, and once the table was full every program sent its frames
// through the X socket instead.
void i_own_shared_image();

// A pixmap of the window's depth whose pixels are the library's image itself,
// so that what is drawn or looked up into the image needs no request to reach
// it; None where the image is not shared or the X server cannot. With the
// library's X lock held.
Pixmap i_shared_pixmap(Window window);

// The segment such a pixmap is made of, while it is the library's current
// image's; 0 when there is none, or when the image's layout is not a
// pixmap's (a display of another depth), so that a picture made without it
// is not made again at each redraw.
ShmSeg i_shared_segment();

#endif
