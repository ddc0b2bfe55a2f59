// Kindrel's entry point: the usage screen, the title, the setup dialog and
// the fire, in that order, until Esc.
#include "datafiles.h"
#include "i_system.h"
#include "kindrel.h"
#include <stdio.h>
#include <stdlib.h>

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
    load_picture_or_fail(backImage, data_file_path("kindrel.pcx").c_str());
    if (i_set_gfx_mode(GFX_VGA, 320, 200) != 0) {
        fprintf(stderr, "kindrel: cannot set a 320 x 200 graphics mode: %s\n", allegro_error);
        return 1;
    }
    set_palette(black_palette);
    blit(backImage.bmp, screen, 0, 0, 0, 0, 320, 200);
    fade_in(backImage.palette, 8);
    rest(2000);
    fade_out(8);
    i_stop_timer();
    backImage.Destroy();

    fire_setup();
    theApp.Play();
    theApp.Kill();
    return 0;
}
END_OF_MAIN()
