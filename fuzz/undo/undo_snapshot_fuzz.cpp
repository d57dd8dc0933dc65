// Feeds arbitrary bytes to the undo restore, over a small model, and checks that the model it
// leaves is consistent: either the model from before (a damaged snapshot is refused whole) or a
// valid model, which then survives a snapshot of itself unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "shell/undo_snapshot.h"
#include "ui/display_modes.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "inconsistent model: %s\n", what);
        std::abort();
    }
}

void CheckModel() {
    Check(nVertexSlots >= 0 && nVertexSlots <= MaxVertexSlots, "nVertexSlots");
    Check(nVertexSlots == 0 || (tablesAllocated && nVertexSlots < vertexCapacity),
          "vertex capacity");
    Check(nFaces >= 0 && (nFaces == 0 || nFaces < faceCapacity), "face capacity");
    Check(nFaces == 0 || nVertexSlots > 0, "faces without vertices");
    int highestGroup = 0;
    for (int v = 1; v < nVertexSlots; ++v) {
        const int g = vertexTable.info[v].group;
        if (g == VertexNotInUse) continue;
        Check(g >= 0, "group word");
        if (g > highestGroup) highestGroup = g;
    }
    Check(nGroups >= highestGroup, "nGroups");
    if (nFaces > 0) Check(faceTable[nFaces - 1] >= 0, "invariant A");
    std::int32_t end = 0;
    for (int f = 0; f < nFaces; ++f) {
        const std::int32_t s = faceTable[f];
        if (s < 0) continue;
        Check(s < listCapacity, "face start");
        const int n = faceVertexList[s];
        Check(n >= 1 && s + n < listCapacity, "face count");
        for (int k = 1; k <= n; ++k) {
            const int e = faceVertexList[s + k];
            Check(VertexInUse(e < 0 ? -e : e), "face vertex in use");
        }
        if (s + n + 1 > end) end = s + n + 1;
    }
    Check(NextFreeListIndex() == end, "invariant B");
    std::vector<bool> seen(static_cast<std::size_t>(nVertexSlots > 0 ? nVertexSlots : 1), false);
    int live = 0;
    for (int i = 0; i < PointList.used; ++i) {
        const int e = PointList.entries[i];
        if (e < 0) continue;
        Check(VertexInUse(e), "selected vertex in use");
        Check(!seen[e], "vertex selected twice");
        seen[e] = true;
        ++live;
    }
    Check(live == PointList.selected, "selection count");
}

// A triangle with a segment, one selected vertex: what a failed restore must leave alone.
void MakeSmallModel() {
    ClearModel(0);
    AddVertex(0, 0, 0, 0, 0, 0);
    AddVertex(1, 0, 0, 0, 0, 0);
    AddVertex(0, 1, 0, 0, 0, 0);
    const std::int16_t records[] = {3, 1, 2, 3, 2, 1, -3};
    for (int i = 0; i < 7; ++i) faceVertexList[i] = records[i];
    faceTable[0] = 0;
    faceTable[1] = 4;
    nFaces = 2;
    AddToPointList(PointList, 2);
    // A restore leaves this value behind; starting from it makes snapshots comparable.
    displayState.LastAction = ActionModelChanged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MakeSmallModel();
    const std::vector<std::uint8_t> before = EncodeUndoSnapshot();
    const bool restored = RestoreUndoSnapshotData(data, size);
    CheckModel();
    const std::vector<std::uint8_t> after = EncodeUndoSnapshot();
    if (!restored) Check(after == before, "refused snapshot changed the model");

    // What was restored is a model: its own snapshot restores to the same snapshot.
    Check(RestoreUndoSnapshotData(after.data(), after.size()), "own snapshot refused");
    CheckModel();
    Check(EncodeUndoSnapshot() == after, "snapshot round trip");

    ClearModel(0);
    ClearPointList(PointList);
    ClearAxisMarks();
    return 0;
}
