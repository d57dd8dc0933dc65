// The model store: the one polyhedral object of the program, held in flat program-wide tables.
//
// Vertices are numbered 1..nVertexSlots-1 (16-bit); a number is in use exactly when the group
// word of its VertexInfo is not VertexNotInUse. A face is an index into faceTable, whose entry
// is the start of the face's record in faceVertexList: a count n, then n signed vertex numbers
// (a negative entry hides the edge arriving at that vertex). A negative faceTable entry marks a
// deleted face. Two invariants hold between operations:
//   A: when nFaces > 0, face nFaces-1 is not deleted (TrimDeletedFaces keeps it so);
//   B: the record of face nFaces-1 is the last one in faceVertexList; everything after it is
//      free, so a new face always goes to NextFreeListIndex().
// The tables grow in fixed steps and shrink only when the whole model is cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/fatal_error.h"
#include "platform/types.h"

// The group word of a vertex number that is not in use; also "position unknown" for the three
// display words passed to AddVertex.
constexpr std::int16_t VertexNotInUse = 32767;
// nVertexSlots never exceeds this, so the highest vertex number is 32766.
constexpr std::int16_t MaxVertexSlots = 32767;
constexpr std::int16_t MaxVertexNumber = 32766;
constexpr std::int16_t MaxFaces = 32767;

// Growth steps of the tables.
constexpr std::int32_t VertexCapacityStep = 4096;
constexpr std::int32_t FaceCapacityStep = 1024;
constexpr std::int32_t ListCapacityStep = 4096;

// Per-vertex display data. Four 16-bit words in this order, 8 bytes: the undo snapshot stores
// the records as they are.
struct VertexInfo {
    std::int16_t screenX;  // projected logical x (written by the view computation)
    std::int16_t screenY;  // projected logical y
    std::int16_t depth;    // distance from the eye as a depth integer
    std::int16_t group;    // 0 no group, 1..nGroups a group, VertexNotInUse: number not in use
};
static_assert(sizeof(VertexInfo) == 8);

// Four parallel arrays indexed by vertex number, each vertexCapacity long.
struct VertexTable {
    std::vector<float> x, y, z;
    std::vector<VertexInfo> info;
};

// The model's extent, which is also the grid box of the grid-box display.
struct GridBox {
    float xmin = 0, xmax = 10, ymin = 0, ymax = 10, zmin = 0, zmax = 10;
    std::int16_t nx = 10, ny = 10, nz = 10;  // divisions
    float dx = 0, dy = 0, dz = 0;            // grid steps
};

// ---- The program-wide model ----
extern VertexTable vertexTable;
extern std::vector<std::int32_t> faceTable;       // FaceTable: faceCapacity entries
extern std::vector<std::int16_t> faceVertexList;  // FaceVertexList: listCapacity entries
extern std::int16_t nVertexSlots;  // highest vertex number + 1; 0 while no tables exist
extern std::int16_t nFaces;        // face slots, deleted ones included
extern std::int16_t nGroups;
extern std::int32_t vertexCapacity, faceCapacity, listCapacity;
extern bool tablesAllocated;
extern GridBox gridBox;

inline bool VertexInUse(int v) {
    return v >= 1 && v < nVertexSlots && vertexTable.info[v].group != VertexNotInUse;
}
inline bool FaceDeleted(int f) { return faceTable[f] < 0; }

// ---- Operations ----

// Appends a vertex as number nVertexSlots (coordinates rounded to 32-bit floats, group 0) and
// returns 0. Creates the tables on first use. Raises FatalError at the vertex-number limit or
// when memory runs out.
int AddVertex(double x, double y, double z, std::int16_t screenX, std::int16_t screenY,
              std::int16_t depth);

// Makes the tables of an empty model when there are none: nVertexSlots becomes 1, so that the
// next vertex added is number 1 and the model counts as present (a new grid box is such a
// model). A model that has tables is left as it is. Raises FatalError when memory runs out.
void StartEmptyModel();

// Grow a table so that its capacity is strictly greater than `needed`. Always return 0: a
// failure is reported in a message box owned by `owner` and raises FatalError "Out of memory".
int EnsureVertexCapacity(HWND owner, std::int32_t needed);
int EnsureFaceCapacity(HWND owner, std::int32_t needed);
int EnsureListCapacity(HWND owner, std::int32_t needed);

// Where the next face's record starts in faceVertexList (relies on invariants A and B).
std::int32_t NextFreeListIndex();

// With 0 < n <= nVertexSlots drops the n highest vertex slots; otherwise frees every table,
// empties the point list and clears both axis marks (nothing is redrawn).
void ClearModel(std::int16_t n);

// Drops deleted faces from the top of the face table (restores invariant A).
void TrimDeletedFaces();

// Lowers nVertexSlots to the highest vertex number in use + 1 (at least 1); never raises it, and
// with no tables (0 slots) there is nothing to trim.
void TrimVertexSlots();

// Closes the gaps in the vertex numbering, renumbering faces, point list and marks. Returns
// whether any gap was closed.
bool CompactVertexNumbers();

// Writes the bounds of the vertices in use into gridBox, widening the present bounds when
// `extend` is set. The box always contains the origin and reaches at least 1 on each axis.
void ComputeBoundingBox(bool extend);

// Whether every vertex of face f lies in the plane of its first three (raw tolerance 0.1);
// reports the first offending vertex in a message box owned by `owner`.
bool CheckFacePlanar(HWND owner, int f);
