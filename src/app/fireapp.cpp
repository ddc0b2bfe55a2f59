// The application object: its set-up, the frame loop that runs the fire one
// step per retrace, and the four function-key actions of the loop.
#include "fireapp.h"
#include "actions.h"
#include "datafiles.h"
#include "effects.h"
#include "frame_log.h"
#include "i_clock.h"
#include "i_dialogs.h"
#include "i_ending.h"
#include "i_video.h"
#include "palette.h"
#include "setup.h"
#include <stdio.h>
#include <stdlib.h>

FireApp theApp;

// The fire buffer, checked and handed to the kernels as plain rows.
static FireRows fire_rows(FireApp &app) {
    ASSERT(app.db && app.db->w == app.Vw + 2 && app.db->h == app.Vh + 2);
    FireRows f = {app.db->line, app.Vw, app.Vh, app.line, app.coldRows};
    return f;
}

// The routines that myEffect selects, in the order of the table of effects;
// FXn runs the effect of key Fn.
static void (FireApp::*const routines[FIRE_EFFECTS])() = {
    &FireApp::FX1, &FireApp::FX2, &FireApp::FX3, &FireApp::FX4,
    &FireApp::FX5, &FireApp::FX6, &FireApp::FX7, &FireApp::FX8,
};

// The library's key for an effect; its function keys are numbered in a row.
static int effect_key(const FireEffect &e) {
    static_assert(KEY_F8 - KEY_F1 == FIRE_EFFECTS - 1, "KEY_F1 to KEY_F8 in a row");
    return KEY_F1 + e.key - 1;
}

static BITMAP *new_fire_buffer(int w, int h) {
    BITMAP *b = create_bitmap_ex(8, w, h);
    if (!b) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        fprintf(stderr, "kindrel: cannot make a fire buffer of %d x %d cells\n", w, h);
        exit(1);
    }
    clear_bitmap(b);
    return b;
}

void FireApp::Init() {
    myWidth = 160;
    myHeight = 120;
    myDriver = GFX_VGA;
    myPalette = 0;
    myEffect = 0;
    load_picture_or_fail(splash, data_file_path(SPRITE_FILE).c_str());
    for (int p = 0; p < FIRE_PALETTES; p++)
        LoadPalette(data_file_path(fire_palettes[p].file).c_str(), palette[p]);
    db = new_fire_buffer(myWidth + 1, myHeight + 1);
}

void FireApp::SetScreen(int vw, int vh, int width, int height, int driver, int pal) {
    Vw = vw;
    Vh = vh;
    myWidth = width;
    myHeight = height;
    myDriver = driver;
    myPalette = pal;
}

// The new buffer starts cleared, as after an effect change, so the blends
// never read what the allocator left in the border.
void FireApp::InitGraphics() {
    ASSERT(Vw >= 1 && Vw <= 640 && Vh >= 1);
    if (db) destroy_bitmap(db);
    db = new_fire_buffer(Vw + 2, Vh + 2);
    coldRows = 0;
}

void FireApp::Kill() {
    splash.Destroy();
}

// The user's mode, or the program ends with a message.
static void set_mode_or_fail(int driver, int w, int h) {
    if (i_set_gfx_mode(driver, w, h) != 0) {
        fprintf(stderr, "kindrel: cannot set a %d x %d graphics mode: %s\n", w, h, allegro_error);
        exit(1);
    }
}

// F1 to F8: a new effect starts from a cleared buffer.
static void read_effect_keys(FireApp &app) {
    int oldEffect = app.myEffect;
    for (int e = 0; e < FIRE_EFFECTS; e++)
        if (key[effect_key(fire_effects[e])]) app.myEffect = e;
    if (app.myEffect != oldEffect) clear_bitmap(app.db);
}

// F10 to F12: after the setup, nothing is known of the buffer or the screen;
// the sprite and the particles may put heat into any row.
static void run_drawing_keys(FireApp &app, int &hot, int &shown_hot) {
    if (key[KEY_F10]) {
        app.Setup();
        hot = shown_hot = 0;
    }
    if (key[KEY_F11]) {
        app.Stamp();
        hot = 0;
    }
    if (key[KEY_F12]) {
        app.Particles();
        hot = 0;
    }
}

// The library's key for a palette: the digits of the main keyboard, in a row.
static int palette_key(const FirePalette &p) {
    static_assert(KEY_9 - KEY_1 == 8, "KEY_1 to KEY_9 in a row");
    return KEY_1 + p.key - 1;
}

// The digit keys: the fire palettes, the highest held the last applied.
static void read_palette_keys(FireApp &app) {
    for (int p = 0; p < FIRE_PALETTES; p++)
        if (key[palette_key(fire_palettes[p])]) {
            app.myPalette = p;
            set_palette(app.palette[app.myPalette]);
        }
}

// The frame at the next retrace, from the first row that can have changed.
static void present_frame(FireApp &app, int hot, int &shown_hot) {
    // The next step need not go through the rows that hold no heat.
    app.coldRows = hot;
    // The fades and the dialogs of F9 and F10 start the library's timer;
    // the fire's own clock needs none.
    i_stop_timer();
    i_vsync();
    i_present(app.db, app.Vw - 1, app.Vh - 1, hot < shown_hot ? hot : shown_hot);
    shown_hot = hot;
    log_frame();
}

void FireApp::Play() {
    set_mode_or_fail(myDriver, myWidth, myHeight);
    set_palette(palette[myPalette]);
    InitGraphics();
    // Every row above hot is 0 in the buffer, and every row above shown_hot
    // was in the frame presented last: the rows above both need no drawing.
    int hot = 0, shown_hot = 0;
    coldRows = 0;
    while (!key[KEY_ESC] && !i_quit_requested()) {
        // Read out first: g++ 12 under -fsanitize=undefined checks the index
        // of an indexed member-pointer call in a register it never loaded.
        void (FireApp::*effect)() = routines[myEffect];
        (this->*effect)();
        hot = fire_hot_after_step(fire_rows(*this), hot);
        if (key[KEY_F9]) ScreenShot();
        read_effect_keys(*this);
        run_drawing_keys(*this, hot, shown_hot);
        read_palette_keys(*this);
        present_frame(*this, hot, shown_hot);
    }
    flush_frame_log();
}

// One frame of the effect of key F`key`, in the fire buffer.
static void run_effect(FireApp &app, int key) {
    fire_step(fire_effect_of_key(key), fire_rows(app), theRandom);
}

// clang-format off
void FireApp::FX1() { run_effect(*this, 1); }
void FireApp::FX2() { run_effect(*this, 2); }
void FireApp::FX3() { run_effect(*this, 3); }
void FireApp::FX4() { run_effect(*this, 4); }
void FireApp::FX5() { run_effect(*this, 5); }
void FireApp::FX6() { run_effect(*this, 6); }
void FireApp::FX7() { run_effect(*this, 7); }
void FireApp::FX8() { run_effect(*this, 8); }
// clang-format on

// F9: the top-left Vw by Vh block of the fire, saved in the fire palette in
// use to a file chosen at 320x200; then back to the user's mode.
void FireApp::ScreenShot() {
    BITMAP *ss = create_bitmap_ex(8, Vw, Vh);
    if (!ss) return;
    blit(db, ss, 0, 0, 0, 0, Vw, Vh);
    set_mode_or_fail(GFX_VGA, 320, 200);
    set_palette(desktop_palette);
    char filename[SHOT_PATH_BYTES];
    if (choose_screen_shot_file(filename, sizeof filename))
        save_screen_shot(filename, ss, palette[myPalette]);
    destroy_bitmap(ss);
    clear_bitmap(screen);
    wait_for_esc_release();
    clear_keybuf();
    set_mode_or_fail(myDriver, myWidth, myHeight);
    set_palette(palette[myPalette]);
}

// F10: the setup dialog again; its choices take effect at once, the effect stays.
void FireApp::Setup() {
    fire_setup();
    set_mode_or_fail(myDriver, myWidth, myHeight);
    set_palette(palette[myPalette]);
    InitGraphics();
}

// F11: the sprite at (cx, cx); colour 0 is transparent.
void FireApp::Stamp() {
    if (!splash.bmp) return;
    int cx = stamp_position(db->w, splash.bmp->w);
    draw_sprite(db, splash.bmp, cx, cx);
}

// F12: 35 squares of colour 192 anywhere in the buffer, border included.
void FireApp::Particles() {
    throw_particles(db, theRandom);
}
