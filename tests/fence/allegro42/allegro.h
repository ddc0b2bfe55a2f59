/* A stand-in for the 4.2 library's main header: its version numbers only,
   for the test that the platform layer's private header refuses it. */
#ifndef ALLEGRO_H
#define ALLEGRO_H

#define ALLEGRO_VERSION 4
#define ALLEGRO_SUB_VERSION 2
#define ALLEGRO_WIP_VERSION 3
#define ALLEGRO_VERSION_STR "4.2.3"

#endif
