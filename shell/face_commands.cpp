/*
 * Edit-menu face commands over the shared model tables: faceTable gives each face's start in
 * faceVertexList, where the entry at that start is the vertex count and the entries after it are
 * vertex numbers, some negated. SelectFace turns the point selection into one face and makes that
 * face's vertices the selection. The editing commands save an undo snapshot before changing the
 * tables. They delete a face by setting its faceTable entry to -1 for TrimDeletedFaces to remove,
 * and invalidate the window instead of drawing.
 */
#include "shell/face_commands.h"

#include <cstdlib>
#include <vector>

#include "model/face_editing.h"
#include "model/groups.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/face_records.h"
#include "platform/platform.h"
#include "shell/modelling_commands.h"
#include "shell/mouse.h"
#include "shell/shell_state.h"
#include "shell/undo_snapshot.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/grid_box_display.h"
#include "view/viewing.h"

namespace {

void SelectionIsNoFace() {
    MessageBox(shellState.MainWindow, "Selected points do not identify a face", "Error", MB_OK);
}

}  // namespace

std::int16_t SelectFace() {
    HWND window = shellState.MainWindow;
    if (PointList.selected <= 0) {
        ShowNoPointsSelected(window);
        return -1;
    }
    // A result of -1 means no face holds every selected point and -2 that several do; in both
    // cases the selection is left as it was.
    const int face = FindFaceWithAllSelected();
    if (face == -1) {
        MessageBox(window, "No face has all selected points among its vertices",
                   "Too many points selected", MB_OK);
        return -1;
    }
    if (face == -2) {
        MessageBox(window, "Face not uniquely determined", "Too few points selected", MB_OK);
        return -2;
    }
    DeselectAll(window);
    const std::int32_t s = faceTable[face];
    const int n = faceVertexList[s];
    for (int i = 1; i <= n; ++i) {
        // The sign of an entry is dropped for the selection: an entry of -7 selects vertex 7.
        const int e = faceVertexList[s + i];
        AddToPointList(PointList, static_cast<std::int16_t>(e < 0 ? -e : e));
    }
    DrawSelectionMarks();
    return static_cast<std::int16_t>(face);
}

void InsertFaceCommand() {
    HWND window = shellState.MainWindow;
    const int count = PointList.selected;
    if (count < 2) {
        MessageBox(window, "At least two points must be selected", "Error", MB_OK);
        return;
    }
    // The face count is a 16-bit number: a full table is refused before anything changes.
    if (!RoomForConstruction(0, 1)) return;
    SaveUndoSnapshot();
    displayState.LastAction = ActionFaceInserted;
    EnsureFaceCapacity(window, nFaces);
    // The record starts at the first free list index; room is ensured for the count slot plus
    // count vertices, which are indices s to s+count.
    const std::int32_t s = NextFreeListIndex();
    faceTable[nFaces] = s;
    EnsureListCapacity(window, count + s + 1);

    int written = 0;
    ListType& list = PointList;
    list.cursor = 0;
    // Entries are copied in selection order, and the loop stops at count, so written never exceeds
    // the space reserved above.
    while (NextListEntry(list) && written < count) {
        faceVertexList[s + 1 + written] = list.entries[list.cursor];
        ++written;
        ++list.cursor;
    }
    faceVertexList[s] = static_cast<std::int16_t>(written);
    // nFaces is raised only after the planarity check passes, so a face that fails it is not
    // counted.
    if (!CheckFacePlanar(window, nFaces)) return;

    const std::int16_t face = nFaces;
    ++nFaces;
    if (window != nullptr) {
        HDC dc = GetDC(window);
        if (dc != nullptr) {
            SetScreenMapping(window, dc);
            DrawFaceOutline(dc, face);
            ReleaseDC(window, dc);
        }
    }
    // Two vertices form a segment, which goes without the orientation dialog.
    if (written > 2) RunOrientationDialog(face);
    CheckDisplayMode(CmdGridBox);
}

void DeleteCommand() {
    if (PointList.selected <= 0) return;
    SaveUndoSnapshot();
    HCURSOR previous = ShowHourglass();

    // Flags are indexed by vertex number and sized at least one, so an empty model still gets a
    // vector; numbers at or past nVertexSlots are never flagged.
    std::vector<bool> deleted(static_cast<std::size_t>(nVertexSlots > 0 ? nVertexSlots : 1),
                              false);
    for (;;) {
        const std::int16_t v = PointNrFromList(PointList);
        if (v < 1) break;
        if (VertexInUse(v)) vertexTable.info[v].group = VertexNotInUse;
        if (v < nVertexSlots) deleted[v] = true;
    }
    // Every face that uses a deleted vertex goes; the other vertices stay, even without faces.
    for (int f = 0; f < nFaces; ++f) {
        const std::int32_t s = faceTable[f];
        if (s < 0) continue;
        const int n = faceVertexList[s];
        for (int i = 1; i <= n; ++i) {
            const int e = faceVertexList[s + i];
            const int v = e < 0 ? -e : e;
            if (v < nVertexSlots && deleted[v]) {
                faceTable[f] = -1;
                break;
            }
        }
    }
    TrimDeletedFaces();

    CompactGroupNumbers();
    EraseAxisMarks();
    RestoreTitle();
    displayState.LastAction = ActionDrawnGridBox;
    TrimVertexSlots();
    if (nVertexSlots < 2) DisableModelCommands();
    CompactVertexNumbers();
    displayState.LastAction = ActionModelChanged;
    InvalidateMainWindow();
    RestoreCursor(previous);
}

void DeleteFaceCommand() {
    SaveUndoSnapshot();
    const std::int16_t face = FindSelectedFace();
    // An empty selection, or a face number at or past nFaces from FindSelectedFace, counts as no
    // face.
    if (PointList.selected <= 0 || face >= nFaces) {
        SelectionIsNoFace();
        return;
    }
    faceTable[face] = -1;
    TrimDeletedFaces();
    InvalidateMainWindow();
}

void InvisibleCommand() {
    SaveUndoSnapshot();
    ToggleInvisibleEdges();
    InvalidateMainWindow();
}

void SelectFaceCommand() {
    SelectFace();
    EnableUndo(false);
}

void ShowOrientationCommand() {
    const std::int16_t face = SelectFace();
    if (face >= 0) RunOrientationDialog(face);
}
