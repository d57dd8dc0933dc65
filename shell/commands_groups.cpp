// Edit | New group, Ungroup, Select group, Add group, Change group numbers and Unify coinciding
// points: the model does the work (model/groups.h, model/unify.h); here the title bar, the
// selection markers and the repaint.
#include "model/groups.h"
#include "model/model_store.h"
#include "model/unify.h"
#include "modelling/stock_objects.h"
#include "shell/app_state.h"
#include "shell/command_handlers.h"
#include "shell/main_window.h"
#include "shell/menus.h"

void NewGroupCommand() {
    NewGroup(appState.MainWindow);
    SetStatusTitle(SelectedGroupTitle(CurrentGroup, nGroups));
}

void Ungroup() {
    RemoveAllGroups(appState.MainWindow);
    RestoreTitle();
}

void SelectGroup(int command) {
    if (nGroups <= 0) {
        SelectNextGroup(appState.MainWindow, false);   // shows "There are no groups"
        return;
    }
    DrawSelectionMarks();   // takes the present markers off
    SelectNextGroup(appState.MainWindow, command == CmdAddGroup);
    DrawSelectionMarks();
    // Add group shows the same text as Select group, with the group just added.
    SetStatusTitle(SelectedGroupTitle(CurrentGroup, nGroups));
}

void ChangeGroupNumbers() {
    if (RunStockParameterDialog(ParameterGroupNumber) == 0) return;
    const int a = ParameterRequest;
    if (!ChangeCurrentGroupNumber(appState.MainWindow, a)) return;
    SetStatusTitle(RenumberedGroupTitle(CurrentGroup, nGroups));
}

void UnifyPoints() {
    HCURSOR previous = ShowHourglass();
    const UnifyResult result = UnifyCoincidingPoints(appState.MainWindow, true);
    RestoreCursor(previous);
    if (result.unifications > 0) InvalidateMainWindow();
}
