// Stands in for the hidden-line mode until it is part of the program: the hidden-line picture
// stays empty (the outputs still get their header and page), and batch mode can tell.
#include "hiddenline/line_picture.h"

int DrawHiddenLines(HWND, HDC) { return 0; }

bool HiddenLinesAvailable() { return false; }
