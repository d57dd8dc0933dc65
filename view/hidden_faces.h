// The hidden-face algorithm: visibility pixel by pixel with a depth buffer on inverse eye depth.
//
// The picture is cut into N x N tiles (N from 1 to 10) so that the buffer of one tile can be
// obtained; each tile rasterises the triangles that reach it, in table order, keeping at every
// pixel the nearest triangle (the first one written where two are equally near), and is then
// written to the surface as horizontal runs of equal triangle, each one rectangle in the
// triangle's shade. With a single tile a progress band across the picture shows how far the
// rasterisation has come. A tile is rasterised and written in bands of rows on every core
// (view/drawing_threads.h); the pixels are those of one core.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "view/triangle_records.h"

// Draws triangles[0 .. count-1] (with their planes' shades) on `surface`, whose mapping is the
// picture's logical mapping. Stops early when the user presses Esc. Raises FatalError
// "Out of memory" when no tiling up to 10 x 10 gives a buffer that can be obtained.
void DrawHiddenFaces(HWND owner, HDC surface, const TriangleRecord* triangles, std::int32_t count);

// The number of tiles per side that the last hidden-face drawing used (0 before any).
extern int hiddenFaceTilesUsed;
