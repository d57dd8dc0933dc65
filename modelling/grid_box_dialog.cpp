/*
 * Runs the grid-box dialog. InitDialog fills the nine edits from the working copy gridBoxDialog,
 * which keeps its values between openings, or from defaults, or from the present gridBox. Ok reads
 * the edits back and clamps each axis and count. It then stores the bounds, counts and GridStep
 * steps in gridBox. Finally it either keeps the model (Preset) or starts a new one.
 */
#include "modelling/grid_box_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/model_store.h"
#include "modelling/dialog_fields.h"
#include "ui/display_modes.h"
#include "view/face_picture.h"
#include "view/viewing.h"

GridBoxDialogValues gridBoxDialog;

void ResetGridBoxDialog() { gridBoxDialog = GridBoxDialogValues{}; }

// Example: min 10, max 0, n -4 are swapped to 0 and 10 with 4 divisions, giving a step of 2.5. The
// difference is taken in double so that wide float bounds do not lose precision before the
// division.
float GridStep(float min, float max, std::int16_t n) {
    if (min > max) std::swap(min, max);
    const int divisions = std::abs(static_cast<int>(n));
    // Zero divisions would divide by zero, so a small fixed step is returned instead. Ok raises
    // every count to at least 1 first, so calls from this file do not reach this branch.
    if (divisions == 0) return 0.001f;
    return static_cast<float>((static_cast<double>(max) - min) / divisions);
}

namespace {

// The edits are read up to this many characters.
constexpr int MaxFieldChars = 39;

// The buffer is emptied first, so it holds a terminated string even when nothing is copied. Longer
// text is cut at MaxFieldChars.
void ReadText(HWND dialog, int id, char (&text)[MaxFieldChars + 1]) {
    text[0] = '\0';
    GetDlgItemText(dialog, id, text, MaxFieldChars + 1);
    text[MaxFieldChars] = '\0';
}

// A text that does not scan leaves the value as it was.
void ReadFloat(HWND dialog, int id, float& value) {
    char text[MaxFieldChars + 1];
    ReadText(dialog, id, text);
    ScanFloat(text, value);
}

void ReadCount(HWND dialog, int id, std::int16_t& value) {
    char text[MaxFieldChars + 1];
    ReadText(dialog, id, text);
    ScanInt16(text, value);
}

void ShowFloat(HWND dialog, int id, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(value));
    SetDlgItemText(dialog, id, text);
}

void ShowCount(HWND dialog, int id, std::int16_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetDlgItemText(dialog, id, text);
}

// The dialog opens in one of three ways. Without Preset it shows 0..10 on every axis with 10
// divisions. With FromModel it copies gridBox's bounds with 10 divisions, and clears the flag so
// that only the next opening does this. Otherwise it widens the last values to take in gridBox and
// uses gridBox's counts.
void InitDialog(HWND dialog) {
    GridBoxDialogValues& w = gridBoxDialog;
    if (!gridBoxDialog.Preset) {
        w.xmin = w.ymin = w.zmin = 0;
        w.xmax = w.ymax = w.zmax = 10;
        w.nx = w.ny = w.nz = 10;
    } else if (gridBoxDialog.FromModel) {
        w.xmin = gridBox.xmin;
        w.xmax = gridBox.xmax;
        w.ymin = gridBox.ymin;
        w.ymax = gridBox.ymax;
        w.zmin = gridBox.zmin;
        w.zmax = gridBox.zmax;
        w.nx = w.ny = w.nz = 10;
        gridBoxDialog.FromModel = false;
    } else {
        // The box of the last dialog, widened to take in the model.
        w.xmin = std::min(w.xmin, gridBox.xmin);
        w.ymin = std::min(w.ymin, gridBox.ymin);
        w.zmin = std::min(w.zmin, gridBox.zmin);
        w.xmax = std::max(w.xmax, gridBox.xmax);
        w.ymax = std::max(w.ymax, gridBox.ymax);
        w.zmax = std::max(w.zmax, gridBox.zmax);
        w.nx = gridBox.nx;
        w.ny = gridBox.ny;
        w.nz = gridBox.nz;
    }
    // The proposal is forced to contain the origin with at least one unit of room. For example,
    // xmin 3 becomes 0 and xmax 0.5 becomes 1.
    for (float* min : {&w.xmin, &w.ymin, &w.zmin})
        if (*min > 0) *min = 0;
    for (float* max : {&w.xmax, &w.ymax, &w.zmax})
        if (*max < 1) *max = 1;

    ShowFloat(dialog, IdXMin, w.xmin);
    ShowFloat(dialog, IdXMax, w.xmax);
    ShowFloat(dialog, IdYMin, w.ymin);
    ShowFloat(dialog, IdYMax, w.ymax);
    ShowFloat(dialog, IdZMin, w.zmin);
    ShowFloat(dialog, IdZMax, w.zmax);
    ShowCount(dialog, IdNX, w.nx);
    ShowCount(dialog, IdNY, w.ny);
    ShowCount(dialog, IdNZ, w.nz);
}

// One axis: the minimum is at most 0 and the maximum lies above it.
void ReadAxis(HWND dialog, int minId, int maxId, float& min, float& max) {
    ReadFloat(dialog, minId, min);
    if (min > 0) min = 0;
    ReadFloat(dialog, maxId, max);
    if (!(max > min)) max = min + 1;
}

// The order here matters: the edits are read, the counts are raised to at least 1 and the maxima
// to at least 0, and only then are the steps computed. For example, min -5 and max -2 end as -5
// and 0, which still keeps max above min.
void Ok(HWND dialog) {
    GridBoxDialogValues& w = gridBoxDialog;
    ReadAxis(dialog, IdXMin, IdXMax, w.xmin, w.xmax);
    ReadAxis(dialog, IdYMin, IdYMax, w.ymin, w.ymax);
    ReadAxis(dialog, IdZMin, IdZMax, w.zmin, w.zmax);
    ReadCount(dialog, IdNX, w.nx);
    ReadCount(dialog, IdNY, w.ny);
    ReadCount(dialog, IdNZ, w.nz);
    for (std::int16_t* n : {&w.nx, &w.ny, &w.nz})
        if (*n < 1) *n = 1;
    for (float* max : {&w.xmax, &w.ymax, &w.zmax})
        if (*max < 0) *max = 0;

    gridBox.dx = GridStep(w.xmin, w.xmax, w.nx);
    gridBox.dy = GridStep(w.ymin, w.ymax, w.ny);
    gridBox.dz = GridStep(w.zmin, w.zmax, w.nz);
    gridBox.xmin = w.xmin;
    gridBox.xmax = w.xmax;
    gridBox.ymin = w.ymin;
    gridBox.ymax = w.ymax;
    gridBox.zmin = w.zmin;
    gridBox.zmax = w.zmax;
    gridBox.nx = w.nx;
    gridBox.ny = w.ny;
    gridBox.nz = w.nz;
    viewpoint.rho = DefaultViewDistance();

    // With Preset, only the box is redrawn around the present model. Otherwise a new model starts:
    // the view is turned to the start angles and the model is emptied.
    if (gridBoxDialog.Preset) {
        displayState.LastAction = ActionDrawnGridBox;
    } else {
        // A new model: nothing of the old one stays (the caller forgets its file).
        displayState.LastAction = ActionNewGridBox;
        viewpoint.theta = 20;
        viewpoint.phi = 70;
        PainterWarned = 0;
        ClearModel(0);
    }
    EndDialog(dialog, 1);
    viewState.ScreenCoordsStale = 1;
    viewState.NormalView = 1;
}

}  // namespace

// Returns 1 for the messages it handles and 0 for everything else, which leaves those to the
// default dialog handling.
LRESULT NEWDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: InitDialog(dialog); return 1;
        case WM_COMMAND:
            switch (LOWORD(static_cast<LPARAM>(wParam))) {
                case IDOK: Ok(dialog); return 1;
                case IDCANCEL: EndDialog(dialog, 0); return 1;
                default: return 0;
            }
        default: return 0;
    }
}
