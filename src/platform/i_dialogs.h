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

// The library's file selector, filling the screen, asleep between inputs.
int file_select_at_rest(const char *message, char *path, const char *ext, int size);

#endif
