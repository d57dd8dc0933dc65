// The modelling dialogs and the stock objects. Each Run...Dialog starts its dialog with
// DialogBox(appState.Instance, "<template>", appState.MainWindow, <procedure>) once the dialog
// is part of the program; until then it returns 0, as a cancelled dialog does.
#include "shell/command_handlers.h"

#include "shell/app_state.h"
#include "view/viewpoint_dialog.h"

int RunNewBoxDialog() { return 0; }
int RunViewpointDialog() {
    return DialogBox(appState.Instance, ViewpointDialogName, appState.MainWindow, SCROLLPROC);
}
int RunOrientationDialog() { return 0; }
int RunStockParameterDialog(int) { return 0; }
int RunCreateVertexDialog() { return 0; }
bool CreateStockObject(int) { return false; }
void SetStockParameter(int) {}
void HoleInFaceCommand() {}
