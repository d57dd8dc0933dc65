/*
 * Runs the modelling dialogs on the main window from shellState, then repaints or updates the menu
 * according to their results. Most commands repaint only when the dialog returns nonzero.
 * ParameterRequest carries the stock parameters from the NBOX dialog into CreateStockObject, so
 * that dialog must run before creation.
 */
#include "shell/modelling_commands.h"

#include "model/model_store.h"
#include "modelling/grid_box_dialog.h"
#include "modelling/hole_in_face.h"
#include "modelling/move_copy_sweep.h"
#include "modelling/new_vertex.h"
#include "modelling/orientation_dialog.h"
#include "modelling/rotation.h"
#include "modelling/stock_objects.h"
#include "modelling/stretch_mirror.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "shell/refusals.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"
#include "view/viewpoint_dialog.h"

namespace {

// The dialogs that end with 1 after OK count every other result (Cancel, an unknown template)
// as cancelled.
int RunDialog(const char* name, DLGPROC procedure) {
    // A failed DialogBox (-1) also counts as cancelled, so callers only ever see 1 or 0.
    return DialogBox(shellState.Instance, name, shellState.MainWindow, procedure) == 1 ? 1 : 0;
}

}  // namespace

int RunNewBoxDialog() { return RunDialog(GridBoxDialogName, NEWDPR); }

int RunStockParameterDialog(int command) {
    ParameterRequest = static_cast<std::int16_t>(command);
    return RunDialog(ParameterDialogName, NBOXDPR);
}

void RunOrientationDialog(int face) {
    const OrientationResult result =
        RunOrientationDialogOn(shellState.Instance, shellState.MainWindow, face);
    // The repaint happens only when the face was reversed and the current display mode shows
    // orientation.
    if (result.reversed && ModeShowsOrientation(displayState.DisplayMode)) InvalidateMainWindow();
}

void ViewpointCommand() {
    // A negative rho means no view has been set up yet.
    if (viewpoint.rho < 0) {
        NoVertices();
        return;
    }
    if (DialogBox(shellState.Instance, ViewpointDialogName, shellState.MainWindow, SCROLLPROC) != 0)
        EnableUndo(false);
}

void CreateCommand(int command) {
    if (nVertexSlots < 2) gridBoxDialog.FromModel = true;
    // Cube and Vertex take no parameters, so ParameterRequest is cleared; the other stock objects
    // stop here when the parameter dialog is cancelled.
    if (command == CmdCube || command == CmdVertex) {
        ParameterRequest = 0;
    } else if (RunStockParameterDialog(command) == 0) {
        return;
    }
    if (command == CmdVertex && RunDialog(CreateVertexDialogName, CRVTXDPR) == 0) return;
    if (!CreateStockObject(command, ParameterRequest)) return;
    // When nVertexSlots is 2 after creation (only vertex 1), the grid box is shown so more
    // vertices can be placed; anything larger is drawn as a wire frame.
    SetDisplayMode(nVertexSlots == 2 ? ModeGridBox : ModeWireFrame);
    displayState.LastAction = ActionModelChanged;
    InvalidateMainWindow();
}

void MoveCopySweepCommand() {
    if (DialogBox(shellState.Instance, MoveDialogName, shellState.MainWindow, MVDPR) != 0)
        InvalidateMainWindow();
}

void StretchMirrorCommand() {
    if (DialogBox(shellState.Instance, StretchDialogName, shellState.MainWindow, STRETCHDPR) != 0)
        InvalidateMainWindow();
}

void RotateCommand() {
    if (DialogBox(shellState.Instance, RotateDialogName, shellState.MainWindow, ROTATEDPR) != 0)
        InvalidateMainWindow();
}

void HoleInFaceCommand() {
    if (InsertHole(shellState.MainWindow)) InvalidateMainWindow();
}
