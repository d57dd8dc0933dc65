// Stands in for the triangle pipeline (painter's algorithm and hidden faces) until it is part
// of the program: the picture stays the blue background, and batch mode can tell.
#include "view/draw_picture.h"

int DrawFacePicture(HWND, HDC, int) { return 0; }

bool FacePictureAvailable() { return false; }
