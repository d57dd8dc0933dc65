#include "shell/orbit.h"

#include <algorithm>
#include <cmath>

#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/mouse.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "view/viewing.h"

OrbitState orbitState;

namespace {

POINT Position(LPARAM lParam) {
    return POINT{static_cast<std::int16_t>(LOWORD(lParam)),
                 static_cast<std::int16_t>(HIWORD(lParam))};
}

// Whether there is a picture to turn: a view exists and something is drawn.
bool HaveView() {
    return viewpoint.rho > 0 &&
           (nVertexSlots > 1 || displayState.DisplayMode == ModeGridBox);
}

// The picture is drawn again with the new viewpoint. It covers the whole window itself, so
// the window is not erased first (no white flash between the pictures).
void RedrawTurned() {
    // A zoomed mapping belongs to the picture it was made on.
    if (!viewState.NormalView) ZoomRestore();
    if (HWND window = shellState.MainWindow) InvalidateRect(window, nullptr, false);
}

// The last drawing of `mode` in milliseconds, as the redraw measured it.
int LastDrawingTime(std::int16_t mode) {
    return displayState.DrawTimes[DisplayModeOf(mode).timeSlot];
}

}  // namespace

void ResetOrbitState() { orbitState = OrbitState{}; }

bool IsOrbitPress(WPARAM wParam) { return (GET_KEYSTATE_WPARAM(wParam) & MK_ALT) != 0; }

void TurnViewpoint(int dx, int dy, unsigned dpi) {
    const double perPixel = OrbitDegreesPerPixel * 96.0 / (dpi > 0 ? dpi : 96);
    double theta = viewpoint.theta - dx * perPixel;
    // Round and round: the dialog's range -180..180.
    theta = std::remainder(theta, 360.0);
    if (theta <= -180.0) theta += 360.0;
    const double phi = std::clamp(viewpoint.phi - dy * perPixel, 0.0, 180.0);
    viewpoint.theta = static_cast<float>(theta);
    viewpoint.phi = static_cast<float>(phi);
}

void MoveViewpoint(int delta) {
    const double factor = std::pow(WheelRhoFactor, static_cast<double>(delta) / WHEEL_DELTA);
    const double lowest = viewState.MinRho, highest = 100.0 * viewState.MinRho;
    double rho = viewpoint.rho * factor;
    if (lowest > 0) rho = std::clamp(rho, lowest, highest);
    viewpoint.rho = static_cast<float>(rho);
}

void OrbitStart(LPARAM lParam, bool withLeftButton) {
    // Another gesture still open keeps the mouse.
    if (orbitState.active || mouseState.MouseMode == 2 || mouseState.GridDragActive) return;
    if (!HaveView()) return;
    orbitState.active = true;
    orbitState.withLeftButton = withLeftButton;
    orbitState.last = Position(lParam);
    const std::int16_t mode = displayState.DisplayMode;
    orbitState.wireFramePreview =
        mode != ModeWireFrame && mode != ModeGridBox && LastDrawingTime(mode) > OrbitDrawBudgetMs;
}

bool OrbitMove(LPARAM lParam) {
    if (!orbitState.active) return false;
    const POINT p = Position(lParam);
    const int dx = p.x - orbitState.last.x, dy = p.y - orbitState.last.y;
    if (dx == 0 && dy == 0) return true;
    orbitState.last = p;
    TurnViewpoint(dx, dy, GetDpiForWindow(shellState.MainWindow));
    RedrawTurned();
    return true;
}

bool OrbitEnd(bool leftButton) {
    if (!orbitState.active || orbitState.withLeftButton != leftButton) return false;
    orbitState.active = false;
    // The slow mode's own picture, now that the mouse rests.
    if (orbitState.wireFramePreview) {
        orbitState.wireFramePreview = false;
        RedrawTurned();
    }
    return true;
}

void OrbitWheel(WPARAM wParam) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta == 0 || !HaveView()) return;
    MoveViewpoint(delta);
    RedrawTurned();
}

std::int16_t ModeToDraw() {
    return orbitState.active && orbitState.wireFramePreview ? ModeWireFrame
                                                            : displayState.DisplayMode;
}

void NoteDrawingTime(std::int16_t mode, int milliseconds) {
    // A mode that stopped keeping up is drawn as a wire frame for the rest of the drag.
    if (orbitState.active && mode == displayState.DisplayMode && mode != ModeWireFrame &&
        mode != ModeGridBox && milliseconds > OrbitDrawBudgetMs)
        orbitState.wireFramePreview = true;
}
