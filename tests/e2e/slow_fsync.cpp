// Loaded into the real program by the lost-display test: fsync takes two
// seconds, so that a screen shot stays half-written long enough for the
// display to be taken away in the middle of it.
#include <unistd.h>

extern "C" int fsync(int) {
    sleep(2);
    return 0;
}
