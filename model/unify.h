// Merging vertices that lie at the same place (within 0.0001 in each coordinate), so that
// faces built separately share their vertices. Vertices of different groups are never merged.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Tolerance of the coincidence test, per coordinate.
constexpr double CoincidenceTolerance = 0.0001;

// Orders vertex a against the point (px, py, pz) of vertex b: by x, then y, then z, each
// counted equal within the tolerance; when all three are within it, a - b. The differences are
// taken between a's stored 32-bit coordinates and the 64-bit point.
int CoincidenceCompare(int a, int b, double px, double py, double pz);
// Whether vertex c lies within the tolerance of vertex e in every coordinate.
bool VerticesCoincide(int c, int e);

// Sorts vertex numbers with CoincidenceCompare against a middle pivot (a quicksort that recurses
// on the smaller part and loops on the larger, so its depth stays logarithmic).
void SortByPosition(std::int16_t* numbers, int n);

struct UnifyResult {
    int unifications = 0;
    bool conflict = false;      // coinciding vertices were kept apart by their groups
    bool rangeReduced = false;  // the final compaction closed a gap in the vertex numbers
};

// Merges coinciding vertices: every face entry of a merged vertex is redirected (sign kept) to
// the survivor, which is toggled in the point list (the selection and the marks are emptied at
// the first merge), and the vertex numbers are compacted at the end. A vertex whose run of
// coinciding neighbours starts at a vertex merged earlier in the same pass (the test is not
// transitive) is merged into that vertex's survivor, so nothing ever names a removed vertex.
// With `report`, the count, the group conflict and a range reduction without merges are shown
// in message boxes owned by `owner`. Raises FatalError "Out of memory" when the work array
// cannot be had.
UnifyResult UnifyCoincidingPoints(HWND owner, bool report);
