#include "hiddenline/candidate_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/test_limits.h"

namespace {

constexpr std::int32_t NoMargin = -1;
constexpr std::int32_t Margins[] = {64, 1024, NoMargin};

template <class T>
void Obtain(std::vector<T>& v, std::size_t n, T value = T{}) {
    try {
        v.assign(n, value);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}

// The cells an edge crosses, in the order the gathering visits them: column after column from
// its left end, and in each column the rows between where the edge enters and leaves it.
void WalkCells(const ScreenGrid& grid, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::vector<int>& walk) {
    walk.clear();
    const int N = grid.N;
    const std::int32_t c1 = GridColumn(grid, x1), c2 = GridColumn(grid, x2);
    std::int32_t previousRow = GridRow(grid, y1);
    for (std::int32_t c = c1; c <= c2; ++c) {
        // c < c2 implies x2 > x1, so the division is safe.
        const std::int32_t yb =
            c == c2 ? y2 : Mul32(Sub32(GridColumnStart(grid, c + 1), x1), y2 - y1) / (x2 - x1) + y1;
        const std::int32_t r = GridRow(grid, yb);
        // Both ends are vertices in use, so columns and rows lie on the grid; the limits only
        // keep a slip of rounding from reading outside it.
        const std::int32_t r1 = std::max<std::int32_t>(std::min(previousRow, r), 0);
        const std::int32_t r2 = std::min<std::int32_t>(std::max(previousRow, r), N - 1);
        previousRow = r;
        if (c < 0 || c >= N) continue;
        for (std::int32_t row = r1; row <= r2; ++row) walk.push_back(c * MaxGridSize + row);
    }
}

bool OutsideWidened(const TriangleBox& box, std::int32_t xlo, std::int32_t xhi, std::int32_t ylo,
                    std::int32_t yhi, std::int32_t margin) {
    return box.xmin >= xhi + margin || box.xmax <= xlo || box.ymin >= yhi + margin ||
           box.ymax <= ylo;
}

}  // namespace

void CandidateIndex::Build(const TriangleRecord* triangles, std::int32_t count,
                           const ScreenGrid& grid) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    Obtain(boxes_, std::max<std::size_t>(n, 1));
    for (std::size_t t = 0; t < n; ++t) {
        const VertexInfo& v1 = vertexTable.info[triangles[t].V1];
        const VertexInfo& v2 = vertexTable.info[triangles[t].V2];
        const VertexInfo& v3 = vertexTable.info[triangles[t].V3];
        boxes_[t] = {std::min({v1.screenX, v2.screenX, v3.screenX}),
                     std::max({v1.screenX, v2.screenX, v3.screenX}),
                     std::min({v1.screenY, v2.screenY, v3.screenY}),
                     std::max({v1.screenY, v2.screenY, v3.screenY})};
    }
    Obtain(cellsLow_, std::max<std::size_t>(n, 1));
    Obtain(cellsHigh_, std::max<std::size_t>(n, 1));
    for (int k = 0; k < MaxGridSize * MaxGridSize; ++k) {
        const std::vector<std::int32_t>& cell = grid.cells[static_cast<std::size_t>(k)];
        std::vector<TriangleBox>& cellBoxes = cellBoxes_[static_cast<std::size_t>(k)];
        cellBoxes.clear();
        if (cell.empty()) continue;
        try {
            cellBoxes.reserve(static_cast<std::size_t>(cell[1] - 2));
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
        for (std::int32_t w = 2; w < cell[1]; ++w) cellBoxes.push_back(boxes_[static_cast<std::size_t>(cell[w])]);
        for (std::int32_t w = 2; w < cell[1]; ++w) {
            const auto t = static_cast<std::size_t>(cell[w]);
            if (k < 64)
                cellsLow_[t] |= std::uint64_t{1} << k;
            else
                cellsHigh_[t] |= std::uint64_t{1} << (k - 64);
        }
    }

    // The levels: the first one's bins about as large as a typical box, so that a short edge
    // meets few bins; boxes too large for a level go to the next.
    xmin_ = grid.gridXMin;
    ymin_ = grid.gridYMin;
    const std::int32_t width = std::max<std::int32_t>(grid.gridWidth, 1);
    const std::int32_t height = std::max<std::int32_t>(grid.gridHeight, 1);
    std::vector<std::int32_t> sizes;
    Obtain(sizes, n, std::int32_t{0});
    for (std::size_t t = 0; t < n; ++t) {
        const TriangleBox& b = boxes_[t];
        sizes[t] = std::max(b.xmax - b.xmin, b.ymax - b.ymin) + 1;
    }
    std::int32_t side = 1;
    if (n > 0) {
        std::vector<std::int32_t> sorted = sizes;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2), sorted.end());
        side = sorted[n / 2];
    }
    // No more bins than about four a triangle on the first level.
    const double fewest = 2 * std::sqrt(static_cast<double>(width) * height / (4.0 * static_cast<double>(std::max<std::size_t>(n, 1))));
    side = std::max<std::int32_t>(side, static_cast<std::int32_t>(std::ceil(fewest)));
    side = std::max<std::int32_t>(side, 1);
    std::int32_t largest = 1;
    for (std::size_t t = 0; t < n; ++t) largest = std::max(largest, sizes[t]);
    levels_.clear();
    try {
        for (;;) {
            Level level;
            level.side = side;
            level.binSide = std::max(side / 2, 1);
            level.columns = static_cast<int>((static_cast<std::int64_t>(width) + level.binSide - 1) / level.binSide);
            level.rows = static_cast<int>((static_cast<std::int64_t>(height) + level.binSide - 1) / level.binSide);
            levels_.push_back(std::move(level));
            if (side >= largest || side > (1 << 20)) break;
            side *= 2;
        }
        std::vector<int> levelOf(n, 0);
        std::vector<std::size_t> counts(levels_.size(), 0);
        for (std::size_t t = 0; t < n; ++t) {
            int k = 0;
            while (levels_[static_cast<std::size_t>(k)].side < sizes[t] && k + 1 < static_cast<int>(levels_.size())) ++k;
            levelOf[t] = k;
            ++counts[static_cast<std::size_t>(k)];
        }
        for (std::size_t k = 0; k < levels_.size(); ++k) {
            Level& level = levels_[k];
            if (counts[k] == 0) continue;
            const auto bins = static_cast<std::size_t>(level.columns) * static_cast<std::size_t>(level.rows);
            level.start.assign(bins + 1, 0);
            level.entries.resize(counts[k]);
        }
        const auto binOf = [&](const Level& level, const TriangleBox& b) {
            const auto c = static_cast<std::size_t>((b.xmin - xmin_) / level.binSide);
            const auto r = static_cast<std::size_t>((b.ymin - ymin_) / level.binSide);
            return c * static_cast<std::size_t>(level.rows) + r;
        };
        for (std::size_t t = 0; t < n; ++t) {
            Level& level = levels_[static_cast<std::size_t>(levelOf[t])];
            ++level.start[binOf(level, boxes_[t]) + 1];
        }
        for (Level& level : levels_) {
            for (std::size_t b = 1; b < level.start.size(); ++b) level.start[b] += level.start[b - 1];
        }
        std::vector<std::vector<std::int32_t>> fill(levels_.size());
        for (std::size_t k = 0; k < levels_.size(); ++k)
            if (!levels_[k].start.empty()) fill[k].assign(levels_[k].start.begin(), levels_[k].start.end() - 1);
        for (std::size_t t = 0; t < n; ++t) {
            const auto k = static_cast<std::size_t>(levelOf[t]);
            Level& level = levels_[k];
            const std::size_t bin = binOf(level, boxes_[t]);
            level.entries[static_cast<std::size_t>(fill[k][bin]++)] = Entry{boxes_[t], static_cast<std::int32_t>(t)};
        }
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}

void CandidateIndex::PrepareScratch(CandidateScratch& scratch) const {
    Obtain(scratch.listedBy, std::max<std::size_t>(boxes_.size(), 1), std::int32_t{-1});
    scratch.gathering = 0;
    try {
        scratch.found.reserve(1024);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}

// Every triangle that passes the box test begins, on its level, in a bin that the widened box
// reaches or less than a bin below or left of it. Those also listed by a cell on the edge are
// the candidates; each goes where the cells' walk meets it first, the walk's position of its
// first cell and then its number giving the order.
bool CandidateIndex::GatherNear(const std::vector<int>& walk, std::int32_t xlo, std::int32_t xhi,
                                std::int32_t ylo, std::int32_t yhi, std::int32_t margin,
                                CandidateScratch& scratch,
                                std::vector<std::int32_t>& candidates) const {
    std::uint64_t walkLow = 0, walkHigh = 0;
    int walkAt[MaxGridSize * MaxGridSize];
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const int k = walk[i];
        walkAt[k] = static_cast<int>(i);
        if (k < 64)
            walkLow |= std::uint64_t{1} << k;
        else
            walkHigh |= std::uint64_t{1} << (k - 64);
    }
    std::vector<std::uint64_t>& found = scratch.found;
    found.clear();
    const std::int32_t xTop = xhi + margin, yTop = yhi + margin;
    for (const Level& level : levels_) {
        if (level.entries.empty()) continue;
        const auto bin = [&](std::int32_t v, std::int32_t origin, int count) {
            const std::int32_t d = v - origin;
            if (d < 0) return 0;
            return std::min(count - 1, static_cast<int>(d / level.binSide));
        };
        const int c0 = bin(xlo - level.side, xmin_, level.columns), c1 = bin(xTop, xmin_, level.columns);
        const int r0 = bin(ylo - level.side, ymin_, level.rows), r1 = bin(yTop, ymin_, level.rows);
        for (int c = c0; c <= c1; ++c) {
            const std::size_t column = static_cast<std::size_t>(c) * static_cast<std::size_t>(level.rows);
            const Entry* e = level.entries.data() + level.start[column + static_cast<std::size_t>(r0)];
            const Entry* end = level.entries.data() + level.start[column + static_cast<std::size_t>(r1) + 1];
            for (; e != end; ++e) {
                const TriangleBox& box = e->box;
                if (box.xmin >= xTop || box.xmax <= xlo || box.ymin >= yTop || box.ymax <= ylo) continue;
                const auto t = static_cast<std::size_t>(e->triangle);
                const std::uint64_t low = cellsLow_[t] & walkLow;
                const std::uint64_t high = cellsHigh_[t] & walkHigh;
                if ((low | high) == 0) continue;
                int first = MaxGridSize * MaxGridSize;
                for (std::uint64_t bits = low; bits != 0; bits &= bits - 1)
                    first = std::min(first, walkAt[std::countr_zero(bits)]);
                for (std::uint64_t bits = high; bits != 0; bits &= bits - 1)
                    first = std::min(first, walkAt[64 + std::countr_zero(bits)]);
                found.push_back((static_cast<std::uint64_t>(first) << 32) | t);
                if (static_cast<std::int32_t>(found.size()) > margin) return true;
            }
        }
    }
    if (found.size() <= 64) {
        for (std::size_t i = 1; i < found.size(); ++i) {
            const std::uint64_t f = found[i];
            std::size_t j = i;
            for (; j > 0 && f < found[j - 1]; --j) found[j] = found[j - 1];
            found[j] = f;
        }
    } else {
        std::sort(found.begin(), found.end());
    }
    candidates.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) candidates[i] = static_cast<std::int32_t>(found[i] & 0xFFFFFFFFu);
    return false;
}

void CandidateIndex::Gather(const ScreenGrid& grid, std::int32_t x1, std::int32_t y1,
                            std::int32_t x2, std::int32_t y2, bool filter,
                            CandidateScratch& scratch, std::vector<std::int32_t>& candidates) const {
    thread_local std::vector<int> walk;
    WalkCells(grid, x1, y1, x2, y2, walk);
    const std::int32_t xlo = x1, xhi = x2;
    const std::int32_t ylo = std::min(y1, y2), yhi = std::max(y1, y2);
    // Most candidates of a cell lie far from a short edge, and the segment test would only pass
    // them over by its screen-box test, piece after piece. They are left out of the list when
    // that is certain to change nothing: every piece of the edge lies inside the edge's box,
    // except that each split may round a computed end up to 1 unit beyond its upper x or y (the
    // crossing parameter stays within 0..1 and the rounding truncates towards zero). A chain of
    // splits only goes through candidates that intersect the pieces, each at a smaller list
    // position, so when no more than `margin` candidates reach into the box widened upwards by
    // `margin`, no piece ever leaves that widened box, and a triangle wholly outside it passes
    // the box test for every piece. The tests that are left run in the same order on the same
    // pieces: the picture is the same. Otherwise a wider margin is tried, then none.
    for (const std::int32_t margin : Margins) {
        if (!filter && margin != NoMargin) continue;
        if (margin == Margins[0] && testLimits.hiddenLineCandidateIndex) {
            if (!GatherNear(walk, xlo, xhi, ylo, yhi, margin, scratch, candidates)) return;
            continue;
        }
        // The cells' lists themselves, a triangle where it first appears (a mark per triangle
        // and gathering instead of a search of the list).
        const std::int32_t gathering = ++scratch.gathering;
        candidates.clear();
        for (const int k : walk) {
            const std::vector<std::int32_t>& cell = grid.cells[static_cast<std::size_t>(k)];
            if (cell.empty()) continue;
            const TriangleBox* cellBox = cellBoxes_[static_cast<std::size_t>(k)].data();
            for (std::int32_t w = 2; w < cell[1]; ++w) {
                const std::int32_t t = cell[w];
                if (margin != NoMargin && OutsideWidened(cellBox[w - 2], xlo, xhi, ylo, yhi, margin))
                    continue;
                if (scratch.listedBy[static_cast<std::size_t>(t)] == gathering) continue;
                scratch.listedBy[static_cast<std::size_t>(t)] = gathering;
                try {
                    candidates.push_back(t);
                } catch (const std::bad_alloc&) {
                    RaiseOutOfMemory();
                }
            }
        }
        if (margin == NoMargin || static_cast<std::int32_t>(candidates.size()) <= margin) return;
    }
}
