/*
 * Moves, copies and sweeps the selected vertices, and runs the MoveBox dialog that chooses among
 * these operations. The dialog keeps the offset, the spin steps and the mode in moveDialog. The
 * spin bars add or subtract a grid step, and each edit notification rereads its offset. OK closes
 * the dialog and then calls RunMoveOperation. That function checks for room when copying, takes
 * the undo snapshot, runs the operation and recomputes the bounding box. Copy mode copies first
 * and then moves, because CopySelection leaves the point list naming the copies. New vertices are
 * appended at nVertexSlots, and new faces go after the last record at NextFreeListIndex.
 */
#include "modelling/move_copy_sweep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/change_hooks.h"
#include "model/face_editing.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/dialog_fields.h"
#include "modelling/face_records.h"
#include "modelling/reverse_face.h"
#include "modelling/vector3.h"
#include "platform/platform.h"
#include "view/viewing.h"

// Entries that are not positive, or that lie beyond nVertexSlots, are skipped. Setting
// ScreenCoordsStale makes the next drawing recompute the screen positions.
void MoveSelection(const float offset[3]) {
    for (PointList.cursor = 0; NextListEntry(PointList); ++PointList.cursor) {
        const int v = PointList.entries[PointList.cursor];
        if (v <= 0 || v >= nVertexSlots) continue;
        // Sums in float as stored; one beyond the float range stays at the largest float.
        vertexTable.x[v] = ToStoredFloat(vertexTable.x[v] + offset[0]);
        vertexTable.y[v] = ToStoredFloat(vertexTable.y[v] + offset[1]);
        vertexTable.z[v] = ToStoredFloat(vertexTable.z[v] + offset[2]);
    }
    viewState.ScreenCoordsStale = 1;
}

namespace {

using VertexPair = std::pair<std::int16_t, std::int16_t>;   // old number, new number
// The map's capacity grows by this many pairs at a time, explicitly, inside CopySelection's try
// block.
constexpr std::size_t VertexMapStep = 1024;

// The new number of old vertex v, 0 when v was not copied.
std::int16_t MapVertex(const std::vector<VertexPair>& map, int v) {
    // This is a binary search on the old number, so the map must already be sorted; CopySelection
    // sorts it before any lookup.
    auto at = std::lower_bound(map.begin(), map.end(), v,
                               [](const VertexPair& p, int key) { return p.first < key; });
    return (at != map.end() && at->first == v) ? at->second : std::int16_t{0};
}

}  // namespace

// A flag per vertex slot counts each selected vertex once, even when it occurs twice in the point
// list. A face counts only when none of its entries is deleted and every one of them is flagged.
// For example, four selected corners of one quad with rounds 3 give 12 vertices and 3 faces to
// check.
bool RoomForCopies(std::int64_t rounds) {
    std::int64_t vertices = 0, faces = 0;
    std::vector<char> selected(static_cast<std::size_t>(std::max<int>(nVertexSlots, 1)), 0);
    for (int i = 0; i < PointList.used && i < static_cast<int>(PointList.entries.size()); ++i) {
        const int v = PointList.entries[i];
        if (v <= 0 || v >= nVertexSlots || selected[v]) continue;
        selected[v] = 1;
        ++vertices;
    }
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t s = faceTable[f];
        const int n = faceVertexList[s];
        bool all = true;
        for (int i = 1; i <= n && all; ++i) {
            const int v = std::abs(faceVertexList[s + i]);
            all = v < nVertexSlots && selected[v];
        }
        if (all) ++faces;
    }
    return RoomForConstruction(rounds * vertices, rounds * faces);
}

// Works in two phases, vertices and then faces. The copy's number w is read as nVertexSlots before
// AddVertex appends the copy.
void CopySelection() {
    HWND owner = GetMainWindow();
    std::vector<VertexPair> map;
    try {
        map.reserve(VertexMapStep);
        for (PointList.cursor = 0; NextListEntry(PointList); ++PointList.cursor) {
            const int v = PointList.entries[PointList.cursor];
            if (v <= 0 || v >= nVertexSlots) continue;
            const std::int16_t w = nVertexSlots;
            AddVertex(vertexTable.x[v], vertexTable.y[v], vertexTable.z[v], VertexNotInUse,
                      VertexNotInUse, VertexNotInUse);
            // Capacity grows by a fixed step rather than by the vector's own growth, inside the
            // try block, so a failed allocation ends in RaiseOutOfMemory.
            if (map.size() == map.capacity()) map.reserve(map.size() + VertexMapStep);
            map.emplace_back(static_cast<std::int16_t>(v), w);
            // Replacing the entry is what makes the following MoveSelection in copy mode move the
            // copies rather than the originals.
            PointList.entries[PointList.cursor] = w;
        }
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    // Sorting is needed for MapVertex's binary search.
    std::sort(map.begin(), map.end());

    // Faces appended here are visited too; their vertices are all new, so none is copied. Only a
    // face that is copied takes room: RoomForCopies counted exactly these.
    std::vector<std::int16_t> copy;
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        const std::int32_t s = faceTable[f];
        const int n = faceVertexList[s];
        copy.assign(static_cast<std::size_t>(n), 0);
        bool complete = true;
        for (int i = 1; i <= n && complete; ++i) {
            const int e = faceVertexList[s + i];
            // The entry's sign is carried to the copy, so an invisible edge stays invisible.
            const std::int16_t w = MapVertex(map, std::abs(e));
            complete = w != 0;
            copy[i - 1] = static_cast<std::int16_t>(e < 0 ? -w : w);
        }
        if (!complete) continue;
        // Room is reserved for each face just before it is written. NextFreeListIndex is read
        // after the reservation.
        ReserveFaces(owner, static_cast<std::int64_t>(nFaces) + 1);
        ReserveListEntries(owner, n + 1);
        const std::int32_t at = NextFreeListIndex();
        faceVertexList[at] = static_cast<std::int16_t>(n);
        std::copy(copy.begin(), copy.end(), faceVertexList.begin() + at + 1);
        faceTable[nFaces] = at;
        ++nFaces;
    }
    viewState.ScreenCoordsStale = 1;
}

// Vertex i of the top gets the number base + i, because AddVertex appends at nVertexSlots. The top
// becomes face F0, the first face past the present ones.
void SweepFace(const float d[3]) {
    HWND owner = GetMainWindow();
    const int base = nVertexSlots - 1;
    const int F0 = nFaces;
    const int f = FindSelectedFace();
    if (f < 0 || f >= nFaces || FaceDeleted(f)) {
        MessageBox(owner, "Selected points do not identify a face", "Error", MB_OK);
        return;
    }
    const int n = faceVertexList[faceTable[f]];
    // The top and a wall along every visible edge: a hole's bridge (a hidden edge) gets none.
    int walls = 0;
    for (int i = 1; i <= n; ++i)
        if (faceVertexList[faceTable[f] + i] >= 0) ++walls;
    // Checks n new vertices and walls + 1 new faces. For example, a quad with no bridges needs 4
    // vertices and 5 faces.
    if (!RoomForConstruction(n, static_cast<std::int64_t>(walls) + 1)) return;
    std::vector<std::int16_t> b(static_cast<std::size_t>(n) + 1);
    const auto readBase = [&] {
        const std::int32_t s = faceTable[f];
        for (int i = 1; i <= n; ++i) b[i] = faceVertexList[s + i];
    };
    readBase();
    const auto point = [](int v) {
        return Vector3{vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]};
    };

    // The base must face away from the sweep, so that the top, its reversed copy, faces along.
    if (n >= 3) {
        const Vector3 v1 = point(std::abs(b[1])), v2 = point(std::abs(b[2])),
                      v3 = point(std::abs(b[3]));
        const Vector3 normal = Cross(v2 - v1, v3 - v1);
        // ReverseFace rewrites the record, so b is read again so that it matches the reversed
        // order.
        if (Dot(normal, Vector3{d[0], d[1], d[2]}) > 0) {
            ReverseFace(f);
            readBase();
        }
    }

    // One new vertex is made per entry, bridge repeats included; the surplus copies are set aside
    // below.
    for (int i = 1; i <= n; ++i) {
        const int v = std::abs(b[i]);
        AddVertex(ToStoredFloat(vertexTable.x[v] + d[0]), ToStoredFloat(vertexTable.y[v] + d[1]),
                  ToStoredFloat(vertexTable.z[v] + d[2]),
                  VertexNotInUse, VertexNotInUse, VertexNotInUse);
    }

    ReserveFaces(owner, static_cast<std::int64_t>(F0) + walls + 1);
    // The top needs n + 1 entries and each wall needs 5, with at most n walls, giving 6n + 1. For
    // example, n = 4 gives 5 + 20 = 25.
    ReserveListEntries(owner, 6 * static_cast<std::int64_t>(n) + 1);
    const std::int32_t top = NextFreeListIndex();

    std::vector<std::int16_t> t(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        t[i] = static_cast<std::int16_t>(b[i] < 0 ? -(base + i) : base + i);
    }
    // A bridge vertex occurs twice in a face: the top uses one copy for both, as the base does.
    for (int i = 1; i <= n; ++i) {
        // Only a bridge entry starts the search. For each pair of positions naming the same
        // vertex, the later position takes the earlier position's top vertex, and its own copy is
        // put in group VertexNotInUse. For example, if vertex 7 sits at positions 2 and 6, t[6]
        // reuses |t[2]|.
        if (b[i] >= 0) continue;
        for (int j = 1; j <= n; ++j) {
            if (j == i || std::abs(b[j]) != std::abs(b[i])) continue;
            const int lo = std::min(i, j), hi = std::max(i, j);
            const int kept = std::abs(t[lo]);
            t[hi] = static_cast<std::int16_t>(b[hi] < 0 ? -kept : kept);
            vertexTable.info[base + hi].group = VertexNotInUse;
        }
    }

    faceTable[F0] = top;
    faceVertexList[top] = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i) faceVertexList[top + i] = t[i];
    // The top is written in the base's order; it is turned round by the ReverseFace call at the
    // end.
    nFaces = static_cast<std::int16_t>(F0 + 1);

    // No wall along an invisible edge: that is a hole's bridge, inside the face.
    std::int32_t at = top + n + 1;
    // The sign of an entry marks the edge that ends at it, so the test skips the same bridge edges
    // that the walls count at the top left out. Each wall's four entries are made positive, so all
    // of its edges are visible.
    for (int i = 1; i <= n; ++i) {
        const int next = i == n ? 1 : i + 1;
        if (b[next] < 0) continue;
        faceTable[nFaces] = at;
        faceVertexList[at] = 4;
        faceVertexList[at + 1] = static_cast<std::int16_t>(std::abs(b[i]));
        faceVertexList[at + 2] = static_cast<std::int16_t>(std::abs(t[i]));
        faceVertexList[at + 3] = static_cast<std::int16_t>(std::abs(t[next]));
        faceVertexList[at + 4] = static_cast<std::int16_t>(std::abs(b[next]));
        at += 5;
        ++nFaces;
    }
    ReverseFace(F0);

    // The selection and the marks are cleared, as the header states.
    DeselectAll(nullptr);
    viewState.ScreenCoordsStale = 1;
}

// ---- the dialog ---------------------------------------------------------------------------

namespace {

// Holds the offset, the per-axis spin step taken from the grid box, and the radio choice.
struct MoveDialogState {
    float offset[3] = {0, 0, 0};
    float step[3] = {1, 1, 1};
    int mode = 0;   // 0 move, 1 copy, 2 sweep
};
MoveDialogState moveDialog;

// A grid step of 0 is set to 1 in gridBox itself, so that the spin bars move by a nonzero amount.
// Each opening starts again at offset 0 in move mode.
void InitMoveDialog(HWND dialog) {
    MoveDialogState& s = moveDialog;
    s = MoveDialogState{};
    float* steps[3] = {&gridBox.dx, &gridBox.dy, &gridBox.dz};
    for (int k = 0; k < 3; ++k) {
        if (*steps[k] == 0) *steps[k] = 1;
        s.step[k] = *steps[k];
    }
    for (int id = IdMoveDx; id <= IdMoveDz; ++id) SetDlgItemText(dialog, id, "0");
    for (float& o : s.offset) o = 0;
    CheckRadioButton(dialog, IdMoveMode, IdSweepMode, IdMoveMode);
    s.mode = 0;
}

// lParam is the scroll bar's handle, and its control id gives the axis. For example, with a step
// of 0.5, two line-ups from 0 show " 1.00" in that axis's edit.
void Spin(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id < IdSpinX || id > IdSpinZ) return;
    const int k = id - IdSpinX;
    float& offset = moveDialog.offset[k];
    switch (LOWORD(wParam)) {
        case SB_LINEUP: offset += moveDialog.step[k]; break;
        case SB_LINEDOWN: offset -= moveDialog.step[k]; break;
        default: break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(offset));
    SetDlgItemText(dialog, IdMoveDx + k, text);
}

// ModelAboutToChange comes after the room check and before any change is made. In copy mode, the
// copies are made first and then moved by the offset.
void RunMoveOperation() {
    // A copy that would not fit is refused before the undo snapshot is replaced.
    if (moveDialog.mode == 1 && !RoomForCopies()) return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ModelAboutToChange();
    switch (moveDialog.mode) {
        case 2: SweepFace(moveDialog.offset); break;
        case 1:
            CopySelection();
            MoveSelection(moveDialog.offset);
            break;
        default: MoveSelection(moveDialog.offset); break;
    }
    ComputeBoundingBox(true);
    viewState.ScreenCoordsStale = 1;
    SetCursor(previous);
}

// The isotropic mapping with a negative viewport height makes logical y point up. The code draws
// three axis lines with their x, y and z labels, and puts the previous pen back before ending the
// paint.
void PaintMoveDialog(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(dialog, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 2500, 2500);
    SetViewportExt(dc, w, -h / 4);
    SetViewportOrg(dc, w / 5, h / 3);
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveTo(dc, 0, 1650);
    LineTo(dc, 0, 0);
    LineTo(dc, -800, -500);
    MoveTo(dc, 0, 0);
    LineTo(dc, 1600, -350);
    TextOut(dc, -950, -400, "x");
    TextOut(dc, 1500, -320, "y");
    TextOut(dc, -200, 1650, "z");
    if (previousPen != nullptr) SelectObject(dc, previousPen);
    EndPaint(dialog, &paint);
}

}  // namespace

LRESULT MVDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitMoveDialog(dialog); return 1;
        case WM_SIZE: InvalidateRect(dialog, nullptr, true); return 1;
        case WM_PAINT: PaintMoveDialog(dialog); return 1;
        case WM_VSCROLL: Spin(dialog, wParam, lParam); return 1;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id >= IdMoveDx && id <= IdMoveDz) {
                // Every notification from an edit rereads its offset. When ScanFloat does not
                // accept the text, the earlier value may remain.
                ReadFloatField(dialog, id, moveDialog.offset[id - IdMoveDx]);
            } else if (id >= IdMoveMode && id <= IdSweepMode) {
                moveDialog.mode = id - IdMoveMode;
            } else if (id == IDCANCEL) {
                EndDialog(dialog, 0);
            } else if (id == IDOK) {
                // The dialog is ended before the operation runs; EndDialog only marks it to close
                // once this procedure returns.
                EndDialog(dialog, 1);
                RunMoveOperation();
            }
            return 1;
        }
        default: return 0;
    }
}
