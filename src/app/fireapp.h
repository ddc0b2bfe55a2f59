// Kindrel's application object: the fire palettes, the fire buffer, the
// sprite and the screen and effect settings, with the frame loop and the
// four function-key actions it runs.
#ifndef KINDREL_FIREAPP_H
#define KINDREL_FIREAPP_H

#include "bitmap.h"
#include "fire_palettes.h"
#include <allegro.h>

class FireApp {
  public:
    RGB palette[FIRE_PALETTES][256]; // entry p is fire_palettes[p]
    BITMAP *db;                      // the fire buffer, Vw + 2 by Vh + 2 cells
    Bitmap splash;
    int myPalette;
    int myWidth, myHeight; // the graphics mode
    int myDriver;
    int myEffect; // 0 to 7, F1 to F8
    int Vw, Vh;   // the effect area
    unsigned char line[640];
    int coldRows; // the top rows of db that hold no heat (0: not known)

    void Init();
    void SetScreen(int vw, int vh, int width, int height, int driver, int pal);
    void InitGraphics();
    void Kill();
    void Play();

    void FX1();
    void FX2();
    void FX3();
    void FX4();
    void FX5();
    void FX6();
    void FX7();
    void FX8();

    // The four blocks of the frame that F9 to F12 run.
    void ScreenShot();
    void Setup();
    void Stamp();
    void Particles();
};

extern FireApp theApp;

#endif
