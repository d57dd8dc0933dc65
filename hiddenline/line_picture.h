// The line-picture driver: draws the object as lines in wire-frame and hidden-line mode, through
// PlotTo so that a pending HP-GL file or printed page gets the same strokes.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

// Selects the black pen, opens the pending outputs, draws, then restores the pen and finishes
// the outputs (also when the drawing ends early or raises). Returns 0 when done or interrupted,
// 1 when an internal check of the hidden-line mode failed; may raise FatalError.
int DrawLinePicture(HWND owner, HDC surface, int displayMode);

// Every visible-marked edge of every face, straight from the face table: an edge shared by two
// faces is drawn twice, edges arriving at a negative entry (hole bridges, hidden edges) not at
// all, a one-vertex face as a dot.
void DrawWireFrame(HDC surface);
