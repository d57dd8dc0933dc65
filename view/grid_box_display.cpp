#include "view/grid_box_display.h"

#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "view/draw_picture.h"
#include "view/drawing_objects.h"
#include "view/pixel_mapping.h"
#include "view/viewing.h"

int VertexMarkerHalfSize() {
    int markSize = appState.MarkSize;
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
