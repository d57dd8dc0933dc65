// Hole in face: two faces -- an outer face F and a face H lying inside it -- become one face
// whose boundary runs around F, crosses to H along an invisible bridge edge, runs around H the
// other way round and comes back along a second invisible bridge edge:
//   ..., S, -T, (the other vertices of H), T, -S, ...
// S is the square-mark vertex (on F) and T the triangle-mark vertex (on H).
#pragma once

#include "platform/types.h"

// The operation of Create | Hole in face on the selection and the two marks. Refusals are
// shown in message boxes owned by `owner` and change nothing. On success F and H are deleted,
// the new face is the last face, its start rotated so that its first three vertices turn on
// the screen as F's did, and its planarity is checked (a report is shown, the face kept).
// Returns whether the face was made. Raises FatalError "Out of memory" when the tables cannot
// grow.
bool InsertHole(HWND owner);
