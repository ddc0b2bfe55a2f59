// The picture's composite past libXrender. Xlib's internal header has what
// builds a request in Xlib's buffer; it defines min and max as macros, so it
// stays in this file of its own.
#include "i_composite.h"
#include <X11/Xlibint.h>
#include <X11/extensions/renderproto.h>

// GetReq and SyncHandle name the display dpy.
void i_composite(Display *dpy, int render, XID src, XID dst, int sx, int sy, int dx, int dy, int w,
                 int h) {
    LockDisplay(dpy);
    xRenderCompositeReq *req;
    GetReq(RenderComposite, req);
    req->reqType = (CARD8)render;
    req->renderReqType = X_RenderComposite;
    req->op = PictOpSrc;
    req->src = (CARD32)src;
    req->mask = None;
    req->dst = (CARD32)dst;
    req->xSrc = (INT16)sx;
    req->ySrc = (INT16)sy;
    req->xMask = 0;
    req->yMask = 0;
    req->xDst = (INT16)dx;
    req->yDst = (INT16)dy;
    req->width = (CARD16)w;
    req->height = (CARD16)h;
    UnlockDisplay(dpy);
    SyncHandle();
}
