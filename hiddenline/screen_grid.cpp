/*
 * Builds the coarse screen grid of triangles and answers lookups into it. SetGridRectangle fits
 * the rectangle to the vertices in use, and CreateGridCells sets N and the empty cells.
 * FillScreenGrid then enters each triangle into every cell its screen image covers, growing a full
 * cell by GridCellStep words. The mappings turn logical coordinates into columns and rows and back
 * by dividing by the rectangle's width or height, so the rectangle, N and the cells must be set
 * before filling. Clamps caused by rounding share one flag, so they are reported once until
 * ResetScreenGrid clears it.
 */
#include "hiddenline/screen_grid.h"

#include <algorithm>
#include <new>

#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/message_box.h"
#include "view/viewing.h"

bool unexpectedSituationReported = false;

void CreateGridCells(ScreenGrid& grid, int n, std::int32_t capacity) {
    // Values of N outside 1..10, and capacities below the two header words or above GridCellLimit,
    // are clamped rather than rejected.
    grid.N = static_cast<std::int16_t>(std::clamp(n, 1, MaxGridSize));
    capacity = std::clamp<std::int32_t>(capacity, 2, GridCellLimit);
    try {
        for (auto& cell : grid.cells) {
            cell.assign(static_cast<std::size_t>(capacity), 0);
            cell[0] = capacity;
            cell[1] = 2;
        }
    } catch (const std::bad_alloc&) {
        // Cells already assigned are released before raising, so a failed creation leaves no
        // partly built grid.
        FreeGridCells(grid);
        RaiseOutOfMemory();
    }
}

void FreeGridCells(ScreenGrid& grid) {
    // Swapping with an empty vector gives the storage back, which clear() alone would not, and
    // leaves the empty vector that marks a cell not created.
    for (auto& cell : grid.cells) std::vector<std::int32_t>().swap(cell);
}

void SetGridRectangle(ScreenGrid& grid) {
    // Each bound starts at the opposite extreme, so the first vertex in use sets all four; slot 0
    // is never looked at.
    std::int32_t xmin = 32767, ymin = 32767, xmax = -32768, ymax = -32768;
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v)) continue;
        const VertexInfo& info = vertexTable.info[v];
        xmin = std::min<std::int32_t>(xmin, info.screenX);
        xmax = std::max<std::int32_t>(xmax, info.screenX);
        ymin = std::min<std::int32_t>(ymin, info.screenY);
        ymax = std::max<std::int32_t>(ymax, info.screenY);
    }
    // With no vertex in use the width is negative, never 0: the mappings never divide by 0.
    grid.gridXMin = static_cast<std::int16_t>(xmin);
    grid.gridYMin = static_cast<std::int16_t>(ymin);
    // The +1 keeps the largest point inside: x from 100 to 199 gives width 100, and with N = 10
    // GridColumn(199) = 99*10/100 = 9.
    grid.gridWidth = xmax - xmin + 1;
    grid.gridHeight = ymax - ymin + 1;
}

std::int32_t GridColumn(const ScreenGrid& grid, std::int32_t x) {
    return Mul32(Sub32(x, grid.gridXMin), grid.N) / grid.gridWidth;
}

std::int32_t GridRow(const ScreenGrid& grid, std::int32_t y) {
    return Mul32(Sub32(y, grid.gridYMin), grid.N) / grid.gridHeight;
}

// This is the inverse of GridColumn up to rounding: with xmin 100, width 100 and N 10, column 1
// starts at 1*100/10+100 = 110, and GridColumn(110) is 1 again.
std::int32_t GridColumnStart(const ScreenGrid& grid, std::int32_t c) {
    return Mul32(c, grid.gridWidth) / grid.N + grid.gridXMin;
}

std::int32_t GridRowStart(const ScreenGrid& grid, std::int32_t r) {
    return Mul32(r, grid.gridHeight) / grid.N + grid.gridYMin;
}

void ResetScreenGrid() { unexpectedSituationReported = false; }

void ReportUnexpectedSituation() {
    // Only the first clamp shows the box; later ones stay silent until ResetScreenGrid.
    if (unexpectedSituationReported) return;
    unexpectedSituationReported = true;
    MessageBox(viewState.owner, "Unexpected situation", "", MB_OK);
}

namespace {

// The cell must have been made by CreateGridCells, since words 0 and 1 are read without a check.
void AppendToCell(std::vector<std::int32_t>& cell, std::int32_t t) {
    std::int32_t capacity = cell[0];
    const std::int32_t next = cell[1];
    if (next == capacity) {
        // A nonzero test limit replaces GridCellLimit, so the limit error can be reached with
        // small models.
        const std::int32_t limit = testLimits.gridCell != 0 ? testLimits.gridCell : GridCellLimit;
        // The check comes before the step is added, so the new capacity never passes the limit.
        if (capacity > limit - GridCellStep) throw FatalError("Screen-list limit exceeded");
        capacity += GridCellStep;
        try {
            cell.resize(static_cast<std::size_t>(capacity));
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
        // Word 0 changes only after the resize has succeeded.
        cell[0] = capacity;
    }
    cell[next] = t;
    cell[1] = next + 1;
}

}  // namespace

int FillScreenGrid(ScreenGrid& grid, const TriangleRecord* table, std::int32_t n) {
    const int N = grid.N;
    std::array<std::int32_t, MaxGridSize> low{}, high{};
    for (std::int32_t t = 0; t < n; ++t) {
        const TriangleRecord& tr = table[t];
        const std::int16_t v[3] = {tr.V1, tr.V2, tr.V3};
        std::int32_t x[3], y[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = vertexTable.info[v[i]].screenX;
            y[i] = vertexTable.info[v[i]].screenY;
        }

        std::int32_t first = GridColumn(grid, std::min({x[0], x[1], x[2]}));
        std::int32_t last = GridColumn(grid, std::max({x[0], x[1], x[2]}));
        if (first < 0) first = 0;
        if (last >= N) {
            last = N - 1;
            ReportUnexpectedSituation();
        }
        // Every column is reset, not only the range: an edge can never reach outside the
        // triangle's columns, but the arrays must hold no stale values whatever happens.
        low.fill(32767);
        high.fill(-32768);

        // Edges (V1, V2), (V1, V3), (V2, V3); the upper ones bound a counter-clockwise triangle
        // from above.
        static constexpr int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        // With y upwards, an edge of a counter-clockwise triangle is upper when it runs from right
        // to left in the order V1, V2, V3; equal x counts as lower.
        const bool upper[3] = {x[0] > x[1], x[2] > x[0], x[1] > x[2]};
        for (int e = 0; e < 3; ++e) {
            int l = ends[e][0], r = ends[e][1];
            // Each edge is ordered left to right, ties by y, so the column walk only moves up.
            if (x[r] < x[l] || (x[r] == x[l] && y[r] < y[l])) std::swap(l, r);
            const std::int32_t xl = x[l], yl = y[l], xr = x[r], yr = y[r];
            std::int32_t c1 = GridColumn(grid, xl), c2 = GridColumn(grid, xr);
            if (c1 < 0) {
                c1 = 0;
                ReportUnexpectedSituation();
            }
            if (c2 >= N) {
                c2 = N - 1;
                ReportUnexpectedSituation();
            }
            std::int32_t previousRow = GridRow(grid, yl);
            // yb is the edge's y where it leaves column c. With xmin 100, width 100 and N 10, an
            // edge from (105, 0) to (125, 40) leaves column 0 at x 110, y 5*40/20 = 10, and column
            // 1 at y 30, then ends in column 2 at 40.
            for (std::int32_t c = c1; c <= c2; ++c) {
                // c < c2 implies xr > xl, so the division is safe.
                const std::int32_t yb =
                    c == c2 ? yr
                            : Mul32(Sub32(GridColumnStart(grid, c + 1), xl), yr - yl) / (xr - xl) + yl;
                const std::int32_t row = GridRow(grid, yb);
                // Because the edge is straight, its rows at entry and exit bound it within the
                // column.
                if (upper[e]) {
                    high[c] = std::max({high[c], previousRow, row});
                } else {
                    low[c] = std::min({low[c], previousRow, row});
                }
                previousRow = row;
                if (low[c] < 0) {
                    low[c] = 0;
                    ReportUnexpectedSituation();
                }
                if (high[c] >= N) {
                    high[c] = N - 1;
                    ReportUnexpectedSituation();
                }
            }
        }

        // Triangle t goes into rows low[c]..high[c] of each column it spans.
        for (std::int32_t c = first; c <= last; ++c) {
            // A column without an upper or a lower edge keeps low above high: nothing.
            const std::int32_t r1 = std::max<std::int32_t>(low[c], 0);
            const std::int32_t r2 = std::min<std::int32_t>(high[c], N - 1);
            for (std::int32_t r = r1; r <= r2; ++r)
                AppendToCell(grid.cell(c, r), t);
        }
    }
    return 0;
}
