// The grid-box dialog NEWBOX ("New grid box"): the bounds and divisions of the grid box in
// which vertices are placed with the mouse. File | New uses it to begin a new, empty model;
// View | Grid box uses it (with Preset) to put a box around the present model.
//
// Whatever is typed, OK leaves a usable box: every minimum at most 0, every maximum above its
// minimum and at least 0 (the box contains the origin), every count at least 1.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr const char* GridBoxDialogName = "NEWBOX";
// Edits: xmin, xmax, ymin, ymax, zmin, zmax, then nx, ny, nz.
constexpr int IdXMin = 6000, IdXMax = 6001, IdYMin = 6002, IdYMax = 6003, IdZMin = 6004,
              IdZMax = 6005, IdNX = 6006, IdNY = 6007, IdNZ = 6008;

// The dialog's working copy; it keeps its values from one opening to the next.
struct GridBoxDialogValues {
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    std::int16_t nx = 0, ny = 0, nz = 0;
    bool Preset = false;     // set by the caller: start from the present box, keep the model
    bool FromModel = false;  // the next preset opening proposes the model's extent
};
extern GridBoxDialogValues gridBoxDialog;

// Puts the values back to how the program starts.
void ResetGridBoxDialog();

// The step of n divisions between min and max (taken in either order; a negative n counts as
// its absolute value). 0.001 when n is 0.
float GridStep(float min, float max, std::int16_t n);

// The dialog procedure. Ends with 1 when a grid box was set, 0 on Cancel. Without Preset, OK
// empties the model and turns the view to the start angles.
LRESULT NEWDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
