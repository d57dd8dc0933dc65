// The modelling dialogs and the stock objects. Each Run...Dialog starts its dialog with
// DialogBox(appState.Instance, "<template>", appState.MainWindow, <procedure>) once the dialog
// is part of the program; until then it returns 0, as a cancelled dialog does.
#include "shell/command_handlers.h"

#include "modelling/grid_box_dialog.h"
#include "modelling/new_vertex.h"
#include "modelling/stock_objects.h"
#include "shell/app_state.h"
#include "view/viewpoint_dialog.h"

int RunNewBoxDialog() {
    const int result =
        DialogBox(appState.Instance, GridBoxDialogName, appState.MainWindow, NEWDPR);
    return result == 1 ? 1 : 0;
}
int RunViewpointDialog() {
    return DialogBox(appState.Instance, ViewpointDialogName, appState.MainWindow, SCROLLPROC);
}
int RunStockParameterDialog(int command) {
    ParameterRequest = static_cast<std::int16_t>(command);
    const int result =
        DialogBox(appState.Instance, ParameterDialogName, appState.MainWindow, NBOXDPR);
    // An unknown template (-1) counts as cancelled.
    return result == 1 ? 1 : 0;
}
int RunCreateVertexDialog() {
    const int result =
        DialogBox(appState.Instance, CreateVertexDialogName, appState.MainWindow, CRVTXDPR);
    return result == 1 ? 1 : 0;
}
bool CreateStockObject(int command) { return CreateStockObject(command, ParameterRequest); }
void SetStockParameter(int value) { ParameterRequest = static_cast<std::int16_t>(value); }
