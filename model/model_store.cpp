/*
 * Owns the model's tables: four parallel vertex arrays indexed by vertex number, faceTable giving
 * each face's start, and faceVertexList holding per face a count followed by signed vertex
 * entries. Capacities grow in fixed steps and are kept apart from the live counts; a failed growth
 * shows a message and raises FatalError. Vertex numbers start at 1, and a free slot carries
 * VertexNotInUse in its group word. CompactVertexNumbers closes gaps and patches faces, point list
 * and axis marks to match; ClearModel drops trailing slots or frees everything.
 */
#include "model/model_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "model/axis_marks.h"
#include "model/point_list.h"
#include "model/test_limits.h"
#include "platform/platform.h"

VertexTable vertexTable;
std::vector<std::int32_t> faceTable;
std::vector<std::int16_t> faceVertexList;
std::int16_t nVertexSlots = 0;
std::int16_t nFaces = 0;
std::int16_t nGroups = 0;
std::int32_t vertexCapacity = 0, faceCapacity = 0, listCapacity = 0;
bool tablesAllocated = false;
GridBox gridBox;
AxisMarks axisMarks;

void RaiseOutOfMemory() { throw FatalError("Out of memory"); }

namespace {

// The capacity after growing from `capacity` in steps of `step` until it exceeds `needed`.
// It may not fit the 32-bit capacity; Resize then fails as if memory had run out.
std::int64_t GrownCapacity(std::int32_t capacity, std::int32_t needed, std::int32_t step) {
    // Callers pass needed >= capacity, so the result exceeds needed. With a step of 500, capacity
    // 2048 and needed 3000 give 952 / 500 + 1 = 2 steps, 3048.
    const std::int64_t steps = (static_cast<std::int64_t>(needed) - capacity) / step + 1;
    return capacity + steps * step;
}

template <typename T>
void Resize(std::vector<T>& table, std::int64_t capacity) {
    // A capacity beyond 32 bits, or above testLimits.tableGrowth when that is nonzero, throws
    // bad_alloc so the callers' recovery path runs as for a real allocation failure.
    if (capacity > INT32_MAX ||
        (testLimits.tableGrowth != 0 && static_cast<std::size_t>(capacity) > testLimits.tableGrowth)) {
        throw std::bad_alloc();
    }
    table.resize(static_cast<std::size_t>(capacity));
}

[[noreturn]] void GrowthFailed(HWND owner, const char* message) {
    MessageBox(owner, message, "Error", MB_OK | MB_ICONERROR);
    RaiseOutOfMemory();
}

void SetClassCursor(StockCursor cursor) {
    // Nothing happens without a main window; the cursor is set for the whole window class.
    if (HWND main = GetMainWindow()) SetClassWord(main, GCW_HCURSOR, LoadCursor(nullptr, cursor));
}

}  // namespace

int EnsureVertexCapacity(HWND owner, std::int32_t needed) {
    // needed equal to the capacity still grows, so index needed is valid afterwards.
    if (needed < vertexCapacity) return 0;
    const std::int32_t old = vertexCapacity;
    const std::int64_t grown = GrownCapacity(old, needed, VertexCapacityStep);
    try {
        Resize(vertexTable.info, grown);
        Resize(vertexTable.x, grown);
        Resize(vertexTable.y, grown);
        Resize(vertexTable.z, grown);
    } catch (const std::bad_alloc&) {
        // Keep the four arrays as long as the recorded capacity, whatever grew before the failure.
        vertexTable.info.resize(static_cast<std::size_t>(old));
        vertexTable.x.resize(static_cast<std::size_t>(old));
        vertexTable.y.resize(static_cast<std::size_t>(old));
        vertexTable.z.resize(static_cast<std::size_t>(old));
        GrowthFailed(owner, "Too many vertices");
    }
    vertexCapacity = static_cast<std::int32_t>(grown);
    // New slots start marked free, so a slot later counted without being filled reads as not in
    // use.
    for (std::int32_t i = old; i < vertexCapacity; ++i) vertexTable.info[i].group = VertexNotInUse;
    return 0;
}

int EnsureFaceCapacity(HWND owner, std::int32_t needed) {
    if (needed < faceCapacity) return 0;
    const std::int64_t grown = GrownCapacity(faceCapacity, needed, FaceCapacityStep);
    try {
        Resize(faceTable, grown);
    } catch (const std::bad_alloc&) {
        GrowthFailed(owner, "Too many faces");
    }
    faceCapacity = static_cast<std::int32_t>(grown);
    return 0;
}

int EnsureListCapacity(HWND owner, std::int32_t needed) {
    if (needed < listCapacity) return 0;
    const std::int64_t grown = GrownCapacity(listCapacity, needed, ListCapacityStep);
    try {
        Resize(faceVertexList, grown);
    } catch (const std::bad_alloc&) {
        GrowthFailed(owner, "Not enough memory for face table");
    }
    listCapacity = static_cast<std::int32_t>(grown);
    return 0;
}

void StartEmptyModel() {
    // Runs until ClearModel frees the tables; the first capacities end above 2048, 2048 and 4096
    // since growth goes past needed.
    if (tablesAllocated) return;
    HWND owner = GetMainWindow();
    EnsureVertexCapacity(owner, 2048);
    EnsureFaceCapacity(owner, 2048);
    EnsureListCapacity(owner, 4096);
    tablesAllocated = true;
    // Slot 0 is not a vertex; the first vertex added gets number 1.
    nVertexSlots = 1;
}

int AddVertex(double x, double y, double z, std::int16_t screenX, std::int16_t screenY,
              std::int16_t depth) {
    HWND owner = GetMainWindow();
    StartEmptyModel();
    if (nVertexSlots >= MaxVertexSlots) {
        throw FatalError("Too many vertices (vertex numbers too large)");
    }
    EnsureVertexCapacity(owner, nVertexSlots + 1);
    const int v = nVertexSlots;
    vertexTable.x[v] = static_cast<float>(x);
    vertexTable.y[v] = static_cast<float>(y);
    vertexTable.z[v] = static_cast<float>(z);
    vertexTable.info[v] = VertexInfo{screenX, screenY, depth, 0};
    ++nVertexSlots;
    return 0;
}

std::int32_t NextFreeListIndex() {
    if (nFaces <= 0) return 0;
    const std::int32_t s = faceTable[nFaces - 1];
    // Just past the last face's record: its start, the count word and count entries. A face at 10
    // with count 4 occupies 10..14, giving 15.
    return s + faceVertexList[s] + 1;
}

void TrimDeletedFaces() {
    while (nFaces > 0 && faceTable[nFaces - 1] < 0) --nFaces;
}

void TrimVertexSlots() {
    int highest = 0;
    // nVertexSlots 10 with highest used vertex 6 becomes 7; with none in use only slot 0 is
    // counted.
    for (int v = nVertexSlots - 1; v >= 1; --v) {
        if (VertexInUse(v)) {
            highest = v;
            break;
        }
    }
    if (nVertexSlots > highest + 1) nVertexSlots = static_cast<std::int16_t>(highest + 1);
}

void ClearModel(std::int16_t n) {
    SetClassCursor(IDC_WAIT);
    // With 0 < n <= nVertexSlots only the count drops: e.g. 10 slots minus 3 leaves 7, with data
    // and tables kept. n = 0, as ResetModel passes, frees everything when tables exist.
    if (n > 0 && n <= nVertexSlots) {
        nVertexSlots = static_cast<std::int16_t>(nVertexSlots - n);
    } else if (tablesAllocated) {
        // Swap with empty vectors: clear() alone would keep the memory.
        std::vector<float>().swap(vertexTable.x);
        std::vector<float>().swap(vertexTable.y);
        std::vector<float>().swap(vertexTable.z);
        std::vector<VertexInfo>().swap(vertexTable.info);
        std::vector<std::int32_t>().swap(faceTable);
        std::vector<std::int16_t>().swap(faceVertexList);
        tablesAllocated = false;
        nGroups = 0;
        nFaces = 0;
        nVertexSlots = 0;
        ClearPointList(PointList);
        ClearAxisMarks();
        // Zero capacities make the next growth start from scratch, matching the empty vectors.
        vertexCapacity = faceCapacity = listCapacity = 0;
    }
    SetClassCursor(IDC_ARROW);
}

bool CompactVertexNumbers() {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int slots = nVertexSlots;
    // newNumber[v]: v lowered by the free numbers below it. Closing the gaps one after another
    // moves every vertex in use by exactly that much; doing it in one pass keeps Delete and
    // Unify linear in the size of the model.
    std::vector<std::int16_t> newNumber(static_cast<std::size_t>(std::max(slots, 1)));
    int freeBelow = 0;
    int highestInUse = 0;
    for (int v = 1; v < slots; ++v) {
        newNumber[v] = static_cast<std::int16_t>(v - freeBelow);
        // Example: slots 1..5 with 2 and 4 free give newNumber 1, 2, 2, 3, 3 and freeBelow 2;
        // vertex 3 moves to 2 and 5 to 3.
        if (vertexTable.info[v].group == VertexNotInUse) {
            ++freeBelow;
        } else {
            highestInUse = v;
        }
    }
    const bool closed = freeBelow > 0;
    if (closed) {
        for (int v = 1; v <= highestInUse; ++v) {
            if (vertexTable.info[v].group == VertexNotInUse) continue;
            const int to = newNumber[v];
            if (to == v) continue;
            // Ascending order works because to is never above v, so no source is overwritten
            // before it is copied.
            vertexTable.info[to] = vertexTable.info[v];
            vertexTable.x[to] = vertexTable.x[v];
            vertexTable.y[to] = vertexTable.y[v];
            vertexTable.z[to] = vertexTable.z[v];
        }
        // One past the new number of the highest vertex in use, 4 in the example above; 1 when
        // none is in use.
        const int remaining = highestInUse == 0 ? 1 : newNumber[highestInUse] + 1;
        // The slots given up keep their data but are no longer counted; marking them free keeps
        // the "group 32767 = not in use" rule true should they be counted again.
        for (int v = remaining; v < slots; ++v) vertexTable.info[v].group = VertexNotInUse;
        nVertexSlots = static_cast<std::int16_t>(remaining);

        // Keeps the sign of an entry and leaves 0 as it is; a number at or past the old slot count
        // moves down by every free slot.
        auto renumber = [&](int e) -> int {
            const int a = e < 0 ? -e : e;
            if (a < 1) return e;
            const int n = a < slots ? newNumber[a] : a - freeBelow;
            return e < 0 ? -n : n;
        };
        for (int f = 0; f < nFaces; ++f) {
            const std::int32_t s = faceTable[f];
            if (s < 0) continue;
            const int count = faceVertexList[s];
            for (int k = 1; k <= count; ++k) {
                faceVertexList[s + k] = static_cast<std::int16_t>(renumber(faceVertexList[s + k]));
            }
        }
        if (PointList.selected > 0) {
            for (int i = 0; i < PointList.used; ++i) {
                const std::int16_t e = PointList.entries[i];
                if (e > 0) PointList.entries[i] = static_cast<std::int16_t>(renumber(e));
            }
        }
        if (axisMarks.SquareMarkSet) {
            axisMarks.SquareMark = static_cast<std::int16_t>(renumber(axisMarks.SquareMark));
        }
        if (axisMarks.TriangleMarkSet) {
            axisMarks.TriangleMark = static_cast<std::int16_t>(renumber(axisMarks.TriangleMark));
        }
    }
    SetCursor(previous);
    return closed;
}

void ComputeBoundingBox(bool extend) {
    if (nVertexSlots <= 1) return;
    GridBox& b = gridBox;
    // With extend the current box is only widened by the vertices.
    if (!extend) {
        b.xmin = b.ymin = b.zmin = 1e9f;
        b.xmax = b.ymax = b.zmax = -1e9f;
    }
    for (int v = 1; v < nVertexSlots; ++v) {
        if (vertexTable.info[v].group == VertexNotInUse) continue;
        const float x = vertexTable.x[v], y = vertexTable.y[v], z = vertexTable.z[v];
        if (b.xmin > x) b.xmin = x;
        if (b.xmax < x) b.xmax = x;
        if (b.ymin > y) b.ymin = y;
        if (b.ymax < y) b.ymax = y;
        if (b.zmin > z) b.zmin = z;
        if (b.zmax < z) b.zmax = z;
    }
    // The box always holds the origin and reaches at least 1 on each axis, so it has extent even
    // for a single vertex.
    if (b.xmin > 0) b.xmin = 0;
    if (b.ymin > 0) b.ymin = 0;
    if (b.zmin > 0) b.zmin = 0;
    if (b.xmax < 1) b.xmax = 1;
    if (b.ymax < 1) b.ymax = 1;
    if (b.zmax < 1) b.zmax = 1;
}

bool CheckFacePlanar(HWND owner, int f) {
    const std::int32_t s = faceTable[f];
    const int n = faceVertexList[s];
    // Fewer than four entries always lie in one plane.
    if (n < 4) return true;
    auto vertexOf = [&](int k) {
        const int e = faceVertexList[s + k];
        return e < 0 ? -e : e;
    };
    const int v1 = vertexOf(1), v2 = vertexOf(2), v3 = vertexOf(3);
    const auto& X = vertexTable.x;
    const auto& Y = vertexTable.y;
    const auto& Z = vertexTable.z;
    // Differences of the 32-bit coordinates, widened afterwards.
    const double x21 = X[v2] - X[v1], y21 = Y[v2] - Y[v1], z21 = Z[v2] - Z[v1];
    const double x31 = X[v3] - X[v1], y31 = Y[v3] - Y[v1], z31 = Z[v3] - Z[v1];
    // (a, b, c) is the cross product of the edges from v1 to v2 and v1 to v3, a normal of the
    // plane through the first three vertices, and h is its offset at v1.
    const double a = y21 * z31 - y31 * z21;
    const double b = z21 * x31 - x21 * z31;
    const double c = x21 * y31 - y21 * x31;
    const double h = a * X[v1] + b * Y[v1] + c * Z[v1];
    for (int k = 4; k <= n; ++k) {
        const int v4 = vertexOf(k);
        // The 0.1 tolerance applies to the unnormalised value, so it scales with the length of (a,
        // b, c).
        if (std::fabs(a * X[v4] + b * Y[v4] + c * Z[v4] - h) > 0.1) {
            char text[96];
            std::snprintf(text, sizeof text, "Four points not in the same plane: %d %d %d %d", v1,
                          v2, v3, v4);
            // The first vertex off the plane is reported with the three defining ones, and the
            // check stops.
            MessageBox(owner, text, "Error", MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}
