// Kindrel's icon on the library's window: the app hands over the painter,
// the window's hooks put the icon on each window the library makes.
#ifndef KINDREL_I_ICON_H
#define KINDREL_I_ICON_H

// Kindrel's icon, painted at size by size pixels as red, green, blue and
// alpha bytes row after row; the window shows it at the sizes it needs.
// By start_allegro, before the first mode set.
typedef void (*IconPainter)(int size, unsigned char *rgba);
void i_set_icon_painter(IconPainter paint);

// Kindrel's own icon on the library's window, once for each window; with
// the library locked. By the window's hooks at each of the library's
// window defaults and after a mode set.
void i_window_icon();

#endif
