// The viewpoint dialog "Viewpoint parameters" (template SCROLLPROC): three scroll bars set rho,
// theta and phi of the viewpoint, a fixed figure explains the three quantities, and a live
// diagram shows the grid box as seen from the viewpoint being set.
//
// Every scroll action writes the viewpoint at once; the main picture follows only when the
// dialog closes with a changed viewpoint. Cancel puts the old viewpoint back, Default sets the
// default view.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr const char* ViewpointDialogName = "SCROLLPROC";

// Control ids of the template.
constexpr int IdRhoBar = 10, IdThetaBar = 11, IdPhiBar = 12;  // texts: bar + 3, + 6, + 9
constexpr int IdRhoScale = 123;
constexpr int IdDefault = 3003;

// The dialog's state while it is open.
struct ViewpointDialogState {
    std::int32_t range[3][3] = {};   // per bar (rho, theta, phi): minimum, position, maximum
    std::int32_t rhoFactor = 1;      // world units per rho position step
    float savedRho = 0, savedTheta = 0, savedPhi = 0;
    int clientWidth = 0, clientHeight = 0;
};
extern ViewpointDialogState viewpointDialog;

// The dialog procedure.
LRESULT SCROLLPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The fixed figure: the object point O, the eye E, the axes and the angles, placed relative to
// the client rectangle. Leaves the surface in its own mapping.
void DrawViewpointFigure(HDC surface, const RECT& client);

// The grid box seen from (rho, theta, phi) on `surface` in the mapping the caller set, with a
// viewing state of its own: the program's viewing state is the same afterwards.
void DrawViewDiagram(HDC surface, float rho, float theta, float phi);
