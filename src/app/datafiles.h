// The seven data files: where each is read from, whether a path is one of
// them, and their check at start, which ends the program on a bad one.
#ifndef KINDREL_DATAFILES_H
#define KINDREL_DATAFILES_H

#include "datafile_checks.h"

#include <string>
#include <sys/stat.h>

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

// Whether st is one of the data files of either place (the current folder
// and the installed data folder), by device and inode, so that no link
// reaches one under another name.
bool is_data_file_itself(const struct stat &st, const std::string &program);
bool is_data_file_itself(const struct stat &st);

// Why a data file is in neither place, naming both, for a program at PROGRAM.
std::string data_file_missing(const std::string &program);

// Checks all seven files; the first bad one ends the program through
// fail_data_file.
void check_data_files();

// "kindrel: cannot use 'NAME': WHY" on standard error, the display back in
// text mode, exit status 1.
[[noreturn]] void fail_data_file(const char *filename, const std::string &why);

#endif
