/*
 * Drives the main window's title, menu items and cursor through thin wrappers over the window API.
 * Each wrapper fetches the main window first and skips the call when there is none. The only state
 * kept is chromeState.TitleIsDefault. ShowDefaultTitle and SetStatusTitle set it on every call,
 * even without a window, so RestoreTitle can skip rewriting a title that is already the default.
 */
#include "ui/window_chrome.h"

#include "platform/platform.h"

ChromeState chromeState;

namespace {

// The menu bar of the main window, or nullptr without a window; SetItemEnabled and
// CheckDisplayMode both stop on nullptr.
HMENU MainMenu() {
    HWND window = GetMainWindow();
    return window != nullptr ? GetMenu(window) : nullptr;
}

void SetItemEnabled(HMENU menu, int command, bool enable) {
    if (menu == nullptr) return;
    // Disabling passes both MF_DISABLED and MF_GRAYED, so the item is greyed as well as
    // unselectable.
    EnableMenuItem(menu, static_cast<UINT>(command),
                   MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

// The commands that need a model to work on.
constexpr int ModelCommands[] = {CmdSave,      CmdImport,    CmdSaveAs,    CmdExportHpgl,
                                 CmdPrint,     CmdExportDxf, CmdExportSvg, CmdExportPdf,
                                 CmdExportStl, CmdExportObj};

}  // namespace

void ResetChromeState() { chromeState = ChromeState{}; }

void RestoreTitle() {
    // Any text written by SetStatusTitle clears the flag, so this only rewrites the title after
    // such a text.
    if (chromeState.TitleIsDefault) return;
    ShowDefaultTitle();
}

void ShowDefaultTitle() {
    if (HWND window = GetMainWindow()) SetWindowText(window, DefaultTitle);
    chromeState.TitleIsDefault = true;
}

void SetStatusTitle(std::string_view text) {
    if (HWND window = GetMainWindow()) SetWindowText(window, text);
    chromeState.TitleIsDefault = false;
}

void EnableUndo(bool enable) { SetItemEnabled(MainMenu(), CmdUndo, enable); }

void CheckDisplayMode(int command) {
    HMENU menu = MainMenu();
    if (menu == nullptr) return;
    // Relies on the display-mode command numbers running consecutively from CmdHiddenFaces to
    // CmdGridBox; a command outside that range leaves every mode unchecked.
    for (int item = CmdHiddenFaces; item <= CmdGridBox; ++item)
        CheckMenuItem(menu, static_cast<UINT>(item),
                      MF_BYCOMMAND | (item == command ? MF_CHECKED : MF_UNCHECKED));
}

void DisableModelCommands() {
    // Undo is greyed here, but EnableModelCommands does not enable it again; that takes a separate
    // EnableUndo(true).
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

void InvalidateMainWindow() {
    if (HWND window = GetMainWindow()) InvalidateRect(window, nullptr, true);
}

HCURSOR ShowHourglass() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void RestoreCursor(HCURSOR previous) { SetCursor(previous); }

void SetArrowClassCursor() {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // The class cursor is what the window shows on later mouse moves; SetCursor changes the cursor
    // at once.
    if (HWND window = GetMainWindow()) SetClassWord(window, GCW_HCURSOR, arrow);
    SetCursor(arrow);
}
