// The commands that run a modelling dialog (modelling/): the grid box, the viewpoint, the stock
// objects and Create | Vertex, Move/Copy/Sweep, Stretch/Mirror, Rotate/RevSurf, Hole in face and
// the face orientation dialog. The command table checks what each needs (a selection, the axis
// marks) before they run; here the dialog is run and the window repainted after it.
#pragma once

// The grid-box dialog NEWBOX; 1 when a grid box was set, 0 when cancelled.
int RunNewBoxDialog();
// The parameter dialog NBOX for `command` (a stock object or ParameterGroupNumber); 1 when OK
// set ParameterRequest, 0 when cancelled.
int RunStockParameterDialog(int command);
// The orientation dialog on face f; the picture is repainted when the face was turned around in
// a mode that shows it.
void RunOrientationDialog(int face);

// View | Viewpoint (refused with "No vertices" before a view exists).
void ViewpointCommand();
// Create | Vertex, Cube, Prism, Pyramid, Sphere.
void CreateCommand(int command);
// Transform | Move/Copy/Sweep, Stretch/Mirror, Rotate/RevSurf.
void MoveCopySweepCommand();
void StretchMirrorCommand();
void RotateCommand();
// Create | Hole in face.
void HoleInFaceCommand();
