// The hidden-line mode of the line-picture driver.
//
// Every face that faces the eye is split into triangles that share the plane of their face;
// every edge of such a face is collected once; then each edge is tested, as a screen segment,
// against the triangles that the screen grid names as possible covers. Visible pieces are drawn
// through PlotTo, so the screen, the HP-GL file and the printed page get the same strokes. The
// edges are tested on every core (view/drawing_threads.h), their strokes drawn in the order one
// core draws them. Esc interrupts the drawing and returns to wire frame. Everything made here
// lives only while one drawing is in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hiddenline/screen_grid.h"
#include "platform/types.h"

// Draws the hidden-line picture between the line-picture driver's start and end
// (hiddenline/line_picture.h) and frees what it made before returning. Returns 0 when done or
// interrupted, 1 when an internal check failed; may raise FatalError.
int DrawHiddenLines(HWND owner, HDC surface);

// The set of edges to draw: one 32-bit key per edge, the smaller vertex number in the low 16
// bits, the larger in the high 16 bits.
struct segsettype {
    std::vector<std::int32_t> entries;  // entries.size() is the capacity
    std::int32_t capacity = 0;          // 0 before the first insertion
    std::int32_t count = 0;
    std::int32_t pending = 0;           // insertions since the last compaction
    // Keys already stored, so a repeated edge is dropped on insertion instead of by re-sorting
    // the whole set every 500 insertions: the set is the same, at linear cost.
    std::vector<std::int32_t> seen;     // open addressing, 0 = free slot
    std::int32_t seenCount = 0;
    bool sorted = true;                 // entries[0..count) ascending
};

// Adds the edge a-b (once, however often it is added). When the set cannot grow: the message
// "Not enough memory for hidden-line removal" and FatalError "Out of memory".
void AddEdge(segsettype& set, std::int16_t a, std::int16_t b);
// Sorts the keys ascending, drops repeated ones, and returns the number of distinct keys (0 when
// nothing was ever added).
std::int32_t CompactEdges(segsettype& set);
// Frees the keys.
void FreeEdges(segsettype& set);

// Gives the L triangles of one face in `buffer` (three vertex numbers each) their plane: the
// plane of the first of triangles L/2..L-1 that turns counter-clockwise on the screen (else the
// last one) is stored in planes[p], and triangles[s..s+L) get the vertex numbers, the depth key
// and a reference to it. A plane triangle flat in eye space, or one whose plane would have the
// eye behind the face, gives the plane a = b = c = h = 0, which hides nothing. Returns 0.
int CompleteTriangles(std::vector<PlaneRecord>& planes, std::vector<TriangleRecord>& triangles,
                      int p, int L, int s, const std::int16_t* buffer);
