// The Transform menu's dialogs: Move/Copy/Sweep, Stretch/Mirror and Rotate/RevSurf. The
// dispatcher has checked the selection (and, for Rotate, the axis marks) before.
#include "shell/command_handlers.h"

#include "modelling/move_copy_sweep.h"
#include "modelling/rotation.h"
#include "modelling/stretch_mirror.h"
#include "platform/platform.h"
#include "shell/app_state.h"

int RunMoveDialog() {
    return DialogBox(appState.Instance, MoveDialogName, appState.MainWindow, MVDPR);
}
int RunStretchDialog() {
    return DialogBox(appState.Instance, StretchDialogName, appState.MainWindow, STRETCHDPR);
}
int RunRotateDialog() {
    return DialogBox(appState.Instance, RotateDialogName, appState.MainWindow, ROTATEDPR);
}
