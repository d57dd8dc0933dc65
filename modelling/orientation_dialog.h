// The dialog SHOWORIENTATION: tells which way the vertices of one face run on the screen for
// the current viewpoint and lets the user turn the face around. The face is reversed at once
// when the other button is clicked; there is no Cancel -- the dialog ends only with OK, and the
// choice then in force stays.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr const char* OrientationDialogName = "ShowOrientation";
constexpr int IdCounterClockwise = 6108, IdClockwise = 6109;

struct OrientationDialogState {
    std::int16_t face = 0;                   // the face shown; set before the dialog opens
    int initialChoice = IdCounterClockwise;  // the button checked when it opened
    int currentChoice = IdCounterClockwise;  // the button checked now
};

extern OrientationDialogState orientationDialog;

// Puts the state back to how the program starts.
void ResetOrientationDialog();

// The dialog procedure: result 1 after OK, 0 at once when the face has fewer than 3 entries
// (or is no face).
LRESULT SHOWORIENTDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct OrientationResult {
    bool ok = false;        // ended with OK (false also when the template is unknown)
    bool reversed = false;  // the face runs the other way than when the dialog opened
};

// Opens the dialog on face f.
OrientationResult RunOrientationDialogOn(HINSTANCE instance, HWND owner, int f);

// Whether pictures in this display mode show which way faces run: after a reversal the caller
// repaints the main window in these modes (hidden lines, painter's algorithm, hidden faces).
bool ModeShowsOrientation(int mode);
