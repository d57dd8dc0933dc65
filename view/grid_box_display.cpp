#include "view/grid_box_display.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/model_store.h"
#include "platform/platform.h"
#include "view/drawing_objects.h"
#include "view/pixel_mapping.h"
#include "view/viewing.h"
#include "view/world_pen.h"

int VertexMarkerHalfSize() {
    int markSize = viewState.MarkSize;
    if (markSize <= 0) markSize = GetSystemMetrics(SM_CXSCREEN) / 100;
    return markSize / 2;
}

void DrawVertexMarker(HDC surface, int px, int py) {
    if (surface == nullptr) return;
    const int h = VertexMarkerHalfSize();
    PixelMapping pixels(surface);
    HGDIOBJ previousBrush = SelectObject(surface, static_cast<HGDIOBJ>(BlueBrush()));
    const int previousRop = SetROP2(surface, R2_NOTXORPEN);
    Ellipse(surface, px - h, py - h, px + h, py + h);
    if (previousRop != 0) SetROP2(surface, previousRop);
    if (previousBrush != nullptr) SelectObject(surface, previousBrush);
}

void DrawGridBoxDisplay(HDC surface) {
    if (surface == nullptr) return;
    DrawGridBox();

    for (int i = 1; i < nVertexSlots; ++i) {
        if (vertexTable.info[i].group == VertexNotInUse) continue;
        const double x = vertexTable.x[i], y = vertexTable.y[i], z = vertexTable.z[i];
        MoveToWorld(x, y, 0);
        LineToWorld(x, y, z);
        POINT p{vertexTable.info[i].screenX, vertexTable.info[i].screenY};
        LPtoDP(surface, &p, 1);
        DrawVertexMarker(surface, p.x, p.y);
    }

    // The red pen is selected around the outlines; each outline itself is drawn with the
    // black pen, which DrawFaceOutline selects.
    HGDIOBJ previous = SelectObject(surface, static_cast<HGDIOBJ>(RedPen()));
    for (int f = 0; f < nFaces; ++f) {
        if (faceTable[f] < 0) continue;
        DrawFaceOutline(surface, f);
    }
    if (previous != nullptr) SelectObject(surface, previous);
}

void DrawGridBox() {
    HDC dc = viewState.target;
    if (dc == nullptr) return;
    GridBox& b = gridBox;

    MoveToWorld(b.xmax, b.ymax, b.zmin);
    LineToWorld(b.xmin, b.ymax, b.zmin);
    LineToWorld(b.xmin, b.ymin, b.zmin);
    LineToWorld(b.xmax, b.ymin, b.zmin);
    LineToWorld(b.xmax, b.ymax, b.zmin);
    LineToWorld(b.xmax, b.ymax, b.zmax);
    LineToWorld(b.xmin, b.ymax, b.zmax);
    LineToWorld(b.xmin, b.ymin, b.zmax);
    LineToWorld(b.xmax, b.ymin, b.zmax);
    LineToWorld(b.xmax, b.ymax, b.zmax);
    MoveToWorld(b.xmin, b.ymax, b.zmin);
    LineToWorld(b.xmin, b.ymax, b.zmax);
    MoveToWorld(b.xmin, b.ymin, b.zmin);
    LineToWorld(b.xmin, b.ymin, b.zmax);
    MoveToWorld(b.xmax, b.ymin, b.zmin);
    LineToWorld(b.xmax, b.ymin, b.zmax);

    // Written as "not at least" so that a NaN step becomes 1 as well.
    if (!(b.dx >= 0.001f)) b.dx = 1;
    if (!(b.dy >= 0.001f)) b.dy = 1;
    if (!(b.dz >= 0.001f)) b.dz = 1;

    // The grid positions are accumulated in 32-bit floats, so that the last line (at xmax when
    // the width is a multiple of the step) falls where the grid-box dialog put it. A step too
    // small to change a large coordinate would never reach the end: the loop stops when the
    // position no longer moves.
    const double xEnd = static_cast<double>(b.xmax) + 0.0001;
    for (float x = b.xmin; x <= xEnd;) {
        MoveToWorld(x, b.ymin, 0);
        LineToWorld(x, b.ymax, 0);
        const float next = x + b.dx;
        if (!(next > x)) break;
        x = next;
    }
    const double yEnd = static_cast<double>(b.ymax) + 0.0001;
    for (float y = b.ymin; y <= yEnd;) {
        MoveToWorld(b.xmin, y, 0);
        LineToWorld(b.xmax, y, 0);
        const float next = y + b.dy;
        if (!(next > y)) break;
        y = next;
    }

    const float a = std::min({b.xmax, b.ymax, b.zmax});
    const float g = (a + 1) / 25;
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(RedPen()));
    MoveToWorld(0, 0, b.zmin);
    LineToWorld(0, 0, b.zmax + g);
    MoveToWorld(0, b.ymin, 0);
    LineToWorld(0, b.ymax + g, 0);
    MoveToWorld(b.xmin, 0, 0);
    LineToWorld(b.xmax + g, 0, 0);
    if (previous != nullptr) SelectObject(dc, previous);

    DrawLabel(b.xmax + g, 0, 0, "x");
    DrawLabel(0, b.ymax + g, 0, "y");
    DrawLabel(0, 0, b.zmax + 2 * g, "z");
}

void DrawFaceOutline(HDC surface, int face) {
    if (surface == nullptr || face < 0 || face >= nFaces) return;
    const std::int32_t start = faceTable[face];
    if (start < 0 || start >= listCapacity) return;
    const int n = faceVertexList[start];
    if (n <= 0 || start + n >= listCapacity) return;

    // A face naming a vertex that is not in use (a damaged model) is left out rather than
    // drawn to wherever stale screen words point.
    std::vector<POINT> corners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int v = std::abs(static_cast<int>(faceVertexList[start + 1 + i]));
        if (!VertexInUse(v)) return;
        corners[i] = POINT{vertexTable.info[v].screenX, vertexTable.info[v].screenY};
    }

    HGDIOBJ previous = SelectObject(surface, static_cast<HGDIOBJ>(BlackPen()));
    for (int i = 0; i < n; ++i) {
        const POINT p = corners[i == 0 ? n - 1 : i - 1];
        const POINT q = corners[i];
        const POINT r = corners[i == n - 1 ? 0 : i + 1];
        MoveTo(surface, p.x, p.y);
        LineTo(surface, q.x, q.y);
        LineTo(surface, r.x, r.y);
        // 32-bit sums, divided with truncation towards zero.
        MoveTo(surface, (19 * q.x + r.x) / 20, (19 * q.y + r.y) / 20);
        LineTo(surface, (19 * q.x + p.x) / 20, (19 * q.y + p.y) / 20);
    }
    if (previous != nullptr) SelectObject(surface, previous);
}
