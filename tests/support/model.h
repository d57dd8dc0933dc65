// Puts every program-wide piece of the model back into its start state, so tests do not see
// each other's models.
#pragma once

#include <initializer_list>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "model/test_limits.h"

// The model as the program starts, with no limits and no hooks into the modules above.
inline void ResetModelForTest() {
    ResetModel();
    ResetTestLimits();
    selectionHooks = SelectionHooks{};
}

// Adds vertices 1..count at (i, 2i, 3i).
inline void AddVertices(int count) {
    for (int i = 1; i <= count; ++i) AddVertex(i, 2.0 * i, 3.0 * i, 0, 0, 0);
}

// Appends a face with the given signed vertex numbers, as every face construction does.
inline void AppendFaceForTest(std::initializer_list<int> vertices) {
    const std::int32_t s = NextFreeListIndex();
    EnsureFaceCapacity(nullptr, nFaces + 1);
    EnsureListCapacity(nullptr, s + static_cast<std::int32_t>(vertices.size()) + 1);
    faceVertexList[s] = static_cast<std::int16_t>(vertices.size());
    int k = 1;
    for (int v : vertices) faceVertexList[s + k++] = static_cast<std::int16_t>(v);
    faceTable[nFaces] = s;
    ++nFaces;
}

inline void MarkNotInUse(std::initializer_list<int> vertices) {
    for (int v : vertices) vertexTable.info[v].group = VertexNotInUse;
}
