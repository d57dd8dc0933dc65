// Create | Hole in face and the face orientation dialog of Insert face and Show orientation.
#include "model/fatal_error.h"
#include "modelling/hole_in_face.h"
#include "modelling/orientation_dialog.h"
#include "shell/app_state.h"
#include "shell/command_handlers.h"
#include "shell/main_window.h"

int RunOrientationDialog() {
    return RunOrientationDialogOn(appState.Instance, appState.MainWindow, appState.CurrentFace);
}

void HoleInFaceCommand() {
    if (InsertHole(appState.MainWindow)) InvalidateMainWindow();
}
