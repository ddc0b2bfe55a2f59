// The picture's composite put in Xlib's buffer as it stands, past
// libXrender.
#ifndef KINDREL_I_COMPOSITE_H
#define KINDREL_I_COMPOSITE_H

#include <X11/Xlib.h>

// A Render composite (op Src, no mask) of w by h from src at sx, sy onto dst
// at dx, dy, with `render` the extension's major opcode. libXrender's call
// looks its extension up in a list under a global lock each time, the
// frame's dearest Xlib step after a sleep.
void i_composite(Display *d, int render, XID src, XID dst, int sx, int sy, int dx, int dy, int w,
                 int h);

#endif
