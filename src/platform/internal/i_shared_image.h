// The library's image shared with the X server, for i_video.cpp: its memory
// is made to go with the program however the program ends.
#ifndef KINDREL_I_SHARED_IMAGE_H
#define KINDREL_I_SHARED_IMAGE_H

// After a mode set: the shared memory of the library's new image, once the X
// server has it, is marked to go when the program and the server let go of
// it, and kept from other users. The library marks it only when it destroys
// the image, so a program killed or crashed left it in the system's table
// for good, and once the table was full every program sent its frames
// through the X socket instead.
void i_own_shared_image();

#endif
