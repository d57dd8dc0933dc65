// The grid-box display (display mode 105): the grid box with its grid and axes, every vertex
// on a stalk from the plane z = 0 with a reversible marker, and every face outlined.
#pragma once

#include "platform/gdi/gdi.h"

// Draws the grid-box picture on `surface`, whose view DrawPicture has just brought up to date.
void DrawGridBoxDisplay(HDC surface);

// The reversible vertex marker at pixel position (px, py): an ellipse with the blue brush and the
// selected pen in the box (px - h, py - h)..(px + h, py + h), h = half the mark size, drawn
// in R2_NOTXORPEN so that drawing it again removes it. The surface may be in any mapping mode.
void DrawVertexMarker(HDC surface, int px, int py);

// Half the mark size in pixels: (screen width / 100) / 2.
int VertexMarkerHalfSize();

// The twelve edges of the grid box, the grid on the plane z = 0 and the three axes with their
// labels, on viewState.target. Grid steps below 0.001 become 1 in gridBox.
void DrawGridBox();

// One face of the grid-box display on `surface` with the black pen: every corner drawn as the
// two edges meeting there plus a short tick across it, so faces sharing an edge can be told
// apart. Deleted or unknown faces draw nothing.
void DrawFaceOutline(HDC surface, int face);
