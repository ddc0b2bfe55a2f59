// Kindrel's setup dialog: the table that the dialog manager runs, and
// fire_setup, which shows it over the backdrop palette until the sizes fit
// the chosen video mode and then hands the choice to theApp.
#include "setup.h"
#include "datafiles.h"
#include "i_system.h"
#include "kindrel.h"
#include "zov.h"
#include <allegro/internal/aintern.h>
#include <assert.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

char width_string[SETUP_EDIT_BYTES] = "320";
char height_string[SETUP_EDIT_BYTES] = "200";

// The edit rows copy the widget colours when the table is built, before main.
// clang-format off
DIALOG myDialog[SETUP_ROWS] = {
    // proc               x    y    w    h   fg                bg                key  flags        d1  d2  dp                           dp2   dp3
    { zov_clear_proc,      0,   0,   0,   0, 0,                0,                0,   0,           0,  0,  NULL,                        NULL, NULL },
    { zov_button_proc,   140, 170,  40,  20, 0,                255,              'x', D_EXIT,      0,  0,  (void *)"E&xit",             NULL, NULL },
    { zov_shadow_box_proc, 10, 30, 140, 100, 0,                255,              0,   0,           0,  0,  NULL,                        NULL, NULL },
    { zov_shadow_box_proc,170, 30, 140, 100, 0,                255,              0,   0,           0,  0,  NULL,                        NULL, NULL },
    { zov_ctext_proc,     80,  35, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"VIDEO MODE",        NULL, NULL },
    { zov_radio_proc,     20,  50, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"160x120",           NULL, NULL },
    { zov_radio_proc,     20,  65, 100,   8, 0,                255,              0,   D_SELECTED,  1,  0,  (void *)"320x200",           NULL, NULL },
    { zov_radio_proc,     20,  80, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"320x240",           NULL, NULL },
    { zov_radio_proc,     20,  95, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"320x400",           NULL, NULL },
    { zov_radio_proc,     20, 110, 100,   8, 0,                255,              0,   0,           1,  0,  (void *)"640x480",           NULL, NULL },
    { zov_ctext_proc,    240,  35, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"VORN RESOLUTION",   NULL, NULL },
    { zov_text_proc,     180,  50,  60,  10, 0,                255,              0,   0,           0,  0,  (void *)"Width:",            NULL, NULL },
    { zov_text_proc,     180,  65,  60,   8, 0,                255,              0,   0,           0,  0,  (void *)"Height:",           NULL, NULL },
    { zov_box_proc,      238,  48,  62,  11, 0,                255,              0,   0,           0,  0,  NULL,                        NULL, NULL },
    { zov_box_proc,      238,  63,  62,  11, 0,                255,              0,   0,           0,  0,  NULL,                        NULL, NULL },
    { d_edit_proc,       240,  50,  50,   8, zov_gui_fg_color, zov_gui_bg_color, 0,   0,           3,  0,  width_string,                NULL, NULL },
    { d_edit_proc,       240,  65,  50,   8, zov_gui_fg_color, zov_gui_bg_color, 0,   0,           3,  0,  height_string,               NULL, NULL },
    { zov_ctext_proc,    240,  80, 100,  10, 0,                255,              0,   0,           0,  0,  (void *)"PALETTE",           NULL, NULL },
    { zov_radio_proc,    180,  95, 100,   8, 0,                255,              0,   D_SELECTED,  2,  0,  (void *)"Fury",              NULL, NULL },
    { zov_radio_proc,    180, 110, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)"Toxic",             NULL, NULL },
    { zov_radio_proc,    240,  95, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)"Ice",               NULL, NULL },
    { zov_radio_proc,    240, 110, 100,   8, 0,                255,              0,   0,           2,  0,  (void *)"Groovy",            NULL, NULL },
    { zov_ctext_proc,    160,   1, 320,  10, 255,              0,                0,   0,           0,  0,  (void *)"- Kindrel Setup -", NULL, NULL },
    { NULL,                0,   0,   0,   0, 0,                0,                0,   0,           0,  0,  NULL,                        NULL, NULL },
};

// The screen and driver of each video-mode row, in row order.
static const struct { int driver, width, height; } video_modes[SETUP_MODE_COUNT] = {
    // driver     width  height
    { GFX_VGA,    160,   120 },
    { GFX_VGA,    320,   200 },
    { GFX_MODEX,  320,   240 },
    { GFX_MODEX,  320,   400 },
    { GFX_VESA1,  640,   480 },
};
// clang-format on

// The rows selected in the table as it starts: "320x200" and "Fury".
static const SetupChoice initial_choice = {320, 200, 320, 200, GFX_VGA, 0};

// The dialog manager's double-click clock: a 20 ms library timer that the
// outermost init_dialog starts and its shutdown_dialog stops, found as the
// one entry that init_dialog adds to the library's timer table.
typedef void (*TimerProc)();
enum { DIALOG_CLOCK_MS = 20 };

static TimerProc find_dialog_clock() {
    TimerProc before[MAX_TIMERS];
    for (int i = 0; i < MAX_TIMERS; i++)
        before[i] = _timer_queue[i].proc;
    DIALOG nothing[1] = {};
    DIALOG_PLAYER *player = init_dialog(nothing, -1);
    TimerProc found = NULL;
    for (int i = 0; i < MAX_TIMERS && !found; i++) {
        TimerProc proc = _timer_queue[i].proc;
        bool there = false;
        for (int j = 0; j < MAX_TIMERS; j++)
            there = there || before[j] == proc;
        if (proc && !there) found = proc;
    }
    shutdown_dialog(player);
    return found;
}

static TimerProc dialog_clock;

static bool timers_in_use() {
    for (int i = 0; i < MAX_TIMERS; i++)
        if (_timer_queue[i].proc || _timer_queue[i].param_proc) return true;
    return false;
}

static long long now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The manager looks at the pointer before the keyboard: while keys are
// waiting, it is shown the pointer as it last was with none waiting, so
// that they reach the control they were typed into before a move or a click
// that came after them takes the focus. A button already down is followed.
// The hooks in place before the dialog are still asked every time.
static int (*outer_x)(), (*outer_y)(), (*outer_b)();
static int seen_x, seen_y, seen_b;
static bool held_back; // the manager was shown a pointer that has moved on

// What the manager is shown of the pointer for the value now.
static int shown(int now, int *seen) {
    if (seen_b || !keypressed()) {
        *seen = now;
        held_back = false;
    } else if (now != *seen) {
        held_back = true;
    }
    return *seen;
}

static int pointer_x() {
    return shown(outer_x(), &seen_x);
}

static int pointer_y() {
    return shown(outer_y(), &seen_y);
}

static int pointer_b() {
    return shown(outer_b(), &seen_b);
}

// Nothing in a dialog changes but by input, so it sleeps until some comes.
// Keys already typed, and then a pointer held back behind them, are handed
// over first, one a look. The clock runs from a press until half a second
// after a button was last seen down: the manager takes no key until it has
// told a click from a double click.
enum { CLICK_MS = 500 };
static void wait_for_input() {
    static long long last_down = -CLICK_MS;
    if (mouse_b) last_down = now_ms();
    if (keypressed()) return;
    if (held_back) return;
    bool clicking = now_ms() - last_down < CLICK_MS;
    // The library's timer thread ticks 36 times a second even with no timer
    // to run, so it goes while nothing needs it; it comes back after the
    // wait, as the library's rest needs it.
    bool timer_gone = false;
    if (dialog_clock && !clicking) {
        remove_int(dialog_clock);
        timer_gone = !timers_in_use();
        if (timer_gone) remove_timer();
    }
    i_wait_input(clicking ? CLICK_MS : -1);
    if (timer_gone) install_timer();
    if (mouse_b) {
        last_down = now_ms();
        if (dialog_clock) install_int(dialog_clock, DIALOG_CLOCK_MS);
    }
}

// The library's alert and file selector rest 1 ms between looks; while no
// button is down, that rest is a wait for input.
static void (*library_rest)(unsigned int, void (*)());
static void rest_until_input(unsigned int ms, void (*callback)()) {
    if (ms == 1 && !callback && !mouse_b)
        wait_for_input();
    else
        library_rest(ms, callback);
}

// What every dialog has while it is up: the desktop's pointer, the wait for
// input, and the pointer's moves and clicks in their turn after keys. The
// desktop's pointer is a hardware cursor to the library, which then draws
// none of its own into the screen, nor starts the timer that moves it.
struct DialogInput {
    void (*rest)(unsigned int, void (*)());
    int capabilities;
    DialogInput() {
        install_timer();
        capabilities = gfx_capabilities;
        gfx_capabilities |= GFX_HW_CURSOR;
        if (!dialog_clock) dialog_clock = find_dialog_clock();
        outer_x = gui_mouse_x;
        outer_y = gui_mouse_y;
        outer_b = gui_mouse_b;
        seen_x = outer_x();
        seen_y = outer_y();
        seen_b = outer_b();
        held_back = false;
        gui_mouse_x = pointer_x;
        gui_mouse_y = pointer_y;
        gui_mouse_b = pointer_b;
        rest = timer_driver->rest;
        if (rest && rest != rest_until_input) {
            library_rest = rest;
            timer_driver->rest = rest_until_input;
        }
        i_show_pointer(true);
    }
    ~DialogInput() {
        i_show_pointer(false);
        if (timer_driver) timer_driver->rest = rest;
        gui_mouse_x = outer_x;
        gui_mouse_y = outer_y;
        gui_mouse_b = outer_b;
        gfx_capabilities = capabilities;
    }
};

// Keys typed before a dialog showed are dropped, those on their way too.
static void drop_early_keys() {
    i_wait_input(0);
    clear_keybuf();
}

// do_dialog, asleep between inputs. The close button's Esc comes after the
// keys dropped, or is seen in the loop.
static void dialog_at_rest(DIALOG *dialog) {
    drop_early_keys();
    DialogInput input;
    DIALOG_PLAYER *player = init_dialog(dialog, -1);
    while (!i_quit_requested() && update_dialog(player))
        if (!(player->res & D_REDRAW)) wait_for_input();
    shutdown_dialog(player);
}

// The window's close button ends the program, not just the dialog; pressed
// while an alert was up, it ends it before the dialog shows again.
static void run_dialog() {
    if (!i_quit_requested()) dialog_at_rest(myDialog);
    if (i_quit_requested()) exit(0);
}

int setup_run_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                    int c1, int c2) {
    if (i_quit_requested()) exit(0);
    drop_early_keys();
    DialogInput input;
    // Return and Space answer with the button that has the keyboard focus,
    // wherever the pointer is.
    int follows = gui_mouse_focus;
    gui_mouse_focus = FALSE;
    int answer = alert(s1, s2, s3, b1, b2, c1, c2);
    gui_mouse_focus = follows;
    if (i_quit_requested()) exit(0);
    return answer;
}

int setup_file_select(const char *message, char *path, const char *ext, int size) {
    DialogInput input;
    return file_select_ex(message, path, ext, size, 0, 0);
}

void (*setup_show_dialog)() = run_dialog;
int (*setup_alert)(const char *, const char *, const char *, const char *, const char *, int,
                   int) = setup_run_alert;

void setup_read_choice(SetupChoice *choice) {
    assert(choice);
    for (int i = 0; i < SETUP_MODE_COUNT; i++) {
        if (myDialog[SETUP_MODE_FIRST + i].flags & D_SELECTED) {
            choice->s_w = video_modes[i].width;
            choice->s_h = video_modes[i].height;
            choice->driver = video_modes[i].driver;
            break;
        }
    }
    for (int i = 0; i < SETUP_PALETTE_COUNT; i++) {
        if (myDialog[SETUP_PALETTE_FIRST + i].flags & D_SELECTED) {
            choice->pal = i;
            break;
        }
    }
}

int setup_number(const char *text) {
    assert(text);
    long n = strtol(text, NULL, 0);
    // Beyond int, so that a long number cannot wrap round into the bounds.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return (int)n;
}

bool setup_check_size(int w, int h, int s_w, int s_h) {
    bool width_ok = w >= 1 && w <= s_w;
    bool height_ok = h >= 1 && h <= s_h;
    if (!width_ok) setup_alert("Invalid width", "", "", "Ok", NULL, 0, 0);
    if (!height_ok) setup_alert("Invalid height", "", "", "Ok", NULL, 0, 0);
    return width_ok && height_ok;
}

bool setup_accept(SetupChoice *choice) {
    setup_read_choice(choice);
    choice->w = setup_number(width_string);
    choice->h = setup_number(height_string);
    return setup_check_size(choice->w, choice->h, choice->s_w, choice->s_h);
}

void setup_choose() {
    SetupChoice choice = initial_choice;
    do {
        setup_show_dialog();
    } while (!setup_accept(&choice));
    theApp.SetScreen(choice.w, choice.h, choice.s_w, choice.s_h, choice.driver, choice.pal);
    wait_for_esc_release();
    clear_keybuf();
}

void setup_fallback_palette(RGB *palette) {
    assert(palette);
    // The VGA colours: 0 black, 7 and 8 the two greys, 15 white.
    memcpy(palette, default_palette, sizeof(PALETTE));
    palette[255].r = 24;
    palette[255].g = 28;
    palette[255].b = 34;
}

void fire_setup() {
    Bitmap backImage;
    backImage.Load(data_file_path("palette.pcx").c_str());
    if (!backImage.bmp) setup_fallback_palette(backImage.palette);

    i_set_gfx_mode(GFX_VGA, 320, 200);
    set_palette(black_palette);
    clear_to_color(screen, 255);
    // Only the backdrop's palette is used: it colours the dialog and its alerts.
    fade_in(backImage.palette, 8);
    backImage.Destroy();

    gui_fg_color = 15;
    gui_bg_color = 0;
    setup_choose();
}
