// Writing the model for other programs: binary STL and OBJ.
//
// STL: every face of three or more entries cut into triangles by the program's own
// triangulation, run in the face's own plane (TriangulateInPlane), so holes stay holes; each
// triangle turns the face's way (counter-clockwise seen from outside, as STL wants it) and
// carries the face's unit normal. Segments and single vertices have no place in STL.
// OBJ: the vertices in use as "v x y z" (renumbered from 1 in ascending order), each face as
// "f" with its corners, kept a polygon; a face with holes (a vertex occurring twice in its
// record) as the triangles of its triangulation; a segment as "l", a single vertex as "p".
// Coordinates are written with nine significant digits, so the 32-bit values come back exactly.
//
// The writers form the whole file first and write it in one place (WriteWholeFile).
#pragma once

#include <string>

#include "files/polygon_mesh.h"

// The model's vertices in use (renumbered 1.. in ascending order) and its faces that are not
// deleted, entries with their signs.
PolygonMesh ModelAsMesh();

struct MeshExportReport {
    int triangles = 0;         // STL: triangles written; OBJ: faces written as triangles
    int incompleteFaces = 0;   // faces the triangulation could not cover completely
    int leftOut = 0;           // segments and single vertices STL cannot hold
};

std::string StlBytes(const PolygonMesh& mesh, MeshExportReport& report);
std::string ObjText(const PolygonMesh& mesh, MeshExportReport& report);

// Writes the model to `path` exactly as named; false when the file cannot be written (then no
// file of that name is left behind).
bool WriteStlFile(const std::string& path, MeshExportReport& report);
bool WriteObjFile(const std::string& path, MeshExportReport& report);
