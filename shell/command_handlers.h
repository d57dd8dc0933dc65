// One function per command whose work lives in another module. The dispatcher
// (shell/main_window.cpp) does what happens around a command -- refusals, state, menu,
// repaint -- and calls these for the work itself. Each group sits in its own source file so that
// the module that implements the work fills in that file's bodies:
//   shell/commands_mouse.cpp      zoom, coordinates, vertices, marks, selection markers
//   shell/commands_undo.cpp       undo snapshot
//   shell/commands_faces.cpp      face editing, groups, unify
//   shell/commands_modelling.cpp  modelling dialogs and stock objects, grid box, viewpoint
//   shell/commands_reports.cpp    About, Time, Problem size, Help
//   shell/commands_export.cpp     the DXF writer (Export HPGL and Print are files/plot_output.h)
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// ---- mouse interaction and marks --------------------------------------------------------
// Draws (reversibly) the selection markers and the marks; runs RestoreTitle in normal view.
void DrawSelectionMarks();
void EraseAxisMarks();
void ZoomRestore();
void ShowCoordinates(int which);   // 0 x, 1 y, 2 z, 3 number
void ShowVertices(HDC dc);
void SquareMarkCommand();
void TriangleMarkCommand();
// Mouse messages of the main window.
void MouseLeftDown(WPARAM wParam, LPARAM lParam);
void MouseLeftUp(WPARAM wParam, LPARAM lParam);
void MouseMove(WPARAM wParam, LPARAM lParam);
void MouseRightDown(WPARAM wParam, LPARAM lParam);
void MouseRightUp(WPARAM wParam, LPARAM lParam);
// Frees the cached marker bitmap (window clean-up).
void DeleteMarkerBitmap();

// ---- undo --------------------------------------------------------------------------------
std::string MakeUndoFileName();
void SaveUndoSnapshot();
// Raises FatalError when the snapshot cannot be restored.
void RestoreUndoSnapshot();
void DeleteUndoFile();

// ---- face editing, groups, unify -------------------------------------------------------
// The face a selection identifies, or a negative number.
std::int16_t SelectFace();
void InsertFaceCommand();
void DeleteCommand();
void DeleteFaceCommand();
void InvisibleCommand();
// New group (F5) after the dispatcher grayed Undo: makes the group and shows it in the title.
void NewGroupCommand();
void Ungroup();
void SelectGroup(int command);
void ChangeGroupNumbers();
void UnifyPoints();

// ---- modelling dialogs -------------------------------------------------------------------
// Each runs its dialog and returns the dialog's result (0: cancelled / nothing done).
int RunNewBoxDialog();           // "NEWBOX"
int RunViewpointDialog();        // "ScrollProc"
int RunMoveDialog();             // "MoveBox"
int RunStretchDialog();          // "StretchBox"
int RunRotateDialog();           // "RotateBox"
int RunOrientationDialog();      // "ShowOrientation", on appState.CurrentFace
int RunStockParameterDialog(int command);   // "NBOX"; sets the parameter
int RunCreateVertexDialog();     // "CREATEVERTEX"
// The stock-object operation with the command number and the NBOX parameter. Returns whether
// the operation ran (false only while stock objects are not part of the program).
bool CreateStockObject(int command);
// Sets the NBOX parameter (Cube and Vertex use 0 without the dialog).
void SetStockParameter(int value);
void HoleInFaceCommand();

// ---- reports -----------------------------------------------------------------------------
void DrawStartScreen(HWND window, HDC dc);
void ShowAbout();
void TimeReport();
void ProblemSizeReport();
void ShowHelp();

// ---- outputs -------------------------------------------------------------------------------
// Writes the DXF file appState.ExportFileName.
void WriteDxfFile();
// Whether the DXF writer is part of the program (batch mode refuses --dxf until it is).
bool DxfExportAvailable();
