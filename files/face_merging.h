// Triangles become faces again: the triangles of a mesh file (all of STL, and the triangulated
// files of the other formats) are merged back into the polygon faces they were cut from, so an
// STL cube opens as six squares and the line pictures show the object's edges rather than the
// diagonals of its triangles.
//
// Input: a mesh whose entries are all positive, coincident points welded, degenerate faces left
// out and faces turned consistently (OrientFaces). Only records of exactly three entries take
// part; polygons and segments pass through unchanged.
//
// Two triangles belong to one plane region when they share an edge that exactly those two walk,
// once each way (edge-connected and consistently oriented), face the same way, and all corners
// lie within `tolerance` of the plane of the region's largest triangle. A region becomes one
// face: its outer boundary, and each hole joined by the model's invisible bridge (S, -T, hole
// reversed, T, -S). The face is accepted only when
//   - its boundary is simple (no vertex where the boundary meets itself),
//   - it passes the model's planarity rule, with the coordinates as held and as a saved data
//     file gives them back,
//   - the program's own triangulation, run in the face's plane, covers it completely (the
//     triangles' area equals the face's), and
//   - it has at most 32767 entries.
// A region that fails is cut into pieces without holes, grown triangle by triangle from its
// largest; a piece that fails stays as its single triangles. Edges between faces of one region
// are hidden (negative entries), so the region still shows as one polygon.
//
// Each record starts at a convex corner of its outer boundary (the pictures decide from the
// first corner which side of a face is turned to the eye), preferring the largest corner. The
// faces stay in the order of the file: a merged face takes the place of its first triangle.
// Points are not changed; points used only inside merged faces are left unused.
#pragma once

#include "files/polygon_mesh.h"

struct FaceMergingReport {
    int triangles = 0;         // triangles that took part
    int mergedFaces = 0;       // faces made of two or more triangles
    int facesWithHoles = 0;    // of those, faces with at least one hole
    int singleTriangles = 0;   // triangles that stayed faces of their own
};

FaceMergingReport MergeCoplanarTriangles(PolygonMesh& mesh, double tolerance);
