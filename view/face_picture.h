// The shaded face pictures: the triangle pipeline shared by the painter's algorithm and the
// hidden-face algorithm, and the painter's algorithm itself.
//
// Faces that turn towards the viewer are split into triangles; each face gets a plane in eye
// coordinates and a shade (1..17 on the shade palette) from the plane's direction to the light.
// The painter's algorithm sorts the triangles by a depth key and paints them back to front; the
// hidden-face algorithm (view/hidden_faces.h) decides visibility pixel by pixel.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "view/triangle_records.h"

// Draws the face picture of `displayMode` (ModePainter or ModeHiddenFaces) on `surface`, whose
// view the dispatcher (view/draw_picture.h) has just brought up to date. Returns 0 when drawn
// (also when nothing turns towards the viewer), 1 when Esc abandoned it during the
// triangulation; may raise FatalError.
int DrawFacePicture(HWND owner, HDC surface, int displayMode);

// Set once the "If incorrect, use View | Hidden faces" warning has been shown; opening or
// importing a file and beginning a new model with a new grid box clear it again.
extern std::int16_t PainterWarned;

// Fills plane record `planes[k]` and the triangle records triangles[t .. t + m - 1] from the m
// triangles of one face in `output` (three vertex numbers each, as Triangulate wrote them). The
// plane is computed from one reference triangle in eye coordinates reconstructed from the
// vertices' screen data. A face whose triangles are all degenerate in those coordinates gets the
// plane facing the viewer squarely, (0, 0, 1) through its first corner.
void CompleteFaceTriangles(PlaneRecord* planes, TriangleRecord* triangles, int k, int m, int t,
                           const std::int16_t* output);

// Sorts a[0 .. n-1] by ascending depth key. The order among equal keys is that of this
// particular quicksort and decides which of two equally deep triangles the painter paints last.
void SortTriangles(TriangleRecord* a, std::int32_t n);

// Paints one triangle in its face's shade, without outline, through the logical screen points
// of its vertices.
void FillTriangle(HDC surface, const TriangleRecord& triangle);
