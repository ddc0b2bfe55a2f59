// The one way into the library's private X11 parts for the platform files:
// its X state (_xwin), the lock around it and its window hooks.
#ifndef KINDREL_I_PRIVATE_H
#define KINDREL_I_PRIVATE_H

#include <allegro.h>
#include <xalleg.h>

#endif
