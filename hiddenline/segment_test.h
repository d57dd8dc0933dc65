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

#include "hiddenline/screen_grid.h"
#include "platform/types.h"

// One end of a segment.
struct SegmentEnd {
    std::int16_t x = 0, y = 0;  // logical screen position
    double z = 0;               // eye depth ze
    std::int16_t vertex = -1;   // the vertex number, or -1 for a point computed on an edge
};

// A piece still to be tested, with the number k of candidates it has not been tried against.
struct linked_stack {
    SegmentEnd first, second;
    std::int32_t k = 0;
    linked_stack* below = nullptr;
};

// What the hidden-line picture prepares for the test during one drawing.
struct SegmentTestInputs {
    const TriangleRecord* triangles = nullptr;  // triangle table with the faces' planes
    const std::int32_t* candidates = nullptr;   // candidate list: triangle numbers
    double eps = 0;                             // depth tolerance in eye units
    std::int16_t minLength = 1;                 // logical width of one device pixel
    HDC surface = nullptr;                      // where visible pieces are drawn
    // Tests only: receives the visible pieces instead of PlotTo when set.
    void (*drawVisible)(const SegmentEnd& p, const SegmentEnd& q) = nullptr;
};

extern SegmentTestInputs segmentInputs;
// Top of the stack of pieces; empty whenever no edge is being processed.
extern linked_stack* segmentStackTop;

// +1 when logical points p, q, r run counter-clockwise, -1 clockwise, 0 within a dead band of 2.
int PointTurn(std::int32_t px, std::int32_t py, std::int32_t qx, std::int32_t qy,
              std::int32_t rx, std::int32_t ry);

// Pushes the piece (e1, e2) with k untried candidates, unless its Manhattan length is below 5
// (it is then dropped). Raises FatalError "Out of memory" when no node can be made. Returns 0.
int PushSegment(const SegmentEnd& e1, const SegmentEnd& e2, std::int32_t k);

// Tests P-Q against the candidates at positions k-1 down to 0; draws it when none hides it.
// Hidden parts vanish, visible end pieces are pushed. Returns 0 (1 if a push failed).
int TestSegment(const SegmentEnd& P, const SegmentEnd& Q, std::int32_t k);

// Tests the pieces on the stack until it is empty. Returns 0, or 1 as soon as a test returns 1.
int DrainSegmentStack();

// Frees whatever is left on the stack (a drawing that ends early).
void FreeSegmentStack();
