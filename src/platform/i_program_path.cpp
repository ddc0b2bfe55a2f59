// The program's own path, and the library's look-up of it made by us in its
// stead: where /proc is not mounted, the library's own runs "ps" through a
// shell at start, three times, and each prints procps's plea to mount /proc
// on our standard error.
#include "i_program_path.h"
#include "i_private.h"
#include <errno.h>
#include <limits.h>
#include <unistd.h>

std::string i_program_path() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, n) : "";
}

// Found by the library through its system driver, for every call; where the
// kernel cannot tell, the name the program was started by.
void _unix_get_executable_name(char *output, int size) {
    ASSERT(output && size > 0);
    std::string path = i_program_path();
    do_uconvert(path.empty() ? program_invocation_name : path.c_str(), U_UTF8, output, U_CURRENT,
                size);
}
