/*
 * Runs Edit | Select all and Deselect all, each under an hourglass, and afterwards restores the
 * title and disables Undo.
 */
#include "shell/selection_commands.h"

#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "shell/mouse.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

void SelectAllCommand() {
    HCURSOR previous = ShowHourglass();
    HWND main = GetMainWindow();
    DeselectAll(main);
    for (int v = 1; v < nVertexSlots; ++v) {
        if (vertexTable.info[v].group == VertexNotInUse) continue;
        // Vertices are added under their negated numbers. A return of 0 ends the loop and leaves
        // the later vertices unselected.
        if (AddToPointList(PointList, static_cast<std::int16_t>(-v)) == 0) break;
    }
    // The markers are drawn once, after all the vertices have been added.
    if (main != nullptr) DrawSelectionMarkers(main);
    RestoreCursor(previous);
    // The last action becomes picking only when something was selected.
    if (PointList.selected > 0) displayState.LastAction = ActionPicking;
    RestoreTitle();
    EnableUndo(false);
}

void DeselectAllCommand() {
    HCURSOR previous = ShowHourglass();
    DeselectAll(GetMainWindow());
    RestoreCursor(previous);
    RestoreTitle();
    EnableUndo(false);
}
