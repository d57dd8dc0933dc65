// The drawing dispatcher: clears the main window's picture, brings the view up to date and
// hands over to the display mode's drawing. Also the world-coordinate pen operations that the
// grid-box display, the viewpoint dialog's diagram and face insertion draw with.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "view/viewing.h"

// Draws the whole picture of `owner` on `surface` for `displayMode` (ModeWireFrame ..
// ModeGridBox of shell/app_state.h). `lastAction` 6 (a new grid box was defined) becomes 9.
// Returns 0 when drawn (also after an interrupted line drawing), 1 when abandoned (the view
// could not be computed, or a face picture was stopped); may raise FatalError.
int DrawPicture(HWND owner, HDC surface, Viewpoint& vp, std::int16_t& lastAction,
                std::int16_t displayMode);

// Pen operations on the surface recorded in viewState (viewState.target) at the logical position
// of a world point's projection. Nothing is drawn while no surface is recorded.
void MoveToWorld(double x, double y, double z);
void LineToWorld(double x, double y, double z);
// Writes `text` in red, centred, its top 500 logical units above the point's position (limited
// to logical y -15000..16000 so that it stays on the picture).
void DrawLabel(double x, double y, double z, std::string_view text);

// The twelve edges of the grid box, the grid on the plane z = 0 and the three axes with their
// labels, on viewState.target. Grid steps below 0.001 become 1 in gridBox.
void DrawGridBox();

// One face of the grid-box display on `surface` with the black pen: every corner drawn as the
// two edges meeting there plus a short tick across it, so faces sharing an edge can be told
// apart. Deleted or unknown faces draw nothing.
void DrawFaceOutline(HDC surface, int face);

// The face pictures (painter's algorithm 103, hidden faces 104) plug in here: the triangle
// pipeline defines this. Same results as DrawPicture. Until the pipeline is part of the
// program a placeholder draws nothing beyond the blue background.
int DrawFacePicture(HWND owner, HDC surface, int displayMode);
// Whether the real face pictures are part of the program (false for the placeholder); batch
// mode uses it to refuse those modes with a clear message instead of writing a blank picture.
bool FacePictureAvailable();
