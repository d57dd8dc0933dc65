/*
 * Finds the faces a vertex selection identifies and flips edge visibility. faceTable gives each
 * face's start in faceVertexList, and there a count is followed by signed vertex entries. Each
 * operation first turns the point list into a lookup vector through SelectedVertexSet. It then
 * scans the live faces through FaceRecord.
 */
#include "model/face_editing.h"

#include <cstdlib>

#include "model/model_store.h"
#include "model/point_list.h"

namespace {

int Absolute(std::int16_t e) { return e < 0 ? -static_cast<int>(e) : e; }

// The record of a live face: its first entry and count; false for a deleted face or a record
// that does not fit the list.
bool FaceRecord(int f, std::int32_t* start, int* count) {
    // A negative start marks a deleted face; s + n is widened to 64 bits so a large count cannot
    // overflow the bounds check.
    const std::int32_t s = faceTable[f];
    if (s < 0 || s >= listCapacity) return false;
    const int n = faceVertexList[s];
    if (n < 0 || static_cast<std::int64_t>(s) + n >= listCapacity) return false;
    *start = s;
    *count = n;
    return true;
}

}  // namespace

std::vector<bool> SelectedVertexSet() {
    std::vector<bool> selected(static_cast<std::size_t>(nVertexSlots > 0 ? nVertexSlots : 1),
                               false);
    ListType& list = PointList;
    // Rewinds the point list's shared cursor, so each call walks the whole list from its start.
    list.cursor = 0;
    while (NextListEntry(list)) {
        const int v = list.entries[list.cursor];
        // Entries outside 1..nVertexSlots-1 are not marked.
        if (v >= 1 && v < nVertexSlots) selected[v] = true;
        ++list.cursor;
    }
    return selected;
}

bool FaceContainsVertex(std::int16_t v, const std::int16_t* entries, int n) {
    for (int i = 0; i < n; ++i)
        if (Absolute(entries[i]) == v) return true;
    return false;
}

std::int16_t FindSelectedFace() {
    const int k = PointList.selected;
    const std::vector<bool> selected = SelectedVertexSet();
    for (int f = 0; f < nFaces; ++f) {
        std::int32_t s;
        int n;
        if (!FaceRecord(f, &s, &n) || n < k) continue;
        bool all = true;
        // Only the first k entries are compared; with k = 0 the first live face matches.
        for (int i = 1; i <= k && all; ++i) {
            const int v = Absolute(faceVertexList[s + i]);
            all = v < nVertexSlots && selected[v];
        }
        if (all) return static_cast<std::int16_t>(f);
    }
    return nFaces;
}

int FindFaceWithAllSelected() {
    const int k = PointList.selected;
    const std::vector<bool> selected = SelectedVertexSet();
    // stamp[v] == f + 1 once face f has been seen to contain v: counts each vertex once, however
    // often a face names it (bridge vertices of holes occur twice).
    std::vector<int> stamp(selected.size(), 0);
    int found = -1;
    for (int f = 0; f < nFaces; ++f) {
        std::int32_t s;
        int n;
        if (!FaceRecord(f, &s, &n)) continue;
        int contained = 0;
        for (int i = 1; i <= n; ++i) {
            const int v = Absolute(faceVertexList[s + i]);
            // A face naming selected vertex 7 twice counts it once; f + 1 keeps the zero fill
            // distinct from face 0's stamp.
            if (v >= nVertexSlots || !selected[v] || stamp[v] == f + 1) continue;
            stamp[v] = f + 1;
            ++contained;
        }
        // Needs exactly k distinct selected vertices, e.g. with 3 selected a face holding only 2
        // of them is passed over.
        if (contained != k) continue;
        if (found >= 0) return -2;
        found = f;
    }
    return found;
}

void ToggleInvisibleEdges() {
    const std::vector<bool> selected = SelectedVertexSet();
    auto isSelected = [&](std::int16_t e) {
        const int v = Absolute(e);
        return v < nVertexSlots && selected[v];
    };
    for (int f = 0; f < nFaces; ++f) {
        std::int32_t s;
        int n;
        if (!FaceRecord(f, &s, &n)) continue;
        for (int i = 1; i <= n; ++i) {
            // The edge from entry i ends at entry j, wrapping from the last entry to the first.
            const int j = i == n ? 1 : i + 1;
            std::int16_t& ej = faceVertexList[s + j];
            // INT16_MIN is left alone because its negation does not fit in 16 bits.
            if (isSelected(faceVertexList[s + i]) && isSelected(ej) && ej != INT16_MIN)
                ej = static_cast<std::int16_t>(-ej);
        }
    }
}
