// A face triangulated in its own plane: the triangles cover it, holes stay empty, and a straight
// corner (a vertex in the middle of an edge, which a neighbouring face shares) stays a vertex of
// the triangles so the surface has no crack there.
#include "files/plane_triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

PolygonMesh Points(std::initializer_list<MeshPoint> points) {
    PolygonMesh mesh;
    mesh.points = points;
    return mesh;
}

// The directed edges of the triangles that no other triangle walks back: the outline they
// cover.
std::set<std::pair<int, int>> OuterEdges(const PlaneTriangulation& cut) {
    std::map<std::pair<int, int>, int> count;
    for (const auto& t : cut.triangles)
        for (int k = 0; k < 3; ++k) ++count[{t[k], t[(k + 1) % 3]}];
    std::set<std::pair<int, int>> outer;
    for (const auto& [edge, n] : count)
        if (count.find({edge.second, edge.first}) == count.end()) outer.insert(edge);
    return outer;
}

struct Case {
    const char* name;
    std::vector<std::int32_t> entries;
    double area;
    std::set<std::pair<int, int>> outline;
};

TEST(PlaneTriangulation, CoversTheFaceKeepsHolesAndStraightCorners) {
    // A 4 x 4 square tilted into the plane z = x, corners 1..4, edge midpoints 5 (on
    // 1-2) and 6 (on 3-4), and a 2 x 2 hole 7..10 in the middle.
    const PolygonMesh mesh = Points({{0, 0, 0}, {4, 0, 4}, {4, 4, 4}, {0, 4, 0}, {2, 0, 2},
                                     {2, 4, 2}, {1, 1, 1}, {3, 1, 3}, {3, 3, 3}, {1, 3, 1}});
    const double s = std::sqrt(2.0);  // the tilt stretches x by this much
    const Case cases[] = {
        {"Square", {1, 2, 3, 4}, 16 * s, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}},
        {"StraightCornerAtTheStart", {5, 2, 3, 4, 1}, 16 * s,
         {{5, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}}},
        {"TwoStraightCorners", {1, 5, 2, 3, 6, 4}, 16 * s,
         {{1, 5}, {5, 2}, {2, 3}, {3, 6}, {6, 4}, {4, 1}}},
        {"Hole", {1, 2, -8, 7, 10, 9, 8, -2, 3, 4}, 12 * s,
         {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {8, 7}, {7, 10}, {10, 9}, {9, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaneTriangulation cut =
            TriangulateInPlane(mesh, c.entries.data(), static_cast<int>(c.entries.size()));
        EXPECT_TRUE(cut.complete);
        EXPECT_NEAR(cut.faceArea, c.area, 1e-9);
        EXPECT_NEAR(cut.triangleArea, c.area, 1e-9);
        EXPECT_EQ(OuterEdges(cut), c.outline);
        EXPECT_NEAR(cut.normal.x, -1 / s, 1e-12);
        EXPECT_NEAR(cut.normal.z, 1 / s, 1e-12);
    }
}

TEST(PlaneTriangulation, FaceWithoutAreaOrSelfCrossingIsNotCovered) {
    const PolygonMesh mesh = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const std::vector<std::int32_t> line = {1, 2, 3};
    EXPECT_FALSE(TriangulateInPlane(mesh, line.data(), 3).complete);
    EXPECT_TRUE(TriangulateInPlane(mesh, line.data(), 3).triangles.empty());
    // A bow tie: the two halves cancel in the vector area.
    const PolygonMesh tie = Points({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    const std::vector<std::int32_t> crossing = {1, 2, 3, 4};
    EXPECT_FALSE(TriangulateInPlane(tie, crossing.data(), 4).complete);
}

}  // namespace
