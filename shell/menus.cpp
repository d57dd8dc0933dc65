/*
 * Keeps the main window's menu items and title bar in step with the program state read from
 * appState and the model store. Each helper fetches the menu anew through MainMenu, so without a
 * main window the menu calls do nothing while TitleIsDefault and nVertexSlots are still updated.
 * TitleIsDefault lets RestoreTitle skip the window call when the default title is already shown.
 */
#include "shell/menus.h"

#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/app_state.h"

namespace {

// Null when there is no main window; SetItemEnabled and CheckDisplayMode then do nothing.
HMENU MainMenu() {
    return appState.MainWindow != nullptr ? GetMenu(appState.MainWindow) : nullptr;
}

void SetItemEnabled(HMENU menu, int command, bool enable) {
    if (menu == nullptr) return;
    EnableMenuItem(menu, static_cast<UINT>(command),
                   MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

// The commands that need a model to work on.
constexpr int ModelCommands[] = {CmdSave, CmdImport, CmdSaveAs, CmdExportHpgl, CmdPrint,
                                 CmdExportDxf};

}  // namespace

void RestoreTitle() {
    if (appState.TitleIsDefault) return;
    if (appState.MainWindow != nullptr) SetWindowText(appState.MainWindow, DefaultTitle);
    appState.TitleIsDefault = true;
}

void SetStatusTitle(std::string_view text) {
    if (appState.MainWindow != nullptr) SetWindowText(appState.MainWindow, text);
    appState.TitleIsDefault = false;
}

void EnableUndo(bool enable) { SetItemEnabled(MainMenu(), CmdUndo, enable); }

void CheckDisplayMode(int command) {
    HMENU menu = MainMenu();
    if (menu == nullptr) return;
    // Walks the range from CmdHiddenFaces to CmdGridBox, so the display mode commands must keep
    // consecutive ids.
    for (int item = CmdHiddenFaces; item <= CmdGridBox; ++item)
        CheckMenuItem(menu, static_cast<UINT>(item),
                      MF_BYCOMMAND | (item == command ? MF_CHECKED : MF_UNCHECKED));
}

void DisableModelCommands() {
    EnableUndo(false);
    HMENU menu = MainMenu();
    for (int command : ModelCommands) SetItemEnabled(menu, command, false);
}

void EnableModelCommands() {
    HMENU menu = MainMenu();
    for (int command : ModelCommands) SetItemEnabled(menu, command, true);
}

void EnableSelectionCommands() {
    HMENU menu = MainMenu();
    for (int command : {CmdSelectAll, CmdDeselectAll, CmdMoveCopySweep, CmdStretchMirror})
        SetItemEnabled(menu, command, true);
}

void EnableCommand(int command, bool enable) { SetItemEnabled(MainMenu(), command, enable); }

void TrimVertexSlots() {
    int highest = 0;
    // Scans down from the top slot and stops at the first vertex in use; slot 0 is never tested.
    // Example: 10 slots with vertex 6 the highest in use gives 7 slots, and no vertex in use gives
    // 1 slot and grays the model commands.
    for (int v = nVertexSlots - 1; v >= 1; --v) {
        if (VertexInUse(v)) {
            highest = v;
            break;
        }
    }
    // Only ever lowered: with no tables (0 slots) there is nothing to trim.
    if (nVertexSlots > highest + 1) nVertexSlots = static_cast<std::int16_t>(highest + 1);
    if (nVertexSlots < 2) DisableModelCommands();
}

HCURSOR ShowHourglass() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void RestoreCursor(HCURSOR previous) { SetCursor(previous); }

void SetArrowClassCursor() {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // The class cursor keeps the arrow on later mouse moves, while SetCursor shows it at once.
    if (appState.MainWindow != nullptr) SetClassWord(appState.MainWindow, GCW_HCURSOR, arrow);
    SetCursor(arrow);
}
