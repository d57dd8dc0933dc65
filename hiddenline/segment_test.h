// The segment visibility test, the heart of the hidden-line picture.
//
// One edge at a time is compared, as a screen segment, with the candidate triangles that may
// cover it. A triangle that cannot hide it is passed over; one that hides all of it ends the
// work; one that hides a middle or end part splits it, and the visible remainders wait on a stack
// to be tested against the candidates not tried yet. A segment that survives every candidate is
// drawn through PlotTo. The tests work on the screen (16-bit logical coordinates, small integer
// dead bands) and in eye space (the plane of the triangle's face, with a depth tolerance).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "hiddenline/screen_grid.h"
#include "platform/types.h"
#include "view/viewing.h"

// One end of a segment.
struct SegmentEnd {
    std::int16_t x = 0, y = 0;  // logical screen position
    double z = 0;               // eye depth ze
    std::int16_t vertex = -1;   // the vertex number, or -1 for a point computed on an edge
};

// A piece still to be tested, with the number k of candidates it has not been tried against.
struct SegmentPiece {
    SegmentEnd first, second;
    std::int32_t k = 0;
};

// A candidate triangle as the test reads it, made once a drawing from its record, its corners'
// screen data and its face's plane.
struct SegmentTriangle {
    std::int16_t V[3] = {0, 0, 0};
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // its screen box
    std::int32_t x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    double nearest = 0;             // the smallest eye depth of its corners
    float a = 0, b = 0, c = 0;      // its plane's direction rounded to 32 bits, as the test uses it
    float h = 0;                    // 0: hides nothing (a face seen edge-on, or no plane)
};

// The test's table of triangles[0 .. count), in `prepared`. Raises FatalError "Out of memory"
// when it cannot be obtained.
void PrepareSegmentTriangles(const TriangleRecord* triangles, std::int32_t count,
                             std::vector<SegmentTriangle>& prepared);

// What the test reads during one drawing, shared by all that test its edges.
struct SegmentTestInputs {
    const SegmentTriangle* triangles = nullptr;  // the prepared triangle table
    double eps = 0;                              // depth tolerance in eye units
    std::int16_t minLength = 1;                  // logical width of one device pixel
    HDC surface = nullptr;                       // where visible pieces are drawn
    ViewState view;                              // the view of the drawing, copied at its start
};

using VisiblePiece = std::pair<SegmentEnd, SegmentEnd>;

// The test of one edge in progress: its candidates, the pieces waiting, where visible pieces go.
// Whoever tests edges keeps one (the stack is empty between edges).
struct SegmentWork {
    const SegmentTestInputs* inputs = nullptr;
    const std::int32_t* candidates = nullptr;  // triangle numbers
    std::vector<SegmentPiece> stack;
    // When set, visible pieces are appended here instead of being drawn through PlotTo.
    std::vector<VisiblePiece>* visible = nullptr;
    // Between drawings: no candidates, nothing waiting (the stack keeps its memory).
    void Reset() {
        candidates = nullptr;
        stack.clear();
    }
};

// +1 when logical points p, q, r run counter-clockwise, -1 clockwise, 0 within a dead band of 2.
int PointTurn(std::int32_t px, std::int32_t py, std::int32_t qx, std::int32_t qy,
              std::int32_t rx, std::int32_t ry);

// Pushes the piece (e1, e2) with k untried candidates, unless its Manhattan length is below 5
// (it is then dropped). Raises FatalError "Out of memory" when the stack cannot grow. Returns 0.
int PushSegment(SegmentWork& work, const SegmentEnd& e1, const SegmentEnd& e2, std::int32_t k);

// Tests P-Q against the candidates at positions k-1 down to 0; draws it when none hides it.
// Hidden parts vanish, visible end pieces are pushed. Returns 0 (1 if a push failed).
int TestSegment(SegmentWork& work, const SegmentEnd& P, const SegmentEnd& Q, std::int32_t k);

// Tests the pieces on the stack until it is empty. Returns 0, or 1 as soon as a test returns 1.
int DrainSegmentStack(SegmentWork& work);
