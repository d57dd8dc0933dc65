/*
 * Shows which way a face turns on the screen and lets the user flip it. Init checks the radio
 * button matching the turn of the first three vertices. Each change of choice reverses the face at
 * once, OK ends the dialog, and Cancel and Close are ignored. RunOrientationDialogOn sets the
 * face, runs the dialog and reports whether the final choice differs from the first one.
 */
#include "modelling/orientation_dialog.h"

#include <cstdlib>

#include "model/model_store.h"
#include "modelling/reverse_face.h"
#include "ui/display_modes.h"
#include "view/screen_turn.h"

OrientationDialogState orientationDialog;

namespace {

// A screen turn needs at least three entries.
bool FaceUsable(int f) {
    return f >= 0 && f < nFaces && !FaceDeleted(f) && faceVertexList[faceTable[f]] >= 3;
}

std::int16_t EntryVertex(std::int32_t at) {
    const int e = faceVertexList[at];
    return static_cast<std::int16_t>(e < 0 ? -e : e);
}

void Init(HWND dialog) {
    OrientationDialogState& d = orientationDialog;
    const int f = d.face;
    // An unusable face ends the dialog with 0, so the caller sees ok as false.
    if (!FaceUsable(f)) {
        EndDialog(dialog, 0);
        return;
    }
    const std::int32_t s = faceTable[f];
    const int turn = ScreenTurn(EntryVertex(s + 1), EntryVertex(s + 2), EntryVertex(s + 3));
    // A turn too small to tell counts as counter-clockwise.
    d.initialChoice = turn < 0 ? IdClockwise : IdCounterClockwise;
    d.currentChoice = d.initialChoice;
    CheckRadioButton(dialog, IdCounterClockwise, IdClockwise, d.currentChoice);
}

void Choose(HWND dialog, int id) {
    OrientationDialogState& d = orientationDialog;
    // The face is reversed only when the choice changes, so clicking the checked button again does
    // nothing.
    if (id != d.currentChoice) {
        ReverseFace(d.face);
        d.currentChoice = id;
    }
    CheckRadioButton(dialog, IdCounterClockwise, IdClockwise, id);
}

}  // namespace

LRESULT SHOWORIENTDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: Init(dialog); return 1;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IdCounterClockwise:
                case IdClockwise: Choose(dialog, LOWORD(wParam)); return 1;
                case IDOK: EndDialog(dialog, 1); return 1;
                // Esc and the system menu's Close: the face already shows the choice made, so
                // the dialog waits for OK.
                case IDCANCEL: return 1;
                default: return 0;
            }
        case WM_CLOSE: return 1;
        default: return 0;
    }
}

void ResetOrientationDialog() { orientationDialog = OrientationDialogState{}; }

bool ModeShowsOrientation(int mode) {
    // Wire frame and grid box draw every edge whichever way the face runs.
    return mode == ModeHiddenLines || mode == ModePainter || mode == ModeHiddenFaces;
}

OrientationResult RunOrientationDialogOn(HINSTANCE instance, HWND owner, int f) {
    OrientationDialogState& d = orientationDialog;
    d.face = static_cast<std::int16_t>(f);
    // Both choices start equal, so a dialog ended early by Init reports no reversal. For example,
    // choosing counter-clockwise and then clockwise again reverses the face twice, and reversed is
    // false.
    d.initialChoice = d.currentChoice = IdCounterClockwise;
    const int result = DialogBox(instance, OrientationDialogName, owner, SHOWORIENTDPR);
    OrientationResult r;
    r.ok = result == 1;
    r.reversed = r.ok && d.currentChoice != d.initialChoice;
    return r;
}
