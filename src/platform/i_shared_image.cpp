// The shared memory of the library's X image, marked for removal as soon as
// the X server has attached it: then the system takes it back when the last
// of the two lets go, even after a kill, instead of at the library's own
// clean-up alone.
#include "i_shared_image.h"
#include "i_private.h"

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
