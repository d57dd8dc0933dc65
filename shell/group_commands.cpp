/*
 * Wrappers around the model's group and unify operations: each runs the model call with the main
 * window as owner, then shows the current group and group count in the title, or repaints.
 */
#include "shell/group_commands.h"

#include "model/groups.h"
#include "model/model_store.h"
#include "model/unify.h"
#include "modelling/stock_objects.h"
#include "shell/modelling_commands.h"
#include "shell/mouse.h"
#include "shell/shell_state.h"
#include "ui/command_ids.h"
#include "ui/window_chrome.h"

void NewGroupCommand() {
    NewGroup(shellState.MainWindow);
    SetStatusTitle(SelectedGroupTitle(CurrentGroup, nGroups));
}

void Ungroup() {
    RemoveAllGroups(shellState.MainWindow);
    RestoreTitle();
}

void SelectGroup(int command) {
    // With no groups the model call still runs so that it can report this, and the markers are
    // left alone.
    if (nGroups <= 0) {
        SelectNextGroup(shellState.MainWindow, false);   // shows "There are no groups"
        return;
    }
    DrawSelectionMarks();   // takes the present markers off
    SelectNextGroup(shellState.MainWindow, command == CmdAddGroup);
    DrawSelectionMarks();
    // Add group shows the same text as Select group, with the group just added.
    SetStatusTitle(SelectedGroupTitle(CurrentGroup, nGroups));
}

void ChangeGroupNumbers() {
    if (RunStockParameterDialog(ParameterGroupNumber) == 0) return;
    const int a = ParameterRequest;
    // A renumbering the model refuses leaves the title unchanged.
    if (!ChangeCurrentGroupNumber(shellState.MainWindow, a)) return;
    SetStatusTitle(RenumberedGroupTitle(CurrentGroup, nGroups));
}

void UnifyPoints() {
    HCURSOR previous = ShowHourglass();
    const UnifyResult result = UnifyCoincidingPoints(shellState.MainWindow, true);
    RestoreCursor(previous);
    // The window is repainted only when at least one pair of vertices was merged.
    if (result.unifications > 0) InvalidateMainWindow();
}
