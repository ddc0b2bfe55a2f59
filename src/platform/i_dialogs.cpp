// Kindrel's dialogs asleep between inputs: the setup dialog, the library's
// alerts and its file selector wait for a key, the pointer or an event of the
// window instead of looking again every millisecond, take every key in the
// order typed, and show the desktop's pointer rather than the library's.
#include "i_dialogs.h"
#include "i_clock.h"
#include "i_ending.h"
#include "i_input.h"
#include "i_private.h"
#include "i_screen_saver.h"
#include "i_timer_thread.h"
#include "i_window.h"
#include <stdlib.h>
#include <time.h>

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
    if (mouse_b) last_down = i_now_ms();
    if (keypressed()) return;
    if (held_back) return;
    bool clicking = i_now_ms() - last_down < CLICK_MS;
    // The library's timer thread ticks 36 times a second even with no timer
    // to run, so it sleeps while nothing needs it: through this wait and the
    // keys that follow, until a button goes down or the dialog ends. The
    // library's timer stays installed, as its rest needs it.
    if (dialog_clock && !clicking) {
        remove_int(dialog_clock);
        if (!timers_in_use()) i_pause_timer();
    }
    i_window_hold_drawing(true); // what was drawn goes out before the sleep
    i_wait_input(clicking ? CLICK_MS : -1);
    if (mouse_b) {
        last_down = i_now_ms();
        i_resume_timer();
        if (dialog_clock) install_int(dialog_clock, DIALOG_CLOCK_MS);
    }
}

// The library's alert and file selector rest 1 ms between looks; while no
// button is down, that rest is a wait for input.
static void (*library_rest)(unsigned int, void (*)());
static void rest_until_input(unsigned int ms, void (*callback)()) {
    if (ms == 1 && !callback && !mouse_b) {
        wait_for_input();
    } else {
        i_resume_timer();
        i_window_hold_drawing(true);
        library_rest(ms, callback);
    }
}

// What every dialog has while it is up: the desktop's pointer, the wait for
// input, its drawing sent as one part before each sleep, and the pointer's
// moves and clicks in their turn after keys. The desktop's pointer is a
// hardware cursor to the library, which then draws none of its own into the
// screen, nor starts the timer that moves it.
struct DialogInput {
    void (*rest)(unsigned int, void (*)());
    int capabilities;
    bool drawing_held;
    DialogInput() {
        drawing_held = i_window_hold_drawing(true);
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
        i_hold_screen_saver(false); // nothing moves in a dialog
    }
    ~DialogInput() {
        i_window_hold_drawing(drawing_held);
        i_resume_timer();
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
void dialog_at_rest(DIALOG *dialog) {
    drop_early_keys();
    DialogInput input;
    DIALOG_PLAYER *player = init_dialog(dialog, -1);
    while (!i_quit_requested() && update_dialog(player))
        if (!(player->res & D_REDRAW)) wait_for_input();
    shutdown_dialog(player);
}

int alert_at_rest(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                  int c1, int c2) {
    drop_early_keys();
    DialogInput input;
    // Return and Space answer with the button that has the keyboard focus,
    // wherever the pointer is.
    int follows = gui_mouse_focus;
    gui_mouse_focus = FALSE;
    int answer = alert(s1, s2, s3, b1, b2, c1, c2);
    gui_mouse_focus = follows;
    return answer;
}

int setup_run_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                    int c1, int c2) {
    if (i_quit_requested()) exit(0);
    int answer = alert_at_rest(s1, s2, s3, b1, b2, c1, c2);
    if (i_quit_requested()) exit(0);
    return answer;
}

int file_select_at_rest(const char *message, char *path, const char *ext, int size) {
    DialogInput input;
    return file_select_ex(message, path, ext, size, 0, 0);
}

void wait_for_esc_release() {
    while (key[KEY_ESC])
        rest(1);
}
