/*
 * Projects a world point with the current viewing matrix, converts it to logical coordinates, and
 * moves, draws or writes on viewState.target. With no target, nothing happens.
 */
#include "view/world_pen.h"

#include <algorithm>

#include "platform/platform.h"
#include "view/viewing.h"

void MoveToWorld(double x, double y, double z) {
    if (viewState.target == nullptr) return;
    const ProjectedPoint p = ProjectPoint(x, y, z);
    MoveTo(viewState.target, ToLogicalX(p.X), ToLogicalY(p.Y));
}

void LineToWorld(double x, double y, double z) {
    if (viewState.target == nullptr) return;
    const ProjectedPoint p = ProjectPoint(x, y, z);
    LineTo(viewState.target, ToLogicalX(p.X), ToLogicalY(p.Y));
}

void DrawLabel(double x, double y, double z, std::string_view text) {
    HDC dc = viewState.target;
    if (dc == nullptr) return;
    const ProjectedPoint p = ProjectPoint(x, y, z);
    // The text colour and alignment stay changed on the surface after the call.
    SetTextColor(dc, RGB(255, 0, 0));
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    const int lx = ToLogicalX(p.X);
    // Adding 500 moves the label upwards because logical y grows upwards.
    const int ly = std::clamp(ToLogicalY(p.Y) + 500, -15000, 16000);
    TextOut(dc, lx, ly, text);
}
