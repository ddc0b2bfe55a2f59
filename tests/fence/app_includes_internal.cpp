// Must not build: a file of the app including one of the headers between the
// platform's own files, which are off the platform's public include path.
#include "i_window_parts.h"
