#include "modelling/orientation_dialog.h"

#include <cstdlib>

#include "hiddenline/screen_grid.h"
#include "model/model_store.h"
#include "modelling/reverse_face.h"
#include "shell/app_state.h"
#include "shell/main_window.h"

std::int16_t OrientationFace = 0;

namespace {

// The button checked when the dialog opened, and the one checked now.
int initialChoice = IdCounterClockwise;
int currentChoice = IdCounterClockwise;

bool FaceUsable(int f) {
    return f >= 0 && f < nFaces && !FaceDeleted(f) && faceVertexList[faceTable[f]] >= 3;
}

std::int16_t EntryVertex(std::int32_t at) {
    const int e = faceVertexList[at];
    return static_cast<std::int16_t>(e < 0 ? -e : e);
}

void Init(HWND dialog) {
    const int f = OrientationFace;
    if (!FaceUsable(f)) {
        EndDialog(dialog, 0);
        return;
    }
    const std::int32_t s = faceTable[f];
    const int turn = ScreenTurn(EntryVertex(s + 1), EntryVertex(s + 2), EntryVertex(s + 3));
    // A turn too small to tell counts as counter-clockwise.
    initialChoice = turn < 0 ? IdClockwise : IdCounterClockwise;
    currentChoice = initialChoice;
    CheckRadioButton(dialog, IdCounterClockwise, IdClockwise, currentChoice);
}

void Choose(HWND dialog, int id) {
    if (id != currentChoice) {
        ReverseFace(OrientationFace);
        currentChoice = id;
    }
    CheckRadioButton(dialog, IdCounterClockwise, IdClockwise, id);
}

void Finish(HWND dialog) {
    EndDialog(dialog, 1);
    const int mode = appState.DisplayMode;
    // Wire frame and grid box draw every edge whichever way the face runs.
    if (currentChoice != initialChoice &&
        (mode == ModeHiddenLines || mode == ModePainter || mode == ModeHiddenFaces))
        InvalidateMainWindow();
}

}  // namespace

LRESULT SHOWORIENTDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: Init(dialog); return 1;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IdCounterClockwise:
                case IdClockwise: Choose(dialog, LOWORD(wParam)); return 1;
                case IDOK: Finish(dialog); return 1;
                // Esc and the system menu's Close: the face already shows the choice made, so
                // the dialog waits for OK.
                case IDCANCEL: return 1;
                default: return 0;
            }
        case WM_CLOSE: return 1;
        default: return 0;
    }
}

int RunOrientationDialogOn(HINSTANCE instance, HWND owner, int f) {
    OrientationFace = static_cast<std::int16_t>(f);
    const int result = DialogBox(instance, OrientationDialogName, owner, SHOWORIENTDPR);
    return result == 1 ? 1 : 0;
}
