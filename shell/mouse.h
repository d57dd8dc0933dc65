// Mouse interaction of the main window: picking vertices, rubber rectangles for zoom and box
// select, placing vertices in the grid box, the square and triangle marks, and the reversible
// markers that show all of them.
//
// The commands and message handlers the dispatcher calls are declared in
// shell/command_handlers.h; this header adds the pieces that other modules and tests use.
//
// Everything drawn here is drawn reversibly (XOR-like raster modes or the cached marker bitmap):
// drawing the same marker twice at the same place restores the picture, which is how markers
// are taken off again without a redraw.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The gesture state that the application state (shell/app_state.h) does not hold.
struct MouseState {
    bool RightButtonPick = false;   // from a right press to its release
    POINT DragStart{};              // rubber rectangle corners, logical units
    POINT DragEnd{};
    // Placing a vertex in the grid box: its ground point on the grid, its height and the
    // height last shown while dragging.
    double GroundX = 0, GroundY = 0;
    double Height = 0;
    double LastHeight = 1e9;
    POINT StalkStart{};             // logical position of the ground point
    POINT StalkEnd{};               // logical position of the vertex being placed
};

extern MouseState mouseState;

// Puts the gesture state back to how the program starts (tests, program start).
void ResetMouseState();

// The wParam of the button-up message a new press posts to finish a gesture still open.
constexpr WPARAM UnfinishedGestureTag = 9876;
// A pick farther than this (in the half-sum distance, logical units) selects nothing.
constexpr int PickLimit = 400;

// Limits a logical point to the projected picture (ExtentLeft..ExtentRight,
// ExtentBottom..ExtentTop of the view).
POINT ClampToPicture(POINT p);

// The vertex in use nearest to the logical target by d = |dx|/2 + |dy|/2 (each half truncated),
// the lowest number on equal distances; 0 when there is no vertex. `distance` receives d.
std::int16_t NearestVertex(int tx, int ty, int* distance);

// False if some vertex in use has exactly these coordinates.
bool IsNewPosition(float x, float y, float z);

// 1: zoom to the rubber rectangle (a rectangle without width or height restores instead);
// 0: back to the normal view.
void Zoom(int flag);

// Takes the rubber rectangle off and toggles the selection of every vertex inside it.
void BoxSelectRect();

// Toggles the selection markers of the selected vertices in `window` (markers only, not the
// marks); what DeselectAll draws to take them off.
void DrawSelectionMarkers(HWND window);

// The text Show x/y/z/nr writes for one value: "%3d" for the number (kind 3), otherwise "%5.1f"
// without trailing zeros and then without a trailing period.
std::string CoordinateLabel(int kind, double value);

// The cached marker bitmap's side in pixels (2 x MarkSize); 0 before it is made.
int MarkerBitmapSize();
