// The main window's chrome: the title bar used as a status line, the menu's enabled and
// checked items, and the cursor. Every operation acts on the program's main window
// (GetMainWindow); without one it only keeps the state (TitleIsDefault).
#pragma once

#include <string_view>

#include "platform/types.h"
#include "ui/command_ids.h"

// The title the main window shows when nothing else is to be said.
inline constexpr const char* DefaultTitle = "Tesmo - 3D polyhedral modeller";

struct ChromeState {
    bool TitleIsDefault = true;
};

extern ChromeState chromeState;

// Puts the state back to how the program starts.
void ResetChromeState();

// Puts the default title back when another text is shown.
void RestoreTitle();
// Writes the default title whatever is shown (a picture that ends with it).
void ShowDefaultTitle();
// Writes a hint into the title bar (the title is then no longer the default one).
void SetStatusTitle(std::string_view text);

// Enables or grays Edit | Undo.
void EnableUndo(bool enable);
// Checks `command` (one of CmdHiddenFaces..CmdGridBox) and unchecks the other four.
void CheckDisplayMode(int command);
// Grays Undo and the commands that need a model (Save, Save as, Import, Print and the six
// exports: HPGL, DXF, SVG, PDF, STL, OBJ).
void DisableModelCommands();
void EnableModelCommands();
// Enables Select all, Deselect all, Move/Copy/Sweep and Stretch/Mirror.
void EnableSelectionCommands();
// Enables or grays one item (Hidden faces and Hidden lines while zoomed, Open re-enables).
void EnableCommand(int command, bool enable);

// Invalidates the whole client area of the main window with erasing: the repaint request of
// every command (commands never draw the picture themselves).
void InvalidateMainWindow();

// Cursors: the hourglass while work takes time (returns the cursor to put back), and the class
// cursor that shows the mouse mode.
HCURSOR ShowHourglass();
void RestoreCursor(HCURSOR previous);
void SetArrowClassCursor();
