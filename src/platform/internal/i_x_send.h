// The requests Xlib holds written to the X server without the reads that
// XFlush adds, for the fire's frames.
#ifndef KINDREL_I_X_SEND_H
#define KINDREL_I_X_SEND_H

#include <X11/Xlib.h>

// XFlush writes the requests, then reads whatever came in: two calls a frame
// that find nothing, while the input thread sleeps on the connection anyway
// and reads what does come. This only writes.
void i_send_requests(Display *d);

#endif
