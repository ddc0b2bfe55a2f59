// The write half of XFlush. Xlib's internal header is needed for the call
// that hands its buffer to the connection; it defines min and max as macros,
// so it stays in this file of its own.
#include "i_x_send.h"
#include <X11/Xlibint.h>

void i_send_requests(Display *d) {
    if (!d) return;
    LockDisplay(d);
    _XSend(d, NULL, 0);
    UnlockDisplay(d);
}
