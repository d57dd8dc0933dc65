// Turning the view with the mouse, beside the classic buttons: a drag with the middle button
// (or with the left button and Alt, or Shift+Alt, for touchpads and for window managers that
// take Alt+drag for themselves) turns the eye around the object, the wheel moves it nearer or
// farther. The values stay in the viewpoint dialog's ranges: theta -180..180 (wrapping round),
// phi 0..180, rho from MinRho to 100 MinRho.
//
// While dragging, the picture follows the mouse. A display mode that draws within
// OrbitDrawBudgetMs is drawn as it is; a slower one is drawn as a wire frame until the button
// is released, then in its own mode again.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Degrees the view turns per pixel of mouse travel on an ordinary (96 dpi) screen; on a denser
// screen per the same physical distance.
inline constexpr double OrbitDegreesPerPixel = 0.5;
// One notch of the wheel (WHEEL_DELTA) takes the eye this factor nearer (away from the user)
// or farther (towards the user).
inline constexpr double WheelRhoFactor = 0.9;
// A drawing this long or shorter keeps up with the mouse.
inline constexpr int OrbitDrawBudgetMs = 40;

struct OrbitState {
    bool active = false;         // a drag is turning the view
    bool withLeftButton = false; // ... started by Alt + the left button
    POINT last{};                // the mouse position the view was last turned to
    bool wireFramePreview = false;  // the mode is too slow: drawn as a wire frame meanwhile
};

extern OrbitState orbitState;

void ResetOrbitState();

// Whether a left press with these key states (wParam of WM_LBUTTONDOWN) turns the view
// instead of doing what the left button does.
bool IsOrbitPress(WPARAM wParam);

// The mouse messages. Each returns whether it used the message (a move or a left release that
// belongs to no orbit drag goes on to the classic handling).
void OrbitStart(LPARAM lParam, bool withLeftButton);
bool OrbitMove(LPARAM lParam);
bool OrbitEnd(bool leftButton);
void OrbitWheel(WPARAM wParam);

// Turns the viewpoint by mouse travel (dx, dy) in pixels on a screen of `dpi`: right turns the
// object to the right (theta falls), down shows more of its top (phi falls).
void TurnViewpoint(int dx, int dy, unsigned dpi);
// Moves the eye nearer or farther by `delta` wheel units (WHEEL_DELTA per notch; positive:
// nearer), within MinRho .. 100 MinRho.
void MoveViewpoint(int delta);

// The display mode the redraw draws now: the wire frame while a slow mode is being turned,
// else the display mode.
std::int16_t ModeToDraw();
// Told by the redraw how long its picture took, so that a drag goes on with the mode that
// keeps up.
void NoteDrawingTime(std::int16_t mode, int milliseconds);
