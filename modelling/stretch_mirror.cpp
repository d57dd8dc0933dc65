/*
 * Scales the listed vertices about the square-marked vertex along each axis, and runs the dialog
 * that gathers the three percentages. The dialog procedure keeps the three factors in file-level
 * state. The spin bars and edit fields update those factors. OK can first copy the selection, then
 * negates the factors of checked mirror axes and calls StretchSelection. StretchSelection moves
 * each listed vertex and reverses the wholly selected faces when the axes flip an odd number of
 * times. When the factors nearly vanish, it merges the vertices that now coincide with the last
 * moved one and trims the faces this empties.
 */
#include "modelling/stretch_mirror.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "model/axis_marks.h"
#include "model/change_hooks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/dialog_fields.h"
#include "modelling/move_copy_sweep.h"
#include "modelling/reverse_face.h"
#include "modelling/vector3.h"
#include "platform/platform.h"
#include "ui/display_modes.h"
#include "view/viewing.h"

namespace {

// Builds one flag per vertex slot, indexed by vertex number, from the first `used` list entries,
// capped by the vector size. Entries at 0 or beyond the last slot are skipped, so slot 0 is never
// flagged.
std::vector<bool> SelectedTable() {
    std::vector<bool> selected(static_cast<std::size_t>(std::max<int>(nVertexSlots, 0)), false);
    for (int i = 0; i < PointList.used && i < static_cast<int>(PointList.entries.size()); ++i) {
        const int v = PointList.entries[i];
        if (v > 0 && v < nVertexSlots) selected[v] = true;
    }
    return selected;
}

void ReverseSelectedFaces() {
    const std::vector<bool> selected = SelectedTable();
    // A face is reversed only when every entry's vertex is selected; the entry's sign is ignored
    // through abs. For example, triangle 2,5,7 with only 2 and 5 selected keeps its order.
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t s = faceTable[f];
        const int n = faceVertexList[s];
        // Faces with fewer than three entries have no orientation to turn, so they are skipped.
        if (n < 3) continue;
        bool all = true;
        for (int i = 1; i <= n && all; ++i) {
            const int v = std::abs(faceVertexList[s + i]);
            all = v < nVertexSlots && selected[v];
        }
        if (all) ReverseFace(f);
    }
}

// Rewrites every face entry of q as p and closes up the entries that now repeat their
// predecessor. Runs of equal entries shrink to one entry; a face left with one entry goes.
void MergeVertexInto(int q, int p) {
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t s = faceTable[f];
        int n = faceVertexList[s];
        bool touched = false;
        for (int i = 1; i <= n; ++i) {
            const int e = faceVertexList[s + i];
            if (std::abs(e) != q) continue;
            // The entry's sign is kept, so a negative entry for q becomes -p.
            faceVertexList[s + i] = static_cast<std::int16_t>(e < 0 ? -p : p);
            touched = true;
        }
        if (!touched) continue;
        // Compares each entry with the one before it by absolute value. After a removal, i stays
        // put, so a run of three equal entries also shrinks to one. For example, [a,q,p,b] with
        // q→p becomes [a,p,p,b], then [a,p,b] with a count of 3.
        int i = 2;
        while (i <= n) {
            if (std::abs(faceVertexList[s + i]) != std::abs(faceVertexList[s + i - 1])) {
                ++i;
                continue;
            }
            for (int j = i; j < n; ++j) faceVertexList[s + j] = faceVertexList[s + j + 1];
            --n;
            // The count at the face's start is rewritten at each removal, so later loops and
            // readers see the shortened face.
            faceVertexList[s] = static_cast<std::int16_t>(n);
            if (n == 1) {
                faceTable[f] = -1;
                break;
            }
        }
    }
}

}  // namespace

void StretchSelection(const float percent[3]) {
    HWND owner = GetMainWindow();
    if (PointList.selected == 0) {
        ShowNoPointsSelected(owner);
        return;
    }
    // Percent becomes a factor: 150 gives 1.5, and -100 gives -1, a mirror on that axis.
    const float fx = percent[0] / 100, fy = percent[1] / 100, fz = percent[2] / 100;
    const int fixed = axisMarks.SquareMark;
    // The fixed point must be a vertex in use; otherwise nothing moves.
    if (!VertexInUse(fixed)) {
        MessageBox(owner, "No fixed point selected", "Use Transform | SqMark", MB_OK);
        return;
    }
    // The marks are erased from the window through the hook, if one is set, and then cleared,
    // before any vertex moves.
    if (selectionHooks.eraseAxisMarks) selectionHooks.eraseAxisMarks(owner);
    ClearAxisMarks();

    // Each coordinate becomes p + f·(old − p), computed in long double. For example, p=2, old=5,
    // f=1.5 gives 6.5. ToStoredFloat then rounds and clamps the result.
    const long double px = vertexTable.x[fixed], py = vertexTable.y[fixed],
                      pz = vertexTable.z[fixed];
    int last = 0;
    // The walk goes through the list's own cursor. `last` ends as the last valid vertex moved, and
    // it is the merge target below.
    for (PointList.cursor = 0; NextListEntry(PointList); ++PointList.cursor) {
        const int v = PointList.entries[PointList.cursor];
        if (v <= 0 || v >= nVertexSlots) continue;
        vertexTable.x[v] = ToStoredFloat(px + fx * (vertexTable.x[v] - px));
        vertexTable.y[v] = ToStoredFloat(py + fy * (vertexTable.y[v] - py));
        vertexTable.z[v] = ToStoredFloat(pz + fz * (vertexTable.z[v] - pz));
        last = v;
    }

    // The product is negative for one or three negative factors, e.g. -1·1·1. Two mirrored axes
    // cancel, so faces keep their order. A zero factor makes the product zero, so no reversal
    // happens.
    if (static_cast<double>(fx) * fy * fz < 0) ReverseSelectedFaces();

    // The collapse runs only when |fx|+|fy|+|fz| < 0.001, e.g. all three percentages spun down to
    // 0, and only when the last moved vertex is in use.
    if (std::fabs(static_cast<double>(fx)) + std::fabs(static_cast<double>(fy)) +
            std::fabs(static_cast<double>(fz)) < 0.001 &&
        VertexInUse(last)) {
        const double qx = vertexTable.x[last], qy = vertexTable.y[last], qz = vertexTable.z[last];
        // Every vertex in use is checked, not only the selected ones. A vertex within a summed
        // axis distance of 0.0001 is freed, and its face entries are moved to `last`.
        // TrimDeletedFaces then drops the faces marked -1.
        for (int q = 1; q < nVertexSlots; ++q) {
            if (q == last || !VertexInUse(q)) continue;
            const double distance = std::fabs(vertexTable.x[q] - qx) +
                                    std::fabs(vertexTable.y[q] - qy) +
                                    std::fabs(vertexTable.z[q] - qz);
            if (distance >= 0.0001) continue;
            vertexTable.info[q].group = VertexNotInUse;
            MergeVertexInto(q, last);
        }
        TrimDeletedFaces();
    }
    // Marks the screen coordinates for recomputing after the vertices moved.
    viewState.ScreenCoordsStale = 1;
}

// ---- the dialog ---------------------------------------------------------------------------

namespace {

// Holds the per-axis percentages shared by the handlers. Each WM_INITDIALOG resets them to 100.
float stretchFactor[3] = {100, 100, 100};

void ShowFactor(HWND dialog, int k) {
    char text[64];
    // For example, 100 is shown as "100.0%".
    std::snprintf(text, sizeof text, "%5.1f%%", static_cast<double>(stretchFactor[k]));
    SetDlgItemText(dialog, IdStretchX + k, text);
}

void InitStretchDialog(HWND dialog) {
    for (int k = 0; k < 3; ++k) {
        stretchFactor[k] = 100;
        ShowFactor(dialog, k);
    }
}

void SpinFactor(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // The sending scroll bar's id selects the axis: IdSpinX is axis 0, IdSpinX+1 is axis 1, and so
    // on. Other ids are ignored.
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id < IdSpinX || id > IdSpinZ) return;
    const int k = id - IdSpinX;
    switch (LOWORD(wParam)) {
        case SB_LINEUP: stretchFactor[k] += 1; break;
        case SB_LINEDOWN:
            stretchFactor[k] -= 1;
            // Line-down stops at 0, so spinning never yields a negative factor; mirroring comes
            // only from the check boxes.
            if (stretchFactor[k] < 0) stretchFactor[k] = 0;
            break;
        default: break;
    }
    ShowFactor(dialog, k);
}

void StretchOk(HWND dialog) {
    // A copy that would not fit is refused with its message before anything, the undo snapshot
    // included, changes.
    const bool copy = IsDlgButtonChecked(dialog, IdLeaveOriginal) == BST_CHECKED;
    if (copy && !RoomForCopies()) {
        EndDialog(dialog, 0);
        return;
    }
    // The snapshot is taken before the copy, so one undo covers both the copy and the stretch.
    ModelAboutToChange();
    if (copy) CopySelection();
    // The factors are never negative here, so a checked mirror box turns, for example, 100 into
    // -100 for its axis.
    for (int k = 0; k < 3; ++k) {
        if (IsDlgButtonChecked(dialog, IdMirrorX + k) == BST_CHECKED) {
            stretchFactor[k] = -stretchFactor[k];
        }
    }
    StretchSelection(stretchFactor);
    EndDialog(dialog, 1);
    // The bounding box is recomputed except in grid-box display mode.
    if (displayState.DisplayMode != ModeGridBox) ComputeBoundingBox(true);
    viewState.ScreenCoordsStale = 1;
}

}  // namespace

// Returns 1 for the messages it handles. Returning 0 leaves the rest, such as WM_CLOSE, to the
// default handling in CallDialogProc.
LRESULT STRETCHDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitStretchDialog(dialog); return 1;
        case WM_VSCROLL: SpinFactor(dialog, wParam, lParam); return 1;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id >= IdStretchX && id <= IdStretchZ) {
                float& factor = stretchFactor[id - IdStretchX];
                ReadFloatField(dialog, id, factor);
                // A typed negative value is clamped to 0, like the spin bars, so the sign stays
                // with the mirror boxes.
                if (factor < 0) factor = 0;
            } else if (id == IDCANCEL) {
                EndDialog(dialog, 0);
            } else if (id == IDOK) {
                StretchOk(dialog);
            }
            return 1;
        }
        default: return 0;
    }
}
