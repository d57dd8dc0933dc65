#include "hiddenline/hidden_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

#include "hiddenline/line_picture.h"
#include "hiddenline/segment_test.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/menus.h"
#include "view/triangulate.h"
#include "view/viewing.h"

ZoomRectangle zoomRectangle;
std::size_t edgeSetGrowthLimit = 0;
bool hiddenLineCandidateFilter = true;

namespace {

constexpr std::int32_t EdgeSetStep = 2048;
constexpr std::int32_t CompactionInterval = 500;
constexpr std::int32_t CandidateStep = 500;
constexpr const char* EscapeHint = "Press Esc to return to wire-frame mode";

HWND edgeSetOwner = nullptr;  // owner of the message when the edge set cannot grow

std::uint32_t HashKey(std::int32_t key) {
    return static_cast<std::uint32_t>(key) * 2654435761u;
}

// Returns true when the key was not in the set of seen keys yet (and adds it).
bool NoteKey(segsettype& set, std::int32_t key) {
    if (2 * (set.seenCount + 1) > static_cast<std::int32_t>(set.seen.size())) {
        std::vector<std::int32_t> old;
        old.swap(set.seen);
        set.seen.assign(std::max<std::size_t>(4096, 2 * old.size()), 0);
        const std::uint32_t mask = static_cast<std::uint32_t>(set.seen.size() - 1);
        for (std::int32_t k : old) {
            if (k == 0) continue;
            std::uint32_t i = HashKey(k) & mask;
            while (set.seen[i] != 0) i = (i + 1) & mask;
            set.seen[i] = k;
        }
    }
    const std::uint32_t mask = static_cast<std::uint32_t>(set.seen.size() - 1);
    // Keys are at least 65536 + 1 for real vertex numbers; 0 stays the free mark.
    const std::int32_t stored = key == 0 ? -1 : key;
    std::uint32_t i = HashKey(stored) & mask;
    while (set.seen[i] != 0) {
        if (set.seen[i] == stored) return false;
        i = (i + 1) & mask;
    }
    set.seen[i] = stored;
    ++set.seenCount;
    return true;
}

[[noreturn]] void EdgeSetCannotGrow() {
    MessageBox(edgeSetOwner, "Not enough memory for hidden-line removal", "Error",
               MB_OK | MB_ICONSTOP);
    RaiseOutOfMemory();
}

}  // namespace

void AddEdge(segsettype& set, std::int16_t a, std::int16_t b) {
    const std::int32_t key = std::min(a, b) + 65536 * std::max(a, b);
    bool added = false;
    try {
        added = NoteKey(set, key);
    } catch (const std::bad_alloc&) {
        EdgeSetCannotGrow();
    }
    if (added) {
        if (set.count == set.capacity) {
            const std::int32_t grown = set.capacity + EdgeSetStep;
            if (edgeSetGrowthLimit != 0 && static_cast<std::size_t>(grown) > edgeSetGrowthLimit)
                EdgeSetCannotGrow();
            try {
                set.entries.resize(static_cast<std::size_t>(grown));
            } catch (const std::bad_alloc&) {
                EdgeSetCannotGrow();
            }
            set.capacity = grown;
        }
        if (set.count > 0 && key < set.entries[set.count - 1]) set.sorted = false;
        set.entries[set.count++] = key;
    }
    // The compaction every 500 insertions only kept the set close to its distinct edges;
    // repeated keys are dropped on insertion here, so all that is left is its bookkeeping. The
    // keys are sorted once, when the edges are taken (the order is the same).
    if (++set.pending > CompactionInterval) set.pending = 0;
}

std::int32_t CompactEdges(segsettype& set) {
    if (set.capacity == 0) return 0;
    const auto begin = set.entries.begin();
    if (!set.sorted) std::sort(begin, begin + set.count);
    set.count = static_cast<std::int32_t>(std::unique(begin, begin + set.count) - begin);
    set.sorted = true;
    set.pending = 0;
    return set.count;
}

void FreeEdges(segsettype& set) { set = segsettype{}; }

int CompleteTriangles(std::vector<PlaneRecord>& planes, std::vector<TriangleRecord>& triangles,
                      int p, int L, int s, const std::int16_t* buffer) {
    int chosen = L - 1;
    for (int i = L / 2; i < L; ++i) {
        if (ScreenTurn(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]) == 1) {
            chosen = i;
            break;
        }
    }
    double P[3][3];
    for (int k = 0; k < 3; ++k) {
        const VertexInfo& info = vertexTable.info[buffer[3 * chosen + k]];
        const double z = FromDepthInt(info.depth);
        P[k][0] = FromLogicalX(info.screenX) * z;
        P[k][1] = FromLogicalY(info.screenY) * z;
        P[k][2] = z;
    }
    const double u[3] = {P[1][0] - P[0][0], P[1][1] - P[0][1], P[1][2] - P[0][2]};
    const double v[3] = {P[2][0] - P[0][0], P[2][1] - P[0][1], P[2][2] - P[0][2]};
    const double N[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double h = N[0] * P[0][0] + N[1] * P[0][1] + N[2] * P[0][2];
    const double m = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    PlaneRecord& plane = planes[static_cast<std::size_t>(p)];
    // A plane triangle flat in eye space has no normal (m = 0). One whose plane puts the eye
    // behind the face (h < 0, which only rounding of a face seen nearly edge-on or a corner
    // flat on the screen gives) would call everything in front of it "behind". Either face gets
    // no covering power: h = 0 makes the segment test pass it over, and nothing divides by 0.
    if (m > 0 && std::isfinite(m) && std::isfinite(h) && h >= 0) {
        plane.a = N[0] / m;
        plane.b = N[1] / m;
        plane.c = N[2] / m;
        plane.h = static_cast<float>(h / m);
    } else {
        plane = PlaneRecord{};
    }

    for (int i = 0; i < L; ++i) {
        TriangleRecord& t = triangles[static_cast<std::size_t>(s + i)];
        t.V1 = buffer[3 * i];
        t.V2 = buffer[3 * i + 1];
        t.V3 = buffer[3 * i + 2];
        const std::int16_t d1 = vertexTable.info[t.V1].depth, d2 = vertexTable.info[t.V2].depth,
                           d3 = vertexTable.info[t.V3].depth;
        const std::int32_t sum = std::min({d1, d2, d3}) + std::max({d1, d2, d3});
        t.depthKey = static_cast<std::int16_t>(sum / 2);
        t.plane = &plane;
    }
    return 0;
}

namespace {

// Whatever the drawing made goes when it ends, also when it ends early or raises.
struct HiddenLineDrawing {
    segsettype edges;
    ~HiddenLineDrawing() {
        FreeSegmentStack();
        FreeGridCells();
        FreeEdges(edges);
        segmentInputs = SegmentTestInputs{};
    }
};

// The entries of face f, or nullptr when its record does not fit the list (nothing to draw).
const std::int16_t* FaceEntries(int f, int& n) {
    const std::int32_t start = faceTable[f];
    n = 0;
    if (start < 0 || start >= listCapacity) return nullptr;
    n = faceVertexList[start];
    if (n < 0 || start + n >= listCapacity) {
        n = 0;
        return nullptr;
    }
    return &faceVertexList[start + 1];
}

// Every entry names a vertex in use (the model keeps it so; a face that does not is left out
// rather than read outside the tables).
bool EntriesValid(const std::int16_t* e, int n) {
    for (int i = 0; i < n; ++i)
        if (!VertexInUse(std::abs(e[i]))) return false;
    return true;
}

template <class T>
void Allocate(std::vector<T>& v, std::size_t n) {
    try {
        v.assign(n, T{});
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
}

SegmentEnd EndOf(std::int16_t v) {
    const VertexInfo& info = vertexTable.info[v];
    return SegmentEnd{info.screenX, info.screenY, FromDepthInt(info.depth), v};
}

}  // namespace

bool HiddenLinesAvailable() { return true; }

int DrawHiddenLines(HWND owner, HDC surface) {
    HiddenLineDrawing drawing;
    segsettype& edges = drawing.edges;
    edgeSetOwner = owner;

    // The grid over the picture; the edge set starts empty.
    CreateGridCells(MaxGridSize, 1024);
    SetGridRectangle();

    // Count the triangles of the faces whose first corner turns towards the eye.
    std::int32_t triangleCount = 0;
    int maxN = 3;
    std::vector<char> faceUsable(static_cast<std::size_t>(std::max<int>(nFaces, 0)), 0);
    for (int f = 0; f < nFaces; ++f) {
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (e == nullptr || !EntriesValid(e, n)) continue;
        faceUsable[f] = 1;
        maxN = std::max(maxN, n);
        if (n >= 3 && ScreenTurn(std::abs(e[0]), std::abs(e[1]), std::abs(e[2])) >= 0) {
            triangleCount += n - 2;
            if (triangleCount > MaxTriangles) throw FatalError("Too many triangles");
        }
    }
    if (triangleCount == 0) triangleCount = 1;

    // The triangle table and the buffers of one face.
    std::vector<TriangleRecord> triangles;
    std::vector<std::int16_t> polygon, triangulation;
    Allocate(triangles, static_cast<std::size_t>(triangleCount));
    Allocate(polygon, static_cast<std::size_t>(maxN));
    Allocate(triangulation, static_cast<std::size_t>(3 * (maxN - 2)));

    // A face faces the eye when its first non-collinear corner turns counter-clockwise.
    std::vector<char> front(faceUsable.size(), 0);
    int frontCount = 0;
    for (int f = 0; f < nFaces; ++f) {
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (!faceUsable[f] || n < 3) continue;
        int turn = 0;
        for (int k = 2; k < n && turn == 0; ++k)
            turn = ScreenTurn(std::abs(e[0]), std::abs(e[1]), std::abs(e[k]));
        if (turn >= 0) {
            front[f] = 1;
            ++frontCount;
        }
    }
    if (frontCount == 0) frontCount = 1;
    std::vector<PlaneRecord> planes;
    Allocate(planes, static_cast<std::size_t>(frontCount));

    SetStatusTitle(EscapeHint);

    // Collect the edges and triangulate the front faces.
    std::int32_t p = 0, s = 0;
    for (int f = 0; f < nFaces; ++f) {
        if (EscapePressed()) break;
        if (!faceUsable[f]) continue;
        int n;
        const std::int16_t* e = FaceEntries(f, n);
        if (n > maxN) {
            MessageBox(owner, "Program error: maxnpoly", nullptr, MB_OK | MB_ICONSTOP);
            return 1;
        }
        std::copy(e, e + n, polygon.begin());
        if (n == 2) {
            if (polygon[0] > 0 && polygon[1] > 0) AddEdge(edges, polygon[0], polygon[1]);
            continue;
        }
        if (n < 3 || !front[f]) continue;
        // The edge arriving at a negative entry (a hole's bridge, an edge made invisible) is
        // left out.
        for (int i = 1; i <= n; ++i) {
            const int j = i % n;
            if (polygon[j] < 0) {
                polygon[j] = static_cast<std::int16_t>(-polygon[j]);
            } else {
                AddEdge(edges, static_cast<std::int16_t>(std::abs(polygon[i - 1])), polygon[j]);
            }
        }
        EscapableScreenTurn turn;
        const std::int16_t L = Triangulate(polygon.data(), static_cast<std::int16_t>(n),
                                           triangulation.data(), turn, ScreenPoint);
        if (turn.Stopped()) break;
        if (L == TriangulateNoMemory) throw FatalError("Memory problem in triangulation");
        if (L <= 0) continue;
        if (s + L > triangleCount) throw FatalError("Program error 1 (please contact author)");
        // Checked before the plane is written rather than after, so a miscount can never write
        // past the plane table.
        if (p + 1 > static_cast<int>(planes.size()))
            throw FatalError("Program error 2 (please contact author)");
        CompleteTriangles(planes, triangles, p, L, s, triangulation.data());
        ++p;
        s += L;
    }

    // Enter the triangles into the grid.
    std::vector<std::int16_t>().swap(polygon);
    std::vector<std::int16_t>().swap(triangulation);
    if (FillScreenGrid(triangles.data(), s) == 1) return 1;

    // Candidate list, the width of a pixel, the depth tolerance, the edges in order.
    std::vector<std::int32_t> candidates;
    try {
        candidates.reserve(CandidateStep);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    POINT pixel{0, 0};
    LPtoDP(surface, &pixel, 1);
    pixel.x += 1;
    DPtoLP(surface, &pixel, 1);
    segmentInputs.triangles = triangles.data();
    segmentInputs.eps = (viewState.EyeZMax - viewState.EyeZMin) * 0.005;
    segmentInputs.minLength = static_cast<std::int16_t>(pixel.x);
    segmentInputs.surface = surface;
    if (edges.pending > 0 || !edges.sorted) CompactEdges(edges);
    SetStatusTitle(EscapeHint);

    // Each edge against its candidates. The candidate list is rebuilt per edge; whether a
    // triangle is in it already is kept in a mark per triangle (a number per gathering) instead
    // of a linear search of the list, which gives the same list in the same order without
    // quadratic cost.
    //
    // Most candidates of a cell lie far from a short edge, and the segment test would only pass
    // them over by its screen-box test, piece after piece. They are left out of the list when
    // that is certain to change nothing: every piece of the edge lies inside the edge's box,
    // except that each split may round a computed end up to 1 unit beyond its upper x or y
    // (the crossing parameter stays within 0..1 and the rounding truncates towards zero). A
    // chain of splits only goes through candidates that intersect the pieces, each at a smaller
    // list position, so when no more than `margin` candidates reach into the box widened upwards
    // by `margin`, no piece ever leaves that widened box, and a triangle wholly outside it
    // passes the box test for every piece. The tests that are left run in the same order on the
    // same pieces: the picture is the same. Otherwise a wider margin is tried, then none.
    struct TriangleBox {
        std::int16_t xmin, xmax, ymin, ymax;
    };
    std::vector<TriangleBox> boxes;
    Allocate(boxes, static_cast<std::size_t>(std::max(s, 1)));
    for (std::int32_t t = 0; t < s; ++t) {
        const VertexInfo& v1 = vertexTable.info[triangles[t].V1];
        const VertexInfo& v2 = vertexTable.info[triangles[t].V2];
        const VertexInfo& v3 = vertexTable.info[triangles[t].V3];
        boxes[t] = {std::min({v1.screenX, v2.screenX, v3.screenX}),
                    std::max({v1.screenX, v2.screenX, v3.screenX}),
                    std::min({v1.screenY, v2.screenY, v3.screenY}),
                    std::max({v1.screenY, v2.screenY, v3.screenY})};
    }
    // The boxes again in the order of each cell's list, so the gathering reads them in a row.
    std::array<std::vector<TriangleBox>, MaxGridSize * MaxGridSize> cellBoxes;
    for (std::size_t k = 0; k < cellBoxes.size(); ++k) {
        const std::vector<std::int32_t>& cell = screenGrid.cells[k];
        if (cell.empty()) continue;
        try {
            cellBoxes[k].reserve(static_cast<std::size_t>(cell[1] - 2));
        } catch (const std::bad_alloc&) {
            RaiseOutOfMemory();
        }
        for (std::int32_t w = 2; w < cell[1]; ++w) cellBoxes[k].push_back(boxes[cell[w]]);
    }
    std::vector<std::int32_t> listedBy;
    Allocate(listedBy, static_cast<std::size_t>(std::max(s, 1)));
    std::fill(listedBy.begin(), listedBy.end(), -1);
    std::int32_t gathering = 0;
    const int N = screenGrid.N;
    constexpr std::int32_t NoMargin = -1;
    constexpr std::int32_t margins[] = {64, 1024, NoMargin};

    for (std::int32_t i = 0; i < edges.count; ++i) {
        if (appState.DisplayMode != ModeHiddenLines || EscapePressed()) break;
        const std::int32_t key = edges.entries[i];
        const auto a = static_cast<std::int16_t>(key & 0xFFFF);
        const auto b = static_cast<std::int16_t>(key >> 16);
        const VertexInfo& va = vertexTable.info[a];
        const VertexInfo& vb = vertexTable.info[b];

        if (!viewState.NormalView) {
            const ZoomRectangle& z = zoomRectangle;
            if ((va.screenX < z.ZoomLeft && vb.screenX < z.ZoomLeft) ||
                (va.screenX > z.ZoomRight && vb.screenX > z.ZoomRight) ||
                (va.screenY < z.ZoomBottom && vb.screenY < z.ZoomBottom) ||
                (va.screenY > z.ZoomTop && vb.screenY > z.ZoomTop))
                continue;
        }

        std::int32_t x1 = va.screenX, y1 = va.screenY, x2 = vb.screenX, y2 = vb.screenY;
        if (x2 < x1 || (x2 == x1 && y2 < y1)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int32_t c1 = GridColumn(x1), c2 = GridColumn(x2);
        const std::int32_t xlo = x1, xhi = x2;
        const std::int32_t ylo = std::min(y1, y2), yhi = std::max(y1, y2);

        // Differences beyond 16 bits wrap in the segment test, and its pieces could land
        // anywhere: such an edge (only ever seen with coordinates saturated by a zoom) gets
        // every candidate.
        const bool filter = hiddenLineCandidateFilter && xhi - xlo <= 32767 && yhi - ylo <= 32767;
        for (const std::int32_t margin : margins) {
            if (!filter && margin != NoMargin) continue;
            ++gathering;
            candidates.clear();
            std::int32_t previousRow = GridRow(y1);
            for (std::int32_t c = c1; c <= c2; ++c) {
                const std::int32_t yb =
                    c == c2 ? y2
                            : Mul32(Sub32(GridColumnStart(c + 1), x1), y2 - y1) / (x2 - x1) + y1;
                const std::int32_t r = GridRow(yb);
                // Both ends are vertices in use, so columns and rows lie on the grid; the limits
                // only keep a slip of rounding from reading outside it.
                const std::int32_t r1 = std::max<std::int32_t>(std::min(previousRow, r), 0);
                const std::int32_t r2 = std::min<std::int32_t>(std::max(previousRow, r), N - 1);
                previousRow = r;
                if (c < 0 || c >= N) continue;
                for (std::int32_t row = r1; row <= r2; ++row) {
                    const std::vector<std::int32_t>& cell = screenGrid.cell(c, row);
                    if (cell.empty()) continue;
                    const TriangleBox* cellBox = cellBoxes[c * MaxGridSize + row].data();
                    for (std::int32_t w = 2; w < cell[1]; ++w) {
                        const std::int32_t t = cell[w];
                        if (margin != NoMargin) {
                            const TriangleBox& box = cellBox[w - 2];
                            if (box.xmin >= xhi + margin || box.xmax <= xlo ||
                                box.ymin >= yhi + margin || box.ymax <= ylo)
                                continue;
                        }
                        if (listedBy[t] == gathering) continue;
                        listedBy[t] = gathering;
                        if (candidates.size() == candidates.capacity()) {
                            try {
                                candidates.reserve(candidates.capacity() + CandidateStep);
                            } catch (const std::bad_alloc&) {
                                RaiseOutOfMemory();
                            }
                        }
                        candidates.push_back(t);
                    }
                }
            }
            if (margin == NoMargin || static_cast<std::int32_t>(candidates.size()) <= margin)
                break;
        }

        segmentInputs.candidates = candidates.data();
        if (TestSegment(EndOf(a), EndOf(b), static_cast<std::int32_t>(candidates.size())) == 1)
            return 1;
        if (DrainSegmentStack() == 1) return 1;
    }

    // The tables go with `drawing` and the vectors of this function.
    return 0;
}
