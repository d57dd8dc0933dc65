// Turning the faces of a mesh read from another program the model's way: counter-clockwise seen
// from outside, which is the right-hand rule with the normal pointing out of the solid.
//
// Faces joined by an edge that exactly two faces use form a shell; within a shell every face is
// turned to agree with its neighbours (each shared edge walked once each way). A closed shell
// (every edge shared by exactly two of its faces, consistently) then faces out of the solid: its
// signed volume is made positive, or negative for a cavity, i.e. a shell lying inside an odd
// number of other closed shells. An open shell keeps the turning most of its faces had in the
// file. Segments (records of two entries) are left alone. Entries must all be positive.
#pragma once

#include "files/polygon_mesh.h"

struct OrientationReport {
    int turnedFaces = 0;
    int closedShells = 0;
    int openShells = 0;
};

OrientationReport OrientFaces(PolygonMesh& mesh);
