// Kindrel's entry point: the usage screen, the title, the setup dialog and
// the fire, in that order, until Esc.
#include "bitmap.h"
#include "datafiles.h"
#include "fireapp.h"
#include "frame_log.h"
#include "i_clock.h"
#include "i_console.h"
#include "i_ending.h"
#include "i_input.h"
#include "i_video.h"
#include "setup.h"
#include "startup.h"
#include <stdio.h>
#include <stdlib.h>

// The title's rest, which the close button ends at once, as everything else.
static void rest_unless_closed(int ms) {
    long long end = i_now_ms() + ms;
    for (long long left = ms; left > 0 && !i_quit_requested(); left = end - i_now_ms())
        i_wait_input((int)left);
}

int main(int, char **) {
    i_open_standard_streams();
    i_install_quit_handlers();
    check_data_files();
    open_frame_log();
    if (const char *why = i_display_problem()) {
        fprintf(stderr, "kindrel: cannot show graphics: %s\n", why);
        return 1;
    }
    usage();
    start_allegro();
    theApp.Init();

    Bitmap backImage;
    load_picture_or_fail(backImage, data_file_path(TITLE_FILE).c_str());
    if (i_set_gfx_mode(GFX_VGA, 320, 200) != 0) {
        fprintf(stderr, "kindrel: cannot set a 320 x 200 graphics mode: %s\n", allegro_error);
        return 1;
    }
    set_palette(black_palette);
    blit(backImage.bmp, screen, 0, 0, 0, 0, 320, 200);
    fade_in(backImage.palette, 8);
    i_stop_timer();
    rest_unless_closed(2000);
    if (i_quit_requested()) exit(0);
    i_start_timer();
    fade_out(8);
    i_stop_timer();
    if (i_quit_requested()) exit(0);
    backImage.Destroy();

    fire_setup();
    theApp.Play();
    theApp.Kill();
    return 0;
}
END_OF_MAIN()
