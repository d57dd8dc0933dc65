// The one-level undo snapshot: the whole model, the selection and the viewpoint in a binary
// file, written before a command changes the model and read back by Edit | Undo.
//
// Layout (little-endian, no header, all integers signed):
//   int16 nVertexSlots
//   per vertex number 1..nVertexSlots-1: int16 flag (0 = not in use, nothing follows;
//     1 = in use, followed by screenX, screenY, depth, group as int16 and x, y, z as float32)
//   int16 nFaces, int32 L, L x int16 face-vertex list, nFaces x int32 face table
//   int16 nGroups, int16 LastAction, int16 DisplayMode
//   int16 k, k x int16 selected vertex numbers in selection order
//   3 x float64 rho, theta, phi
//
// The snapshot file is made with mkstemp in the user's temporary directory (mode 0600) when the
// main window is created, reopened only if it is still a private regular file of this user,
// and removed when the window goes, at normal exit and on SIGINT, SIGTERM and SIGHUP.
//
// A damaged snapshot never leaves a half-read model. The whole file is checked before anything
// is replaced: when the vertices or faces cannot be read or do not form a valid model (a face
// naming a vertex not in use, a record outside the list, ...), the model stays exactly as it
// was before Undo, "I/O problem" is shown and Undo is disabled. When only the tail is damaged
// (groups, display mode, selection, viewpoint), the model is restored, the parts that could
// not be read keep their present values (the group count becomes the highest group in use),
// and "I/O problem" is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Makes the snapshot file (empty) and returns its name; "" when it cannot be made.
std::string MakeUndoFileName();
// Writes the snapshot of the present model into the file and enables Edit | Undo when that
// worked. The snapshot also becomes the newest step of the history (shell/undo_history.h), and
// the steps to redo are forgotten.
void SaveUndoSnapshot();
// Edit | Undo (Esc, Ctrl+Z): reads the file back into the model. The state it replaced becomes
// a step to redo, and the next older step of the history goes into the file, so that Undo again
// goes back one step further; Undo stays enabled while the history has such a step. Raises
// FatalError when the tables cannot grow.
void RestoreUndoSnapshot();
// Edit | Redo (Ctrl+Y, Ctrl+Shift+Z): the state the last Undo replaced comes back, and the state
// it replaces is the one Undo goes back to. Nothing happens when there is no step to redo.
// Raises FatalError when the tables cannot grow.
void RedoUndoneStep();
// Enables Edit | Redo exactly when there is a step to redo.
void RefreshRedoItem();
// Called after every input message: a model changed other than by Undo and Redo makes the
// steps to redo meaningless, so they go.
void NoteHistoryChanges();
// A new model (Open, New): no step to undo or redo.
void ForgetUndoHistory();
// Removes the file.
void DeleteUndoFile();

// The snapshot of the present model, selection and viewpoint in the layout above.
std::vector<std::uint8_t> EncodeUndoSnapshot();

// Replaces the model with a snapshot held in memory (what RestoreUndoSnapshot does with the
// file's contents). Returns whether the model was replaced. Raises FatalError when the tables
// cannot grow.
bool RestoreUndoSnapshotData(const std::uint8_t* data, std::size_t size);
