// Pen operations at world points: the position of a point's projection on the surface of the
// drawing in progress (viewState.target). Nothing is drawn while no surface is recorded. The
// grid-box display, the viewpoint dialog's diagram and face insertion draw with them.
#pragma once

#include <string_view>

void MoveToWorld(double x, double y, double z);
void LineToWorld(double x, double y, double z);
// Writes `text` in red, centred, its top 500 logical units above the point's position (limited
// to logical y -15000..16000 so that it stays on the picture).
void DrawLabel(double x, double y, double z, std::string_view text);
