// Stretch and mirror of the selected vertices about the square-marked vertex, and the dialog
// "StretchBox" that runs it.
#pragma once

#include "platform/types.h"

constexpr int IdStretchX = 6201, IdStretchY = 6202, IdStretchZ = 6203;   // factor edits (%)
constexpr int IdMirrorX = 6204, IdMirrorY = 6205, IdMirrorZ = 6206;      // check boxes
constexpr int IdLeaveOriginal = 6104;                                    // check box
// The spin bars are 31, 32, 33 as in "MoveBox".
inline constexpr const char* StretchDialogName = "StretchBox";

LRESULT STRETCHDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Scales the selection about the square-marked vertex by percent[0..2] per axis (negative:
// mirrored). An odd number of mirrored axes reverses the faces wholly selected, so that they
// keep facing outwards. Factors that together nearly vanish contract the selection into its
// last vertex, which then absorbs every vertex in use at the same place. Erases and clears both
// marks; the square-mark vertex number stays for the next stretch.
void StretchSelection(const float percent[3]);
