// Rotation of the selection about the axis from the square-marked vertex (A) to the
// triangle-marked vertex (B): moved, copied step by step (a regular polygon from one vertex),
// or swept into a surface of revolution; and the dialog "RotateBox" that runs it.
#pragma once

#include <cstdint>

#include "modelling/vector3.h"
#include "platform/types.h"

constexpr int IdRotateSteps = 6301, IdRotateAngle = 6302;   // edits
constexpr int IdRotateMove = 6303, IdRotateCopy = 6304, IdRotateSweep = 6305;   // radio buttons
inline constexpr const char* RotateDialogName = "RotateBox";

LRESULT ROTATEDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// mode: IdRotateMove, IdRotateCopy or IdRotateSweep; angle in degrees; steps: the number of
// copies + 1 (Copy) or of rings (Sweep). Shows its own messages.
void rSweep(int mode, float angle, std::int16_t steps);

// The rotation by `angle` radians about the line through a in direction d, counter-clockwise
// seen from the tip of d (about +z through a when d is zero). Kept until the next call.
void SetRotation(const Vector3& a, const Vector3& d, double angle);
// p under the current rotation, each coordinate rounded to a 32-bit float.
Vector3 RotatePoint(const Vector3& p);

// Whether vertices a and b lie in one plane with the axis of the marks (tolerance 0.1, raw).
bool AxisCoplanar(int a, int b);
// Whether the edge between vertices a and b is perpendicular to the axis (tolerance 0.001).
bool PerpendicularToAxis(int a, int b);
