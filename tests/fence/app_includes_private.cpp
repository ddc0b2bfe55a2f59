// Must not build: a file of the app including the platform layer's private
// header, which refuses every file outside the platform target.
#include "i_private.h"
