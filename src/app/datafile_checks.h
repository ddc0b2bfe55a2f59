// Checks of a data file's bytes before anything uses them: the library's
// picture loader crashes on crafted headers and the palette reader trusts its
// input. Nothing here knows the platform or ends the program.
#ifndef KINDREL_DATAFILE_CHECKS_H
#define KINDREL_DATAFILE_CHECKS_H

#include <stddef.h>
#include <string>
#include <vector>

// What is wrong with a raw palette or an 8-bit PCX picture, held in memory;
// empty when nothing is.
std::string palette_problem(const unsigned char *data, size_t size);
std::string picture_problem(const unsigned char *data, size_t size);

// The same for a file by name: also missing, unreadable, not a regular file.
std::string palette_file_problem(const char *filename);
std::string picture_file_problem(const char *filename);

// A data file's bytes, read once, or why they cannot be had: whoever checks
// a file uses the very bytes it checked, as the file may be swapped between
// two opens.
std::string read_data_file(const char *filename, std::vector<unsigned char> &bytes);

#endif
