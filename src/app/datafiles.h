// Checks of the seven data files before anything uses them: the library's
// picture loader crashes on crafted headers and the palette reader trusts
// its input, so every file is looked at here first.
#ifndef KINDREL_DATAFILES_H
#define KINDREL_DATAFILES_H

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

// The seven data files by name, in the order they are checked.
enum { DATA_FILE_COUNT = 7 };
extern const char *const data_file_names[DATA_FILE_COUNT];

// The folder an installed program reads its data from: share/games/kindrel
// beside the folder that holds the program (/usr/games/kindrel gives
// /usr/share/games/kindrel); empty when the program's place is unknown.
std::string installed_data_folder(const std::string &program);

// Where the data file NAME is read: the current folder when it has one of
// that name, else the installed data folder when that has it, else the bare
// name (which then fails as missing). The first form takes the program's
// path; the second uses the running program's own.
std::string data_file_path(const char *name, const std::string &program);
std::string data_file_path(const char *name);

// Whether PATH names a place the data-file lookup reads, whether or not a
// file is there: one of the seven names in the current folder or in the
// installed data folder (of the program at PROGRAM, or the running one).
bool is_data_file_place(const char *path, const std::string &program);
bool is_data_file_place(const char *path);

// Why a data file is in neither place, naming both, for a program at PROGRAM.
std::string data_file_missing(const std::string &program);

// Checks all seven files; the first bad one ends the program through
// fail_data_file.
void check_data_files();

// "kindrel: cannot use 'NAME': WHY" on standard error, the display back in
// text mode, exit status 1.
[[noreturn]] void fail_data_file(const char *filename, const std::string &why);

#endif
