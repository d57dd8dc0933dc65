#include "view/face_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/fatal_error.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"
#include "view/escape_poll.h"
#include "view/hidden_faces.h"
#include "view/painter_capture.h"
#include "view/screen_turn.h"
#include "view/triangulate.h"
#include "view/viewing.h"

std::int16_t PainterWarned = 0;

namespace {

// The absolute vertex number of a face entry (the sign only hides an edge).
int EntryVertex(std::int16_t entry) { return std::abs(static_cast<int>(entry)); }

// The entries of face f when the face can be drawn: not deleted, its record inside the list,
// and every corner a vertex in use (a damaged model must not send the screen tests to vertex
// words that were never projected). nullptr otherwise; *n receives the entry count.
const std::int16_t* FaceEntries(int f, int* n) {
    const std::int32_t start = faceTable[f];
    if (start < 0 || start >= listCapacity) return nullptr;
    const int count = faceVertexList[start];
    if (count <= 0 || start + count >= listCapacity) return nullptr;
    const std::int16_t* e = &faceVertexList[start + 1];
    for (int i = 0; i < count; ++i)
        if (!VertexInUse(EntryVertex(e[i]))) return nullptr;
    *n = count;
    return e;
}

// The front test: the first corner after e1, e2 that does not lie on their line decides; a face
// whose corners all lie on one line counts as turned towards the viewer.
bool FaceTurnsToViewer(const std::int16_t* e, int n) {
    const auto a = static_cast<std::int16_t>(EntryVertex(e[0]));
    const auto b = static_cast<std::int16_t>(EntryVertex(e[1]));
    for (int j = 2; j < n; ++j) {
        const int s = ScreenTurn(a, b, static_cast<std::int16_t>(EntryVertex(e[j])));
        if (s != 0) return s > 0;
    }
    return true;
}

struct EyeVector {
    double x, y, z;
};

// Eye coordinates of a vertex reconstructed from its screen position and depth integer.
EyeVector EyeFromScreen(std::int16_t v) {
    const VertexInfo& info = vertexTable.info[v];
    const double z = FromDepthInt(info.depth);
    return {FromLogicalX(info.screenX) * z, FromLogicalY(info.screenY) * z, z};
}

// The depth key: smallest + (largest - smallest)/2 of the corners' depth integers, in 16-bit
// arithmetic.
std::int16_t DepthKey(std::int16_t v1, std::int16_t v2, std::int16_t v3) {
    const std::int16_t d1 = vertexTable.info[v1].depth, d2 = vertexTable.info[v2].depth,
                       d3 = vertexTable.info[v3].depth;
    const std::int16_t lo = std::min({d1, d2, d3});
    const std::int16_t hi = std::max({d1, d2, d3});
    const auto spread = static_cast<std::int16_t>(hi - lo);
    return static_cast<std::int16_t>(lo + spread / 2);
}

// The normal of triangle j of the output and its plane constant; false when degenerate.
bool TrianglePlane(const std::int16_t* output, int j, PlaneRecord& plane) {
    const EyeVector A1 = EyeFromScreen(output[3 * j]);
    const EyeVector A2 = EyeFromScreen(output[3 * j + 1]);
    const EyeVector A3 = EyeFromScreen(output[3 * j + 2]);
    const EyeVector u{A2.x - A1.x, A2.y - A1.y, A2.z - A1.z};
    const EyeVector v{A3.x - A1.x, A3.y - A1.y, A3.z - A1.z};
    const EyeVector n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double h = n.x * A1.x + n.y * A1.y + n.z * A1.z;
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(h)) return false;
    plane.a = n.x / length;
    plane.b = n.y / length;
    plane.c = n.z / length;
    plane.h = static_cast<float>(h / length);
    return true;
}

// Releases the tables of one drawing on every way out, also when it raises.
struct FaceTables {
    std::vector<TriangleRecord> triangles;
    std::vector<PlaneRecord> planes;
    std::vector<std::int16_t> polygon;
    std::vector<std::int16_t> output;
};

void RaiseProgramError7() { throw FatalError("Program error 7 (please contact author)"); }

// Shading range and shades, from the last triangle to the first.
void ShadeTriangles(std::vector<TriangleRecord>& triangles, std::int32_t T) {
    const auto dotOf = [](const PlaneRecord& p) {
        return static_cast<double>(static_cast<float>(p.a * shading.LightX + p.b * shading.LightY +
                                                      p.c * shading.LightZ));
    };
    for (std::int32_t t = T - 1; t >= 0; --t) {
        const double dot = dotOf(*triangles[t].plane);
        if (dot < shading.DotMin) shading.DotMin = dot;
        if (dot > shading.DotMax) shading.DotMax = dot;
    }
    shading.ShadeScale = 16.983 / (shading.DotMax - shading.DotMin + 0.001);
    for (std::int32_t t = T - 1; t >= 0; --t) {
        const double s = (dotOf(*triangles[t].plane) - shading.DotMin) * shading.ShadeScale + 1;
        // Truncation towards zero: anything in (-1, 18) gives 0..17; NaN fails too.
        if (!(s > -1.0 && s < 18.0)) RaiseProgramError7();
        triangles[t].plane->shade = static_cast<std::int16_t>(s);
    }
}

// An armed capture starts recording this drawing (on the blue background every face picture
// is painted on). Returns whether it was armed.
bool TakePainterCapture() {
    if (!painterCapture.armed) return false;
    painterCapture = PainterCapture{};
    painterCapture.taken = true;
    painterCapture.background = ShadeColour(0);
    return true;
}

// The triangle as the painter paints it, for an armed capture.
PaintedTriangle AsPainted(const TriangleRecord& triangle) {
    PaintedTriangle painted;
    const std::int16_t corners[3] = {triangle.V1, triangle.V2, triangle.V3};
    for (int i = 0; i < 3; ++i) {
        painted.x[i] = vertexTable.info[corners[i]].screenX;
        painted.y[i] = vertexTable.info[corners[i]].screenY;
    }
    painted.rgb = ShadeColour(triangle.plane != nullptr ? triangle.plane->shade : 0);
    return painted;
}

void PaintersAlgorithm(HWND owner, HDC surface, std::vector<TriangleRecord>& triangles,
                       std::int32_t T) {
    SetStatusTitle("Painter's algorithm");
    SetStatusTitle(EscapeHint);
    SortTriangles(triangles.data(), T);

    const bool capturing = TakePainterCapture();
    if (capturing) painterCapture.triangles.reserve(static_cast<std::size_t>(T));
    // FillTriangle for each triangle, with the pen chosen once and a brush only when the shade
    // changes: the same polygons with the same brushes, and the DC as it was afterwards.
    bool complete = true;
    HGDIOBJ previousPen = SelectObject(surface, GetStockObject(NULL_PEN));
    HBRUSH previousBrush = nullptr, selected = nullptr;
    for (std::int32_t t = T - 1; t >= 0; --t) {
        if (StopRequested()) {
            complete = false;
            break;
        }
        const TriangleRecord& triangle = triangles[t];
        HBRUSH brush = ShadeBrush(triangle.plane != nullptr ? triangle.plane->shade : 0);
        if (brush != selected) {
            HBRUSH before = SelectObject(surface, brush);
            if (selected == nullptr) previousBrush = before;
            selected = brush;
        }
        const VertexInfo& p1 = vertexTable.info[triangle.V1];
        const VertexInfo& p2 = vertexTable.info[triangle.V2];
        const VertexInfo& p3 = vertexTable.info[triangle.V3];
        const POINT corners[3] = {{p1.screenX, p1.screenY}, {p2.screenX, p2.screenY},
                                  {p3.screenX, p3.screenY}};
        Polygon(surface, corners, 3);
        if (capturing) painterCapture.triangles.push_back(AsPainted(triangle));
    }
    if (selected != nullptr && previousBrush != nullptr) SelectObject(surface, previousBrush);
    if (previousPen != nullptr) SelectObject(surface, previousPen);

    if (complete && PainterWarned == 0) {
        PainterWarned = 1;
        MessageBox(owner, "If incorrect, use\nView | Hidden faces", "Check result.",
                   MB_OK | MB_ICONEXCLAMATION);
    }
}

// How large the tables of one drawing must be: the triangles of the faces whose first corner
// turns towards the viewer (an estimate from above: no face gives more than n - 2), the planes
// of the faces the front test keeps, and the longest face.
struct TableSizes {
    std::int64_t triangles = 0;
    std::int32_t planes = 0;
    int longestFace = 0;
    // The entries of every face that can be drawn (nullptr for the others) and their counts,
    // looked up once: the model does not change while the picture is made.
    std::vector<const std::int16_t*> entries;
    std::vector<int> counts;

    const std::int16_t* Entries(int f, int* n) const {
        *n = counts[static_cast<std::size_t>(f)];
        return entries[static_cast<std::size_t>(f)];
    }
};

TableSizes CountFacesTurnedToViewer() {
    TableSizes sizes;
    try {
        sizes.entries.assign(static_cast<std::size_t>(nFaces), nullptr);
        sizes.counts.assign(static_cast<std::size_t>(nFaces), 0);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    for (int f = 0; f < nFaces; ++f) {
        int n = 0;
        const std::int16_t* e = FaceEntries(f, &n);
        sizes.entries[static_cast<std::size_t>(f)] = e;
        sizes.counts[static_cast<std::size_t>(f)] = n;
        if (e == nullptr) continue;
        sizes.longestFace = std::max(sizes.longestFace, n);
        if (n > 2 && ScreenTurn(static_cast<std::int16_t>(EntryVertex(e[0])),
                                static_cast<std::int16_t>(EntryVertex(e[1])),
                                static_cast<std::int16_t>(EntryVertex(e[2]))) >= 0)
            sizes.triangles += n - 2;
    }
    if (sizes.triangles == 0) return sizes;
    for (int f = 0; f < nFaces; ++f) {
        int n = 0;
        const std::int16_t* e = sizes.Entries(f, &n);
        if (e != nullptr && n > 2 && FaceTurnsToViewer(e, n)) ++sizes.planes;
    }
    return sizes;
}

FaceTables AllocateFaceTables(const TableSizes& sizes) {
    FaceTables tables;
    try {
        tables.triangles.resize(static_cast<std::size_t>(sizes.triangles));
        tables.polygon.resize(static_cast<std::size_t>(sizes.longestFace));
        tables.output.resize(static_cast<std::size_t>(3 * (sizes.longestFace - 2)));
        tables.planes.resize(static_cast<std::size_t>(sizes.planes));
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    return tables;
}

// Splits every face turned towards the viewer into triangles with their plane, with a chance
// to stop before every face and during a long one. Returns the number of triangles made; the
// work tables are given back.
std::int32_t TriangulateFaces(FaceTables& tables, const TableSizes& sizes) {
    SetStatusTitle(EscapeHint);
    std::int32_t T = 0;
    std::int32_t k = 0;
    for (int f = 0; f < nFaces; ++f) {
        if (EscapePressed()) break;
        int n = 0;
        const std::int16_t* e = sizes.Entries(f, &n);
        if (e == nullptr || n <= 2) continue;
        for (int i = 0; i < n; ++i) tables.polygon[i] = static_cast<std::int16_t>(EntryVertex(e[i]));
        if (!FaceTurnsToViewer(e, n)) continue;
        EscapableScreenTurn turn;
        const std::int16_t m = Triangulate(tables.polygon.data(), static_cast<std::int16_t>(n),
                                           tables.output.data(), turn, ScreenPoint);
        if (turn.Stopped()) break;
        if (m == TriangulateNoMemory) throw FatalError("Memory problem with triangulation");
        if (m <= 0) continue;
        // The front test above is the one that counted the planes, and no face gives more than
        // n - 2 triangles, so both tables have room; checked all the same.
        if (k >= sizes.planes || T + m > sizes.triangles) RaiseProgramError7();
        CompleteFaceTriangles(tables.planes.data(), tables.triangles.data(), k, m, T,
                              tables.output.data());
        ++k;
        T += m;
    }
    std::vector<std::int16_t>().swap(tables.polygon);
    std::vector<std::int16_t>().swap(tables.output);
    return T;
}

// The picture is complete: the screen coordinates are current, and the title says what the
// view is.
void FinishFacePicture() {
    viewState.ScreenCoordsStale = 0;
    if (viewState.NormalView != 0) {
        ShowDefaultTitle();
    } else {
        SetStatusTitle("Press F3 to restore normal view");
    }
}

}  // namespace

void CompleteFaceTriangles(PlaneRecord* planes, TriangleRecord* triangles, int k, int m, int t,
                           const std::int16_t* output) {
    if (m <= 0) return;
    int reference = m - 1;
    for (int j = m / 2; j < m; ++j) {
        if (ScreenTurn(output[3 * j], output[3 * j + 1], output[3 * j + 2]) > 0) {
            reference = j;
            break;
        }
    }

    PlaneRecord& plane = planes[k];
    plane = PlaneRecord{};
    // A reference triangle without a direction (its corners on one line in the reconstructed
    // eye coordinates) says nothing about the face: any other triangle of the face will do, and
    // when none has a direction the face is taken as facing the viewer squarely.
    bool found = TrianglePlane(output, reference, plane);
    for (int j = 0; j < m && !found; ++j) {
        if (j != reference) found = TrianglePlane(output, j, plane);
    }
    if (!found) {
        plane.a = 0;
        plane.b = 0;
        plane.c = 1;
        plane.h = static_cast<float>(EyeFromScreen(output[0]).z);
    }

    for (int j = 0; j < m; ++j) {
        TriangleRecord& r = triangles[t + j];
        r.V1 = output[3 * j];
        r.V2 = output[3 * j + 1];
        r.V3 = output[3 * j + 2];
        r.depthKey = DepthKey(r.V1, r.V2, r.V3);
        r.plane = &plane;
    }
}

namespace {

// The painter's quicksort over anything with a depthKey. Which of two equal keys comes first
// is this algorithm's own doing, so every sort of triangles goes through this one.
template <class T>
void DepthQuicksort(T* a, std::int32_t n) {
    while (n > 1) {
        std::int32_t i = 0, j = n - 1;
        const std::int16_t key = a[(n - 1) / 2].depthKey;
        do {
            while (a[i].depthKey < key) ++i;
            while (a[j].depthKey > key) --j;
            if (i < j) std::swap(a[i], a[j]);
            ++i;
            --j;
        } while (i <= j);
        if (i == j + 3) {
            --i;
            ++j;
        }
        if (j + 1 < n - i) {
            if (j > 0) DepthQuicksort(a, j + 1);
            a += i;
            n -= i;
        } else {
            if (n - 1 > i) DepthQuicksort(a + i, n - i);
            n = j + 1;
        }
    }
}

struct KeyedIndex {
    std::int16_t depthKey;
    std::int32_t index;
};

}  // namespace

void SortTriangles(TriangleRecord* a, std::int32_t n) {
    if (n <= 1) return;
    // The same comparisons and swaps on (key, position) pairs, half the size of a record, then
    // the records put into the order found: the same permutation, with less memory moved.
    std::vector<KeyedIndex> order;
    std::vector<TriangleRecord> records;
    try {
        order.resize(static_cast<std::size_t>(n));
        records.assign(a, a + n);
    } catch (const std::bad_alloc&) {
        DepthQuicksort(a, n);
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = {a[i].depthKey, i};
    DepthQuicksort(order.data(), n);
    for (std::int32_t i = 0; i < n; ++i) a[i] = records[static_cast<std::size_t>(order[static_cast<std::size_t>(i)].index)];
}

void FillTriangle(HDC surface, const TriangleRecord& triangle) {
    const VertexInfo& p1 = vertexTable.info[triangle.V1];
    const VertexInfo& p2 = vertexTable.info[triangle.V2];
    const VertexInfo& p3 = vertexTable.info[triangle.V3];
    const POINT corners[3] = {{p1.screenX, p1.screenY}, {p2.screenX, p2.screenY},
                              {p3.screenX, p3.screenY}};
    const int shade = triangle.plane != nullptr ? triangle.plane->shade : 0;
    HBRUSH previous = SelectObject(surface, ShadeBrush(shade));
    HGDIOBJ previousPen = SelectObject(surface, GetStockObject(NULL_PEN));
    Polygon(surface, corners, 3);
    if (previousPen != nullptr) SelectObject(surface, previousPen);
    if (previous != nullptr) SelectObject(surface, previous);
}

int DrawFacePicture(HWND owner, HDC surface, int displayMode) {
    if (surface == nullptr) return 0;
    const TableSizes sizes = CountFacesTurnedToViewer();
    // Nothing turns towards the viewer: the blue background is the picture.
    if (sizes.triangles == 0) {
        if (displayMode == ModePainter) TakePainterCapture();
        return 0;
    }
    FaceTables tables = AllocateFaceTables(sizes);
    const std::int32_t T = TriangulateFaces(tables, sizes);
    if (escapePoll.escaped) return 1;   // Esc during the triangulation abandons the picture
    ShadeTriangles(tables.triangles, T);
    if (displayMode == ModeHiddenFaces) {
        DrawHiddenFaces(owner, surface, tables.triangles.data(), T);
    } else {
        PaintersAlgorithm(owner, surface, tables.triangles, T);
    }
    FinishFacePicture();
    return 0;
}
