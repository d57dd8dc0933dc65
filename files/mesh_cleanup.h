// Cleaning a mesh read from another program before it becomes faces of the model: coincident
// points made one, faces without area left out, points no face uses dropped.
#pragma once

#include "files/polygon_mesh.h"

// Makes every point the same vertex as the first point met before it within `tolerance`
// (Euclidean distance; 0 merges only equal points) and renumbers the faces. Points then unused
// stay until DropUnusedPoints.
void WeldPoints(PolygonMesh& mesh, double tolerance);

// Removes a corner that repeats the one before it (cyclically). Leaves out faces that then have
// fewer than three corners (a segment: fewer than two), and polygons without area: all of whose
// corners lie within `tolerance` of a line (twice the area at most `tolerance` times the longest
// distance from the first corner). Returns how many faces were left out.
int DropDegenerateFaces(PolygonMesh& mesh, double tolerance);

// Drops the points no face uses and renumbers the rest in their order.
void DropUnusedPoints(PolygonMesh& mesh);
