// Face editing as the Edit menu dispatches it: Insert face, Delete, Delete face, Invisible,
// Select face and Show orientation. The model side is model/face_editing.h.
#pragma once

#include <cstdint>

// The face whose vertices are all selected and that the selection identifies: its vertices
// become the selection (in face order) and its number is returned. With no selection, or when
// the selection names no face or several, the user is told and a negative number returned.
std::int16_t SelectFace();

// A new face through the selected vertices in selection order (at least two); a polygon is then
// shown in the orientation dialog.
void InsertFaceCommand();
// Deletes the selected vertices and every face using one of them.
void DeleteCommand();
// Deletes the face the selection identifies.
void DeleteFaceCommand();
// Toggles the hidden mark of the edges between selected vertices.
void InvisibleCommand();
// Select face: SelectFace, with Undo grayed.
void SelectFaceCommand();
// Show orientation: the orientation dialog on the face the selection identifies.
void ShowOrientationCommand();
