// Kindrel's dialogs asleep between inputs, with every key acting in the
// order it was typed and the desktop's pointer over them: the dialog
// manager's loop, the library's alert and its file selector, run so.
#ifndef KINDREL_I_DIALOGS_H
#define KINDREL_I_DIALOGS_H

#include <allegro.h>

// do_dialog(dialog, -1), asleep between inputs; keys typed before it showed
// are dropped. It returns early when the window's close button is pressed.
void dialog_at_rest(DIALOG *dialog);

// The library's alert, asleep between inputs: keys typed before it showed do
// not answer it, and Return and Space answer with the button that has the
// keyboard focus, wherever the pointer is.
int alert_at_rest(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                  int c1, int c2);

// The library's alert as every alert of Kindrel's is run: alert_at_rest, and
// the window's close button, pressed before or while it is up, ends the
// program. By the setup's checks and the screen shot's questions.
int setup_run_alert(const char *s1, const char *s2, const char *s3, const char *b1, const char *b2,
                    int c1, int c2);

// The library's file selector, filling the screen, asleep between inputs.
int file_select_at_rest(const char *message, char *path, const char *ext, int size);

// Esc that closed a dialog or the file selector is often still held when
// the fire resumes; it must not also end the program. By the frame loop's
// screen shot and the setup dialog.
void wait_for_esc_release();

#endif
