// The shared memory of the library's X image, marked for removal as soon as
// the X server has attached it: then the system takes it back when the last
// of the two lets go, even after a kill, instead of at the library's own
// clean-up alone. The same memory serves as a pixmap where the server can.
#include "i_shared_image.h"
#include "i_next_definition.h"
#include "i_private.h"

#ifdef ALLEGRO_XWINDOWS_WITH_SHM
// Whether this display's server makes pixmaps of shared memory in the image
// layout, asked once a connection.
static bool server_shares_pixmaps(Display *d) {
    static Display *asked;
    static bool shares;
    if (d != asked) {
        int major, minor;
        Bool pixmaps = False;
        shares = XShmQueryVersion(d, &major, &minor, &pixmaps) && pixmaps &&
                 XShmPixmapFormat(d) == ZPixmap;
        asked = d;
    }
    return shares;
}

// The library attaches its image's memory for the server to read alone, and
// the server will not make a pixmap of memory it may not write: the
// library's attach is taken here (the program's definition comes before
// libXext's) and made writable. The server writes only what it is asked to
// draw into such a pixmap, which the program never asks.
extern "C" Bool XShmAttach(Display *d, XShmSegmentInfo *info) {
    static auto attach = real(&XShmAttach, "XShmAttach");
    if (info == &_xwin.shminfo) info->readOnly = False;
    return attach(d, info);
}
#endif

void i_own_shared_image() {
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
    XLOCK();
    XShmSegmentInfo &shm = _xwin.shminfo;
    if (_xwin.display && _xwin.ximage && _xwin.use_shm && shm.shmid >= 0) {
        // The server attaches the segment when it reads the request; an
        // attach of a segment already marked works on Linux, but not on every
        // system, so the server is waited for.
        XSync(_xwin.display, False);
        struct shmid_ds ds;
        if (shmctl(shm.shmid, IPC_STAT, &ds) == 0) {
            ds.shm_perm.mode = 0600; // the library makes it 0777: anyone could draw in it
            shmctl(shm.shmid, IPC_SET, &ds);
            shmctl(shm.shmid, IPC_RMID, NULL);
        }
    }
    XUNLOCK();
#endif
}

ShmSeg i_shared_segment() {
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
    const XShmSegmentInfo &shm = _xwin.shminfo;
    const XImage *im = _xwin.ximage;
    // The server lays a pixmap's lines out end to end, 32-bit pixels without
    // padding: the image must have the same lines to be its memory.
    if (_xwin.display && im && _xwin.use_shm && shm.shmid >= 0 && !shm.readOnly &&
        im->bits_per_pixel == 32 && im->bytes_per_line == im->width * 4 &&
        im->depth == _xwin.window_depth && server_shares_pixmaps(_xwin.display))
        return shm.shmseg;
#endif
    return 0;
}

Pixmap i_shared_pixmap(Window window) {
#ifdef ALLEGRO_XWINDOWS_WITH_SHM
    XImage *im = _xwin.ximage;
    if (!i_shared_segment()) return None;
    return XShmCreatePixmap(_xwin.display, window, im->data, &_xwin.shminfo, im->width, im->height,
                            im->depth);
#else
    (void)window;
    return None;
#endif
}
