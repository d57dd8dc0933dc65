// Open and Import of the mesh formats of other programs (STL, OBJ, OFF, PLY; see mesh_reader.h).
//
// The file becomes faces in these steps, all before the model is touched:
//   1. read and parsed by Assimp, polygons kept as polygons;
//   2. points closer than the mesh tolerance welded into one vertex (MeshTolerance: a millionth
//      of the model's extent, plus the float rounding at its largest coordinate);
//   3. faces of zero area left out and counted;
//   4. faces turned the model's way, closed surfaces facing out (OrientFaces);
//   5. each polygon started at a convex corner that satisfies the model's planarity rule; a
//      polygon for which no corner does (it is not flat enough) is cut into its triangles;
//   6. coplanar triangles merged into polygon faces (MergeCoplanarTriangles);
//   7. points no face uses dropped.
// Only when the result fits the model's limits (vertex numbers up to 32766, 32767 faces, counted
// with the model already there on Import) does it replace the model (Open) or join it behind
// its vertices and faces with the new vertices selected (Import).
#pragma once

#include <string>

#include "files/face_merging.h"
#include "files/mesh_orientation.h"
#include "files/mesh_reader.h"
#include "files/polygon_mesh.h"
#include "platform/types.h"

struct MeshImportSummary {
    int vertices = 0;            // vertices the file gives
    int faces = 0;               // faces the file gives
    int zeroAreaFaces = 0;       // left out in step 3
    int polygonsCut = 0;         // polygons cut into triangles in step 5
    double tolerance = 0;        // the welding and plane tolerance used
    OrientationReport orientation;
    FaceMergingReport merging;
};

// Steps 1 to 7 on a file (format by its extension). False with `error` (what is wrong, without
// the file name) when the file cannot be opened or parsed or holds no face with area.
bool BuildMeshFromFile(const std::string& name, PolygonMesh& mesh, MeshImportSummary& summary,
                       std::string& error);
// The same on contents in memory.
bool BuildMeshFromBytes(std::string_view bytes, MeshFormat format, PolygonMesh& mesh,
                        MeshImportSummary& summary, std::string& error);

// Reads `name` into the model as the data-file reader does (mode LoadModeOpen or LoadModeImport
// of files/data_file.h): on success the viewing angles are reset, the painter's warning is armed
// again, `viewDistance` becomes the default distance of the new extent and the view is computed
// afresh; a message tells how many faces of zero area were left out, if any. Returns 0 on
// success. On any failure it returns 1 after a message box owned by `window` -- "Cannot open file
// NAME" or "Cannot read file NAME: what is wrong" (caption "Input error"), or "Too many vertices"
// / "Too many faces" (caption "Error") -- and the model, the selection and the view are exactly
// as they were.
int LoadMeshFile(HWND window, const std::string& name, int mode, float& viewDistance,
                 MeshImportSummary* summary = nullptr);
