// Prints the program's own tables, one record a line, fields apart by one
// space and the last free text to the end of the line: the effects, the fire
// palettes, the data files, the setup dialog's rows and its named rows. The
// end-to-end tests and tools/montage read them from here instead of typing them.
#include "datafiles.h"
#include "effects.h"
#include "fire_palettes.h"
#include "setup.h"
#include "zov.h"
#include <stdio.h>
#include <stdlib.h>

// clang-format off
#define NAMED(x) {x, #x}
// The procedures of the dialog's rows by their C names.
static const struct { int (*proc)(int, DIALOG *, int); const char *name; } procs[] = {
    NAMED(zov_clear_proc),      NAMED(zov_button_proc), NAMED(zov_shadow_box_proc),
    NAMED(zov_box_proc),        NAMED(zov_text_proc),   NAMED(zov_ctext_proc),
    NAMED(zov_radio_proc),      NAMED(d_edit_proc),
};
// The setup's named rows.
static const struct { int value; const char *name; } consts[] = {
    NAMED(SETUP_CLEAR),         NAMED(SETUP_EXIT),          NAMED(SETUP_MODE_FIRST),
    NAMED(SETUP_MODE_LAST),     NAMED(SETUP_WIDTH_EDIT),    NAMED(SETUP_HEIGHT_EDIT),
    NAMED(SETUP_PALETTE_FIRST), NAMED(SETUP_PALETTE_LAST),  NAMED(SETUP_TITLE),
    NAMED(SETUP_END),
};
#undef NAMED
// clang-format on

// A procedure the list does not know would be listed wrongly: the listing
// stops instead.
static const char *proc_name(int (*proc)(int, DIALOG *, int)) {
    for (const auto &p : procs)
        if (p.proc == proc) return p.name;
    fprintf(stderr, "list_tables: a dialog row's procedure has no name here\n");
    exit(1);
}

int main() {
    for (const FireEffect &e : fire_effects)
        printf("effect %d %s\n", e.key, e.name);
    for (const FirePalette &p : fire_palettes)
        printf("palette %d %d %s %s\n", p.key, p.row, p.file, p.name);
    for (const char *name : data_file_names)
        printf("datafile %s\n", name);
    for (int i = 0; i < SETUP_END; i++) {
        const DIALOG &d = myDialog[i];
        printf("row %d %d %d %d %d %s %s\n", i, d.x, d.y, d.w, d.h, proc_name(d.proc),
               d.dp ? (const char *)d.dp : "-");
    }
    for (const auto &c : consts)
        printf("const %s %d\n", c.name, c.value);
    return 0;
}
