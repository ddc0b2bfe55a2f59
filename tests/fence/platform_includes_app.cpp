// Must not build: a file with the platform layer's headers in sight
// including one of the app's, which the platform never sees.
#include "fireapp.h"
