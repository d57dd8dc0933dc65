// The candidate triangles of one edge of the hidden-line picture.
//
// The segment test tries an edge against the triangles listed in the screen-grid cells the edge
// crosses, in the order the cells give them: cell after cell along the edge, each cell's
// triangles in table order, a triangle only where it first appears. The strokes depend on that
// order, so it never changes. What changes is how the list is found: most triangles of a cell
// lie far from a short edge and are left out when that is certain to change no stroke (see
// Gather); instead of looking at every triangle of the cells, whose number grows with the
// model, the triangles near the edge come from a fine grid of triangle boxes and are put into
// the cells' order, so the work follows the edge's neighbourhood.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hiddenline/screen_grid.h"

// The screen box of a triangle (logical units).
struct TriangleBox {
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// What one gathering needs of its own: whoever gathers at the same time as others keeps one.
struct CandidateScratch {
    std::vector<std::int32_t> listedBy;  // per triangle: the gathering that listed it last
    std::int32_t gathering = 0;
    std::vector<std::uint64_t> found;    // (first cell on the edge, triangle) of one gathering
};

class CandidateIndex {
public:
    // Prepares the gathering for triangles[0 .. count) as FillScreenGrid entered them in `grid`.
    // Raises FatalError "Out of memory" when its tables cannot be obtained.
    void Build(const TriangleRecord* triangles, std::int32_t count, const ScreenGrid& grid);

    // Makes `scratch` ready for gatherings on this index.
    void PrepareScratch(CandidateScratch& scratch) const;

    // The candidates of the edge from (x1, y1) to (x2, y2) (x1 < x2, or x1 == x2 and y1 <= y2),
    // in `candidates`. With `filter` the far ones are left out where that changes no stroke: a
    // triangle whose box lies wholly outside the edge's box widened upwards by a margin, as long
    // as no more than `margin` candidates are left (64, then 1024); otherwise, or without
    // `filter`, every triangle of the cells.
    void Gather(const ScreenGrid& grid, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, bool filter, CandidateScratch& scratch,
                std::vector<std::int32_t>& candidates) const;

private:
    // Whether more than `margin` candidates were found (the list is then incomplete).
    bool GatherNear(const std::vector<int>& walk, std::int32_t xlo, std::int32_t xhi,
                    std::int32_t ylo, std::int32_t yhi, std::int32_t margin,
                    CandidateScratch& scratch, std::vector<std::int32_t>& candidates) const;

    // A triangle as the fine grid lists it: its box and its number.
    struct Entry {
        TriangleBox box;
        std::int32_t triangle;
    };
    // One level of the fine grid: the triangles whose boxes are less than `side` wide and high,
    // in square bins over the grid's rectangle by where their boxes begin (the lower left
    // corner); a box that overlaps a region therefore begins less than `side` below or left of
    // it. Each level's side is twice the one before.
    struct Level {
        std::int32_t side = 1;
        std::int32_t binSide = 1;  // half the side: a region's bins overshoot it less
        int columns = 1, rows = 1;
        std::vector<std::int32_t> start;  // per bin (column-major), and one past the last
        std::vector<Entry> entries;
    };

    std::vector<TriangleBox> boxes_;
    // The boxes again in the order of each cell's list, so that walking a cell reads them in a
    // row.
    std::array<std::vector<TriangleBox>, MaxGridSize * MaxGridSize> cellBoxes_;
    // Per triangle: the cells (column * MaxGridSize + row) that list it, as bits.
    std::vector<std::uint64_t> cellsLow_, cellsHigh_;
    std::int32_t xmin_ = 0, ymin_ = 0;
    std::vector<Level> levels_;
};
