/*
 * Tests Triangulate, which splits a polygon given as a list of vertex numbers into triangles,
 * writes three vertex numbers per triangle and returns the triangle count or a negative code
 * (TriangulateTooFewVertices, TriangulateNoMemory). PlaneOrient gives it an exact plane
 * orientation over a point table indexed by vertex number and counts how often it is asked. Split
 * sizes the output for n - 2 triangles, fills it with -7 so untouched output shows, and keeps the
 * polygon as it is after the call, because collinear corners are removed from it in place. The
 * parameterised cases try every starting vertex and check that the triangles all turn
 * counter-clockwise and add up to the polygon's area.
 */
#include "model/test_limits.h"
#include "view/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Pt {
    double x, y;
};

// Vertex number v sits at points[v]; the orientation is exact (no tolerance) and counts its
// calls, so tests can see when it was not consulted.
struct PlaneOrient {
    std::vector<Pt> points;
    int calls = 0;
    // Sign of the cross product of b - a and c - a: 1 for counter-clockwise, -1 for clockwise, 0
    // within 1e-9. For (0,0), (1,0), (0,1), d = 1 gives 1.
    int operator()(std::int16_t u, std::int16_t v, std::int16_t w) {
        ++calls;
        const Pt a = points[u], b = points[v], c = points[w];
        const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return d > 1e-9 ? 1 : (d < -1e-9 ? -1 : 0);
    }
    // Half the same cross product, so it is positive only for a counter-clockwise triangle; t
    // points at three consecutive numbers of the output.
    double Area(const std::int16_t* t) const {
        const Pt a = points[t[0]], b = points[t[1]], c = points[t[2]];
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
};

PlaneOrient MakeOrient(std::initializer_list<Pt> pts) {
    PlaneOrient o;
    // With this placeholder, points[v] is the point of vertex v for numbers counted from 1.
    o.points.push_back({0, 0});  // vertex number 0 is never used
    o.points.insert(o.points.end(), pts);
    return o;
}

struct Result {
    std::int16_t count;
    std::vector<std::int16_t> polygon;  // after the call (collinear corners removed)
    std::vector<std::int16_t> triangles;
};

Result Split(PlaneOrient& orient, std::vector<std::int16_t> polygon) {
    Result r;
    const auto n = static_cast<std::int16_t>(polygon.size());
    // n - 2 triangles at three numbers each, and at least one triangle's room when n is 2 or less;
    // for n = 5 that is 9 entries, all -7 beforehand.
    r.triangles.assign(3 * static_cast<std::size_t>(n > 2 ? n - 2 : 1), -7);
    r.count = Triangulate(polygon.data(), n, r.triangles.data(), orient);
    r.polygon = polygon;
    return r;
}

std::vector<std::int16_t> Rotated(std::vector<std::int16_t> v, int start) {
    std::vector<std::int16_t> out;
    // Element i is v[(start + i) mod size]: {1, 2, 3} from start 1 gives {2, 3, 1}.
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(v[(start + i) % v.size()]);
    return out;
}

TEST(Triangulate, FewerThanThreeVerticesGiveMinusOneAndLeaveTheOutput) {
    PlaneOrient o = MakeOrient({{0, 0}, {1, 0}});
    Result r = Split(o, {1, 2});
    EXPECT_EQ(r.count, TriangulateTooFewVertices);
    EXPECT_EQ(r.triangles[0], -7);
}

TEST(Triangulate, ThreeVerticesAreReturnedAsTheyAreWithoutAskingTheOrientation) {
    // Collinear and reversed triangles alike: the caller gets its triangle back.
    for (const std::vector<std::int16_t>& poly : {std::vector<std::int16_t>{1, 2, 3},
                                                   std::vector<std::int16_t>{3, 2, 1}}) {
        PlaneOrient o = MakeOrient({{0, 0}, {1, 0}, {2, 0}});
        Result r = Split(o, poly);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.triangles, poly);
        // A triangle is copied straight out, so the orientation is never asked even when it is
        // collinear or reversed.
        EXPECT_EQ(o.calls, 0);
    }
}

TEST(Triangulate, AConvexPolygonIsAFanFromItsFirstVertex) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {6, 3}, {3, 6}, {-1, 3}});
    Result r = Split(o, {1, 2, 3, 4, 5});
    EXPECT_EQ(r.count, 3);
    // Fan triangles (1, i, i + 1) for i from 2 to 4.
    EXPECT_EQ(r.triangles, (std::vector<std::int16_t>{1, 2, 3, 1, 3, 4, 1, 4, 5}));
}

TEST(Triangulate, CollinearCornersAreRemovedFromThePolygonInPlace) {
    // A square with an extra vertex (5) in the middle of its bottom edge.
    PlaneOrient o = MakeOrient({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}});
    // Vertex 5 at (1, 0) lies between 1 and 2, so that corner turns 0 and is dropped, leaving four
    // corners at the front of the list and two triangles.
    Result r = Split(o, {1, 5, 2, 3, 4});
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(std::vector<std::int16_t>(r.polygon.begin(), r.polygon.begin() + 4),
              (std::vector<std::int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<std::int16_t>(r.triangles.begin(), r.triangles.begin() + 6),
              (std::vector<std::int16_t>{1, 2, 3, 1, 3, 4}));
}

TEST(Triangulate, ACollinearFirstCornerIsRemovedToo) {
    // The corner at position 0 is checked last in a pass (i = n - 1).
    PlaneOrient o = MakeOrient({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    // Vertex 1 at (1, 0) sits between 5 at (0, 0) and 2 at (2, 0).
    Result r = Split(o, {1, 2, 3, 4, 5});
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(std::vector<std::int16_t>(r.polygon.begin(), r.polygon.begin() + 4),
              (std::vector<std::int16_t>{2, 3, 4, 5}));
}

TEST(Triangulate, AllVerticesOnOneLineGiveMinusOne) {
    PlaneOrient o = MakeOrient({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}});
    // Every corner is collinear, so removing them leaves fewer than three.
    EXPECT_EQ(Split(o, {1, 2, 3, 4, 5}).count, TriangulateTooFewVertices);
}

TEST(Triangulate, AReversedConvexPolygonGivesNoTriangle) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {-1, 2}});
    // The clockwise order gives a count of 0, not an error code.
    EXPECT_EQ(Split(o, {5, 4, 3, 2, 1}).count, 0);
}

TEST(Triangulate, WorkArraysThatCannotBeObtainedGiveMinusTwo) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // A nonzero limit makes the work arrays unobtainable; it goes back to 0 at once so later tests
    // get their memory.
    testLimits.triangulateWork = 3;
    Result r = Split(o, {1, 2, 3, 4});
    testLimits.triangulateWork = 0;
    EXPECT_EQ(r.count, TriangulateNoMemory);
    EXPECT_EQ(r.triangles[0], -7);
}

// Non-convex polygons: the triangles turn the polygon's way and cover exactly its area,
// whichever vertex the list starts with.
struct CoverCase {
    const char* name;
    std::vector<Pt> points;
    std::vector<std::int16_t> polygon;
    int triangles;  // -1: the count depends on the start
    double area;
};

class TriangulateCovers : public ::testing::TestWithParam<CoverCase> {};

TEST_P(TriangulateCovers, EveryStartCoversTheArea) {
    const CoverCase& c = GetParam();
    for (std::size_t start = 0; start < c.polygon.size(); ++start) {
        PlaneOrient o;
        o.points.push_back({0, 0});
        o.points.insert(o.points.end(), c.points.begin(), c.points.end());
        Result r = Split(o, Rotated(c.polygon, static_cast<int>(start)));
        if (c.triangles >= 0) {
            ASSERT_EQ(r.count, c.triangles) << "start " << start;
        } else {
            // Corners that become collinear while clipping go without a triangle.
            ASSERT_GT(r.count, 0);
            // Never more than n - 2 triangles.
            ASSERT_LE(r.count, static_cast<int>(c.polygon.size()) - 2);
        }
        double sum = 0;
        for (int t = 0; t < r.count; ++t) {
            const double a = o.Area(&r.triangles[3 * t]);
            EXPECT_GT(a, 0) << "start " << start << " triangle " << t;
            sum += a;
        }
        EXPECT_NEAR(sum, c.area, 1e-9) << "start " << start;
    }
}

// LShape is 4 x 1 + 1 x 3 = 7; the square with a hole is 100 - 16 = 84 over 10 listed corners,
// hence 8 triangles; the comb is a 6 x 1 base plus three 1 x 2 teeth.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriangulateCovers,
    ::testing::Values(
        CoverCase{"LShape",
                  {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},
                  {1, 2, 3, 4, 5, 6},
                  4,
                  7.0},
        // Outer square 1..4 counter-clockwise, bridge 1-5, hole 5..8 clockwise, bridge back.
        CoverCase{"SquareWithBridgedHole",
                  {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}},
                  {1, 2, 3, 4, 1, 5, 6, 7, 8, 5},
                  8,
                  84.0},
        CoverCase{"Comb",
                  {{0, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {4, 1}, {4, 3}, {3, 3}, {3, 1},
                   {2, 1}, {2, 3}, {1, 3}, {1, 1}, {0, 1}},
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                  -1,
                  6.0 + 3 * 2.0}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

}  // namespace
