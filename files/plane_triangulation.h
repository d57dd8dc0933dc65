// A face triangulated in its own plane with the program's own polygon triangulation.
//
// The pictures triangulate a face by its vertices' screen positions; the exchange formats need
// triangles of the face itself, independent of any view. TriangulateInPlane lays the face into
// its plane (the normal of its vector area) and runs Triangulate there with an orientation test
// normalised to the face's turning sense, with a collinearity tolerance of a ten-billionth of the
// face's size squared. A face with holes arrives in the model's bridge form and its holes stay
// empty.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "files/polygon_mesh.h"

struct PlaneTriangulation {
    // The triangles as vertex numbers (absolute values of the entries), each turning the way
    // of the face.
    std::vector<std::array<std::int32_t, 3>> triangles;
    Vec3 normal;              // unit normal of the face; zero when the face has no area
    double faceArea = 0;      // the face's area, holes subtracted
    double triangleArea = 0;  // the triangles' areas added up
    // The triangles cover the face: their areas add up to the face's (to a millionth, or the
    // rounding of the collinear corners the triangulation removes), and none turns backwards.
    bool complete = false;
};

// Triangulates the face record entries[0..n-1] over the points of `mesh`. A record of fewer
// than three entries, one without area, or one longer than the triangulation's 16-bit vertex
// numbers can hold gives no triangles and complete = false.
PlaneTriangulation TriangulateInPlane(const PolygonMesh& mesh, const std::int32_t* entries,
                                      int n);
