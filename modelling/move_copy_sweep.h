// Move, copy and sweep of the selected vertices, and the dialog "MoveBox" that runs them.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Control ids of the dialog.
constexpr int IdMoveDx = 6101, IdMoveDy = 6102, IdMoveDz = 6103;   // offset edits
constexpr int IdSpinX = 31, IdSpinY = 32, IdSpinZ = 33;            // their spin bars
constexpr int IdMoveMode = 34, IdCopyMode = 35, IdSweepMode = 36;  // radio buttons
inline constexpr const char* MoveDialogName = "MoveBox";

// The dialog procedure of "MoveBox". OK takes the undo snapshot and runs the chosen
// operation with the offset last read from the edits.
LRESULT MVDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Translates every selected vertex by offset (32-bit float sums).
void MoveSelection(const float offset[3]);

// Duplicates the selected vertices (numbered consecutively from nVertexSlots, in selection
// order) and every face all of whose vertices are selected, with the same entry signs. The
// point list then names the copies, in place of the originals. Copies are in no group.
// Callers ask RoomForCopies first.
void CopySelection();

// Whether `rounds` successive CopySelection calls stay within the model's limits (each round
// adds the selected vertices in use and the faces all of whose vertices are selected). When
// they do not, shows "Too many vertices" or "Too many faces" and returns false.
bool RoomForCopies(std::int64_t rounds = 1);

// Extrudes the face the selection identifies along d into a prism whose faces all face
// outwards: the face is the base, a translated copy the top, one four-sided face per visible
// base edge. Shows "Selected points do not identify a face" when there is no such face, and
// refuses like CopySelection when the prism would pass the model's limits.
// Clears the selection and the marks.
void SweepFace(const float d[3]);
