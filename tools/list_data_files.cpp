// Prints the names of the data files, one a line, from the program's own
// table: CMake builds and runs it when it configures, for the list of files
// that make_data paints and the install copies.
#include "datafiles.h"
#include <stdio.h>

int main() {
    for (const char *name : data_file_names)
        printf("%s\n", name);
    return 0;
}
