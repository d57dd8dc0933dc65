// Mouse interaction of the main window: picking vertices, rubber rectangles for zoom and box
// select, placing vertices in the grid box, the square and triangle marks, and the reversible
// markers that show all of them; and the commands that arm them or write labels at vertices.
//
// Everything drawn here is drawn reversibly (XOR-like raster modes or the cached marker bitmap):
// drawing the same marker twice at the same place restores the picture, which is how markers
// are taken off again without a redraw.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/types.h"

// The gesture state of the main window.
struct MouseState {
    std::int16_t MouseMode = 0;     // 1 while a rectangle (zoom or box select) is armed
    bool BoxSelect = false;         // the armed rectangle selects instead of zooming
    bool SquarePending = false;     // the next right pick sets the square mark
    bool TrianglePending = false;   // ... the triangle mark
    bool LeftButtonDown = false;
    bool GridDragActive = false;    // a vertex is being placed in the grid box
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
    // The selection marker, drawn once and copied onto the window; kept until the window goes.
    HBITMAP markerBitmap = nullptr;
    int markerBitmapSide = 0;
};

extern MouseState mouseState;

// Puts the gesture state back to how the program starts (tests, program start).
void ResetMouseState();

// Mouse messages of the main window.
void MouseLeftDown(WPARAM wParam, LPARAM lParam);
void MouseLeftUp(WPARAM wParam, LPARAM lParam);
void MouseMove(WPARAM wParam, LPARAM lParam);
void MouseRightDown(WPARAM wParam, LPARAM lParam);
void MouseRightUp(WPARAM wParam, LPARAM lParam);

// Draws (reversibly) the selection markers and the marks; runs RestoreTitle in normal view.
void DrawSelectionMarks();
// Takes the square and triangle marks off the window and forgets them.
void EraseAxisMarks();
// Frees the cached marker bitmap (window clean-up).
void DeleteMarkerBitmap();

// View | Zoom in arms the zoom rectangle; F3 (Zoom restore) puts the normal view back.
void ZoomInCommand();
void ZoomRestore();
// The normal view again, whatever ended the zoom (Zoom restore, Open, Import, New): the display
// modes the zoom grayed come back.
void LeaveZoomedView();
// Edit | Box select arms the selecting rectangle.
void BoxSelectCommand();
// Show x, y, z, nr (`which` 0..3): the value written at every selected vertex.
void ShowCoordinates(int which);
void ShowCoordinatesCommand(int command);
// Show vertices: a blue marker at every vertex that is not selected, on `dc`.
void ShowVertices(HDC dc);
void ShowVerticesCommand();
// Transform | Sq mark and Tr mark: the next right pick marks a vertex (or the mark set is
// taken off).
void SquareMarkCommand();
void TriangleMarkCommand();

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
