// The dialog SHOWORIENTATION: tells which way the vertices of one face run on the screen for
// the current viewpoint and lets the user turn the face around. The face is reversed at once
// when the other button is clicked; there is no Cancel -- the dialog ends only with OK, and the
// choice then in force stays.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr const char* OrientationDialogName = "ShowOrientation";
constexpr int IdCounterClockwise = 6108, IdClockwise = 6109;

// The face the dialog shows; set before it opens.
extern std::int16_t OrientationFace;

// The dialog procedure: result 1 after OK, 0 at once when the face has fewer than 3 entries
// (or is no face). After OK with a changed orientation the main window is repainted in the
// display modes that show orientation (hidden lines, painter's algorithm, hidden faces).
LRESULT SHOWORIENTDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens the dialog on face f; returns its result (0 also when the template is unknown).
int RunOrientationDialogOn(HINSTANCE instance, HWND owner, int f);
