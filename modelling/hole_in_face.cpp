#include "modelling/hole_in_face.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "hiddenline/screen_grid.h"
#include "model/axis_marks.h"
#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/reverse_face.h"
#include "platform/platform.h"

namespace {

int Magnitude(int e) { return e < 0 ? -e : e; }

// The first position (1-based) of vertex v in face f, 0 when it does not occur.
int PositionInFace(int f, int v) {
    const std::int32_t s = faceTable[f];
    const int n = faceVertexList[s];
    for (int i = 1; i <= n; ++i)
        if (Magnitude(faceVertexList[s + i]) == v) return i;
    return 0;
}

// How the first three vertices of a record turn on the screen; a record of fewer than three
// entries has no turn.
int RecordTurn(const std::int16_t* record) {
    if (record[0] < 3) return 0;
    return ScreenTurn(static_cast<std::int16_t>(Magnitude(record[1])),
                      static_cast<std::int16_t>(Magnitude(record[2])),
                      static_cast<std::int16_t>(Magnitude(record[3])));
}
int FaceTurn(int f) { return RecordTurn(&faceVertexList[faceTable[f]]); }

}  // namespace

bool InsertHole(HWND owner) {
    if (PointList.selected <= 0) {
        ShowNoPointsSelected(owner);
        return false;
    }
    // The faces that hold selected vertices, in face order.
    int a = -1, b = -1;
    for (int f = 0; f < nFaces; ++f) {
        if (FaceDeleted(f)) continue;
        for (int i = 0; i < PointList.used; ++i) {
            const std::int16_t v = PointList.entries[i];
            if (v <= 0 || f == a || f == b || PositionInFace(f, v) == 0) continue;
            if (a < 0) {
                a = f;
            } else if (b < 0) {
                b = f;
            } else {
                MessageBox(owner, "Selected points belong to more than two faces",
                           "Too many points selected", MB_OK);
                return false;
            }
        }
    }
    if (b < 0) {
        MessageBox(owner, "Vertices of both face and hole must be selected",
                   "Too few points selected", MB_OK);
        return false;
    }
    const int s = axisMarks.SquareMark, t = axisMarks.TriangleMark;
    int outer = -1, hole = -1;
    if (axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet) {
        if (PositionInFace(a, s) != 0 && PositionInFace(b, t) != 0) {
            outer = a;
            hole = b;
        } else if (PositionInFace(a, t) != 0 && PositionInFace(b, s) != 0) {
            outer = b;
            hole = a;
        }
    }
    if (outer < 0) {
        MessageBox(owner,
                   "Square and triangular marks must indicate vertices of face and hole, "
                   "respectively",
                   "Error", MB_OK);
        return false;
    }
    const int nF = faceVertexList[faceTable[outer]];
    const int nH = faceVertexList[faceTable[hole]];
    // Refused before anything changes. The count of the new record is a 16-bit number like
    // every face's; and the new face goes after the last one, so a full face table needs one of
    // the two faces to be the last, which frees its place.
    if (nF + nH + 2 > 32767) {
        MessageBox(owner, "Too many vertices in face", "Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (nFaces >= MaxFaces && std::max(outer, hole) != nFaces - 1) {
        MessageBox(owner, "Too many faces", "Error", MB_OK | MB_ICONSTOP);
        return false;
    }

    // The hole must run the other way round than the face.
    const int turn = FaceTurn(outer);
    if (FaceTurn(hole) == turn) ReverseFace(hole);

    std::vector<std::int16_t> record;
    try {
        record.reserve(static_cast<std::size_t>(nF + nH + 3));
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    record.push_back(static_cast<std::int16_t>(nF + nH + 2));
    const std::int32_t fs = faceTable[outer], hs = faceTable[hole];
    const int tAt = PositionInFace(hole, t);
    bool bridged = false;
    for (int i = 1; i <= nF; ++i) {
        const std::int16_t e = faceVertexList[fs + i];
        record.push_back(e);
        if (bridged || Magnitude(e) != s) continue;
        bridged = true;
        record.push_back(static_cast<std::int16_t>(-t));
        for (int k = 1; k <= nH; ++k) record.push_back(faceVertexList[hs + 1 + (tAt + k - 1) % nH]);
        record.push_back(static_cast<std::int16_t>(-s));
    }

    faceTable[outer] = -1;
    faceTable[hole] = -1;
    TrimDeletedFaces();

    if (nFaces >= MaxFaces) throw FatalError("Too many faces");
    EnsureFaceCapacity(owner, nFaces);
    const std::int32_t start = NextFreeListIndex();
    EnsureListCapacity(owner, start + nF + nH + 3);
    const int face = nFaces;
    for (std::size_t i = 0; i < record.size(); ++i)
        faceVertexList[start + static_cast<std::int32_t>(i)] = record[i];
    faceTable[face] = start;
    ++nFaces;

    // Rotating keeps the cyclic order, so the bridges stay where they are; the first three
    // vertices then show the face's orientation again.
    const int count = nF + nH + 2;
    std::int16_t* entries = &faceVertexList[start];
    for (int r = 0; r < count - 1 && RecordTurn(entries) != turn; ++r) {
        const std::int16_t first = entries[1];
        for (int i = 1; i < count; ++i) entries[i] = entries[i + 1];
        entries[count] = first;
    }

    CheckFacePlanar(owner, face);
    return true;
}
