// The running program's own path: for the data files' look-up, and for the
// library, which asks for it at start.
#ifndef KINDREL_I_PROGRAM_PATH_H
#define KINDREL_I_PROGRAM_PATH_H

#include <string>

// As the kernel knows it; empty where it cannot tell (/proc not mounted). By
// the data files' look-up.
std::string i_program_path();

#endif
