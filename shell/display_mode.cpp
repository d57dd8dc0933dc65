/*
 * Every display-mode change goes through SetDisplayMode; the menu command and the line-picture
 * switch call it, then set their own drawn action, and only the menu command grays Undo and
 * repaints.
 */
#include "shell/display_mode.h"

#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

void SetDisplayMode(std::int16_t mode) {
    if (displayState.DisplayMode == ModeGridBox && mode != ModeGridBox) viewState.PrevRho = 0;
    displayState.DisplayMode = mode;
    CheckDisplayMode(DisplayModeOf(mode).command);
}

void DisplayModeCommand(int command) {
    const DisplayModeInfo* row = DisplayModeByCommand(command);
    // A command with no row in the mode table is ignored, leaving mode and action unchanged.
    if (row == nullptr) return;
    SetDisplayMode(row->mode);
    displayState.LastAction = row->drawnAction;
    EnableUndo(false);
    InvalidateMainWindow();
}

void SwitchToLinePicture() {
    if (displayState.DisplayMode == ModeWireFrame) return;
    SetDisplayMode(ModeHiddenLines);
    displayState.LastAction = ActionDrawnHiddenLines;
}
