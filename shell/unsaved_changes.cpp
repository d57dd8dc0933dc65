/*
 * Tracks unsaved work by hashing the model's content into a fingerprint. MarkModelSaved stores the
 * current hash in shellState and clears the flag. NoteModelChanges recomputes the hash, and
 * ModelChanged runs it before answering, so the answer follows content rather than the history of
 * edits. The batch-mode flag is kept in the same shared state.
 */
#include "shell/unsaved_changes.h"

#include <algorithm>
#include <cstring>

#include "model/model_store.h"
#include "shell/shell_state.h"

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(T v) {
        // Hashes the value's raw bytes, so the type used at each call is part of the fingerprint:
        // an int8_t marker feeds one byte and an int16_t face size feeds two.
        Bytes(&v, sizeof v);
    }
};

}  // namespace

std::uint64_t ModelFingerprint() {
    Fnv f;
    f.Value(nGroups);
    // Trailing unused slots are not part of the model (the file does not keep them), and
    // empty tables are the same model as no tables.
    int top = tablesAllocated ? nVertexSlots : 1;
    // A vertex table shorter than the slot count is hashed as holding no vertices at all.
    if (top > static_cast<int>(vertexTable.info.size())) top = 1;
    while (top > 1 && !VertexInUse(top - 1)) --top;
    const int slots = top;
    f.Value(slots);
    if (!tablesAllocated) return f.h;
    for (int v = 1; v < slots; ++v) {
        if (!VertexInUse(v)) {
            // The per-slot markers keep slot positions in the hash, so the same vertices placed in
            // other slots give another fingerprint.
            f.Value(std::int8_t{0});
            continue;
        }
        f.Value(std::int8_t{1});
        f.Value(vertexTable.x[v]);
        f.Value(vertexTable.y[v]);
        f.Value(vertexTable.z[v]);
        f.Value(vertexTable.info[v].group);
    }
    const std::int32_t listSize = static_cast<std::int32_t>(faceVertexList.size());
    for (int face = 0; face < nFaces && face < static_cast<int>(faceTable.size()); ++face) {
        const std::int32_t start = faceTable[face];
        // A face whose start lies outside the list is skipped, and a vertex count running past the
        // list's end is cut at that end.
        if (start < 0 || start >= listSize) continue;
        const int n = faceVertexList[start];
        f.Value(std::int16_t(n));
        for (int i = 1; i <= n && start + i < listSize; ++i) f.Value(faceVertexList[start + i]);
    }
    return f.h;
}

bool ModelHasVertices() {
    if (!tablesAllocated) return false;
    const int slots = std::min<int>(nVertexSlots, static_cast<int>(vertexTable.info.size()));
    for (int v = 1; v < slots; ++v)
        if (VertexInUse(v)) return true;
    return false;
}

void MarkModelSaved() {
    shellState.savedFingerprint = ModelFingerprint();
    shellState.modelChanged = false;
}

void NoteModelChanges() {
    // The && short-circuits: with no vertex in use the hash is not computed, and the model counts
    // as unchanged whatever was saved.
    shellState.modelChanged =
        ModelHasVertices() && ModelFingerprint() != shellState.savedFingerprint;
}

bool ModelChanged() {
    NoteModelChanges();
    return shellState.modelChanged;
}

void SetBatchMode(bool batch) { shellState.batchMode = batch; }
bool BatchMode() { return shellState.batchMode; }
