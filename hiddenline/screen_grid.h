// The screen grid of triangles, shared by the hidden-line and hidden-face pictures.
//
// The picture is cut into a coarse grid of at most 10 x 10 cells; each cell lists the triangles
// whose screen image touches it, so a segment or a pixel is only compared with the triangles of
// the cells it meets. All coordinates here are the 16-bit logical screen coordinates of the
// vertices (screenX, screenY, y upwards); all arithmetic on them is 32-bit integer arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "view/screen_turn.h"
#include "view/triangle_records.h"

constexpr int MaxGridSize = 10;            // storage is fixed for a 10 x 10 grid
constexpr std::int32_t GridCellStep = 1024;  // words a full cell grows by

// The most triangles one picture may be made of. Triangle numbers, counts and cell sizes are
// 32-bit; the bound keeps them, and the tables of a drawing (some 40 bytes a triangle and more
// for every cell one touches), far from overflowing and within reach of memory.
constexpr std::int32_t MaxTriangles = INT32_MAX / 64;
// A cell may not grow beyond this many words: room for every triangle once and the two words
// in front.
constexpr std::int32_t GridCellLimit = MaxTriangles + GridCellStep;
static_assert(GridCellLimit - 2 >= MaxTriangles && GridCellLimit <= INT32_MAX - GridCellStep);

// The grid of one drawing (each picture keeps its own).
struct ScreenGrid {
    std::int16_t N = MaxGridSize;  // columns and rows, 1..10
    std::int16_t gridXMin = 0, gridYMin = 0;
    std::int32_t gridWidth = 1, gridHeight = 1;
    // cell(c, r), column-major. A created cell holds: word 0 its capacity in words, word 1 the
    // index of its next free word (starting at 2), words 2.. triangle numbers in order of entry.
    // An empty vector is a cell not created.
    std::array<std::vector<std::int32_t>, MaxGridSize * MaxGridSize> cells;

    std::vector<std::int32_t>& cell(int c, int r) { return cells[c * MaxGridSize + r]; }
    const std::vector<std::int32_t>& cell(int c, int r) const { return cells[c * MaxGridSize + r]; }
    // Back to a grid of no cells over no rectangle, its memory given back.
    void Reset() { *this = ScreenGrid{}; }
};

// Sets N (limited to 1..10) and creates every cell with `capacity` words (at least 2), empty.
// Raises FatalError "Out of memory" when that fails.
void CreateGridCells(ScreenGrid& grid, int n, std::int32_t capacity);
// Frees every cell.
void FreeGridCells(ScreenGrid& grid);

// The rectangle covering exactly the screen points of the vertices in use.
void SetGridRectangle(ScreenGrid& grid);

// Grid column and row of a logical coordinate, and the smallest logical x (y) of a column (row).
// Points inside the rectangle map to 0..N-1; others are not clamped.
std::int32_t GridColumn(const ScreenGrid& grid, std::int32_t x);
std::int32_t GridRow(const ScreenGrid& grid, std::int32_t y);
std::int32_t GridColumnStart(const ScreenGrid& grid, std::int32_t c);
std::int32_t GridRowStart(const ScreenGrid& grid, std::int32_t r);

// Enters triangles 0..n-1 of `table` into every cell their screen image touches, in table
// order. Indices that rounding pushes off the grid are clamped and reported once per run
// ("Unexpected situation"). A cell that would grow beyond GridCellLimit words raises FatalError
// "Screen-list limit exceeded"; a failed growth FatalError "Out of memory". Returns 0.
int FillScreenGrid(ScreenGrid& grid, const TriangleRecord* table, std::int32_t n);

// The report of an unexpected clamp: a message box the first time in a run, nothing later.
void ReportUnexpectedSituation();
extern bool unexpectedSituationReported;

// Forgets that an unexpected situation was reported.
void ResetScreenGrid();
