// Where the data files are read from (the current folder, else the
// installed data folder), the check of all of them at start, and the one way
// out when one is bad.
#include "datafiles.h"
#include "i_display_lost.h"
#include "i_program_path.h"

#include <allegro.h>
#include <assert.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Anything of that name counts as there, even a broken link or a folder, so
// that a file in the current folder is never passed over for the installed
// one without a word.
bool is_there(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string current_folder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : ".";
}

} // namespace

std::string installed_data_folder(const std::string &program) {
    size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    // The folder above the program's own: /usr for /usr/games/kindrel.
    std::string folder = program.substr(0, slash);
    size_t up = folder.rfind('/');
    std::string prefix = up == std::string::npos ? "." : folder.substr(0, up);
    return prefix + "/share/games/kindrel";
}

std::string data_file_path(const char *name, const std::string &program) {
    assert(name);
    if (is_there(name)) return name;
    std::string folder = installed_data_folder(program);
    if (!folder.empty() && is_there(folder + "/" + name)) return folder + "/" + name;
    return name;
}

std::string data_file_path(const char *name) {
    return data_file_path(name, i_program_path());
}

namespace {

bool same_folder(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool is_data_file_place(const char *path, const std::string &program) {
    assert(path);
    const char *slash = strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    bool data_name = false;
    for (const char *name : data_file_names)
        data_name = data_name || strcmp(base, name) == 0;
    if (!data_name) return false;
    std::string folder = !slash ? "." : slash == path ? "/" : std::string(path, slash - path);
    std::string installed = installed_data_folder(program);
    return same_folder(folder, ".") || (!installed.empty() && same_folder(folder, installed));
}

bool is_data_file_place(const char *path) {
    return is_data_file_place(path, i_program_path());
}

bool is_data_file_itself(const struct stat &st, const std::string &program) {
    std::string installed = installed_data_folder(program);
    for (const char *name : data_file_names) {
        std::vector<std::string> places = {name};
        if (!installed.empty()) places.push_back(installed + "/" + name);
        for (const std::string &path : places) {
            struct stat data;
            if (stat(path.c_str(), &data) == 0 && data.st_dev == st.st_dev &&
                data.st_ino == st.st_ino)
                return true;
        }
    }
    return false;
}

bool is_data_file_itself(const struct stat &st) {
    return is_data_file_itself(st, i_program_path());
}

std::string data_file_missing(const std::string &program) {
    std::string why = "not in the current folder (" + current_folder() + ")";
    std::string folder = installed_data_folder(program);
    return folder.empty() ? why : why + " nor in " + folder;
}

// A file in neither place is named by its bare name, one found is named by
// the path it was read from.
void check_data_files() {
    std::string program = i_program_path();
    for (int i = 0; i < DATA_FILE_COUNT; i++) {
        const char *name = data_file_names[i];
        std::string path = data_file_path(name, program);
        if (path == name && !is_there(name)) fail_data_file(name, data_file_missing(program));
        std::string why = is_palette_file(i) ? palette_file_problem(path.c_str())
                                             : picture_file_problem(path.c_str());
        if (!why.empty()) fail_data_file(path.c_str(), why);
    }
}

// Ends with _exit: once the library is shut down, the destructor of a
// Bitmap still holding a picture would crash in destroy_bitmap, and exit()
// would run it.
void fail_data_file(const char *filename, const std::string &why) {
    assert(filename);
    i_stop_watching_display();
    allegro_exit(); // back to text mode first, so the message is seen; safe if never started
    fprintf(stderr, "kindrel: cannot use '%s': %s\n", filename, why.c_str());
    fflush(NULL);
    _exit(1);
}
