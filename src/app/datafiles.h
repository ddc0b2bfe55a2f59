// The data files: their names, where each is read from, whether a path is
// one of them, and their check at start, which ends the program on a bad one.
#ifndef KINDREL_DATAFILES_H
#define KINDREL_DATAFILES_H

#include "datafile_checks.h"
#include "fire_palettes.h"

#include <array>
#include <string>
#include <sys/stat.h>

// The three pictures, each read by one step; make_data paints them.
inline constexpr const char TITLE_FILE[] = "kindrel.pcx";    // by main: the title
inline constexpr const char BACKDROP_FILE[] = "palette.pcx"; // by fire_setup: the dialog's colours
inline constexpr const char SPRITE_FILE[] = "splash.pcx";    // by FireApp::Init: F11's sprite
enum { DATA_PICTURES = 3, DATA_FILE_COUNT = DATA_PICTURES + FIRE_PALETTES };

// Every data file by name, in the order they are checked: the pictures, then
// the fire palettes of their table. The build's list of the files it paints
// and installs is this one (tools/list_data_files.cpp).
constexpr std::array<const char *, DATA_FILE_COUNT> list_data_files() {
    std::array<const char *, DATA_FILE_COUNT> names = {TITLE_FILE, BACKDROP_FILE, SPRITE_FILE};
    for (int p = 0; p < FIRE_PALETTES; p++)
        names[DATA_PICTURES + p] = fire_palettes[p].file;
    return names;
}
inline constexpr std::array<const char *, DATA_FILE_COUNT> data_file_names = list_data_files();

// Whether data file i (of data_file_names) is a raw palette, else a picture.
constexpr bool is_palette_file(int i) {
    return i >= DATA_PICTURES;
}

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
// file is there: one of the data files' names in the current folder or in the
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

// Checks all the files; the first bad one ends the program through
// fail_data_file.
void check_data_files();

// "kindrel: cannot use 'NAME': WHY" on standard error, the display back in
// text mode, exit status 1.
[[noreturn]] void fail_data_file(const char *filename, const std::string &why);

#endif
