// The menu rules and the title bar used as a status line. Every operation acts on the menu and
// title of the main window (appState.MainWindow); without a main window they only update the
// state (TitleIsDefault, nVertexSlots).
#pragma once

#include <string_view>

#include "platform/types.h"
#include "shell/command_ids.h"

// Puts the default title back when another text is shown.
void RestoreTitle();
// Writes a hint into the title bar (the title is then no longer the default one).
void SetStatusTitle(std::string_view text);

// Enables or grays Edit | Undo.
void EnableUndo(bool enable);
// Checks `command` (one of CmdHiddenFaces..CmdGridBox) and unchecks the other four.
void CheckDisplayMode(int command);
// Grays Undo and the six commands that need a model (Save, Save as, Import, Export HPGL,
// Export DXF, Print).
void DisableModelCommands();
void EnableModelCommands();
// Enables Select all, Deselect all, Move/Copy/Sweep and Stretch/Mirror.
void EnableSelectionCommands();
// Enables or grays one item (Hidden faces and Hidden lines while zoomed, Open re-enables).
void EnableCommand(int command, bool enable);
// Lowers nVertexSlots to the highest vertex number in use + 1 (at least 1); when no vertex is
// left, the model commands are grayed.
void TrimVertexSlots();

// Cursors: the hourglass while work takes time (returns the cursor to put back), and the class
// cursor that shows the mouse mode.
HCURSOR ShowHourglass();
void RestoreCursor(HCURSOR previous);
void SetArrowClassCursor();
