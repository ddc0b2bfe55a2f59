// Kindrel's application object: the fire palettes, the fire buffer, the
// sprite and the screen and effect settings, with the image holder and the
// start-up steps that main runs in order.
#ifndef KINDREL_H
#define KINDREL_H

#include <allegro.h>

#define KINDREL_VERSION "1.1"

// The VESA 1 driver id of the DOS library; the platform layer stands in for it.
#ifndef GFX_VESA1
#define GFX_VESA1 AL_ID('V', 'B', 'E', '1')
#endif

// A picture with the 256-entry palette that came with it; owns the picture.
class Bitmap {
  public:
    RGB palette[256];
    BITMAP *bmp;

    Bitmap();
    ~Bitmap();
    void Load(const char *filename);
    void Save(const char *filename);
    void Destroy();

  private:
    Bitmap(const Bitmap &);
    Bitmap &operator=(const Bitmap &);
};

class FireApp {
  public:
    RGB palette[4][256];
    BITMAP *db; // the fire buffer, Vw + 2 by Vh + 2 cells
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

// Loads a picture; a file that cannot be used ends the program with a message.
void load_picture_or_fail(Bitmap &picture, const char *filename);

void LoadPalette(const char *filename, RGB *palette);
void start_allegro();
void usage();
void fire_setup();
void wait_for_esc_release();

// The frame log that KINDREL_FRAME_LOG names, made new; when it exists or
// cannot be made, the program ends with a message.
void open_frame_log();

#endif
