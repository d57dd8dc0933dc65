#include "model/test_limits.h"
#include "view/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/view/triangulate_reference.h"

namespace {

struct Pt {
    double x, y;
};

// Vertex number v sits at points[v]; the orientation is exact (no tolerance) and counts its
// calls, so tests can see when it was not consulted.
struct PlaneOrient {
    std::vector<Pt> points;
    int calls = 0;
    int operator()(std::int16_t u, std::int16_t v, std::int16_t w) {
        ++calls;
        const Pt a = points[u], b = points[v], c = points[w];
        const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return d > 1e-9 ? 1 : (d < -1e-9 ? -1 : 0);
    }
    double Area(const std::int16_t* t) const {
        const Pt a = points[t[0]], b = points[t[1]], c = points[t[2]];
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
};

PlaneOrient MakeOrient(std::initializer_list<Pt> pts) {
    PlaneOrient o;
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
    r.triangles.assign(3 * static_cast<std::size_t>(n > 2 ? n - 2 : 1), -7);
    r.count = Triangulate(polygon.data(), n, r.triangles.data(), orient);
    r.polygon = polygon;
    return r;
}

std::vector<std::int16_t> Rotated(std::vector<std::int16_t> v, int start) {
    std::vector<std::int16_t> out;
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
        EXPECT_EQ(o.calls, 0);
    }
}

TEST(Triangulate, AConvexPolygonIsAFanFromItsFirstVertex) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {6, 3}, {3, 6}, {-1, 3}});
    Result r = Split(o, {1, 2, 3, 4, 5});
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.triangles, (std::vector<std::int16_t>{1, 2, 3, 1, 3, 4, 1, 4, 5}));
}

TEST(Triangulate, CollinearCornersAreRemovedFromThePolygonInPlace) {
    // A square with an extra vertex (5) in the middle of its bottom edge.
    PlaneOrient o = MakeOrient({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}});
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
    Result r = Split(o, {1, 2, 3, 4, 5});
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(std::vector<std::int16_t>(r.polygon.begin(), r.polygon.begin() + 4),
              (std::vector<std::int16_t>{2, 3, 4, 5}));
}

TEST(Triangulate, AllVerticesOnOneLineGiveMinusOne) {
    PlaneOrient o = MakeOrient({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}});
    EXPECT_EQ(Split(o, {1, 2, 3, 4, 5}).count, TriangulateTooFewVertices);
}

TEST(Triangulate, AReversedConvexPolygonGivesNoTriangle) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {-1, 2}});
    EXPECT_EQ(Split(o, {5, 4, 3, 2, 1}).count, 0);
}

TEST(Triangulate, WorkArraysThatCannotBeObtainedGiveMinusTwo) {
    PlaneOrient o = MakeOrient({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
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

// ---- the ear search through the grid against today's triangulation --------------------------

namespace reference_check {

// Integer points with an orientation like the screen's: a dead band of `band` around 0 on the
// doubled area, which the grid's exact products must never contradict.
struct GridOrient {
    std::vector<PolygonPoint> points;
    std::int64_t band = 250;
    int sense = 1;  // -1: the orientation of the mirror image, as DXF export asks for it
    long calls = 0;
    int operator()(std::int16_t u, std::int16_t v, std::int16_t w) {
        ++calls;
        const PolygonPoint a = points[u], b = points[v], c = points[w];
        const std::int64_t d = static_cast<std::int64_t>(b.x - a.x) * (c.y - a.y) -
                               static_cast<std::int64_t>(b.y - a.y) * (c.x - a.x);
        const int t = d > band ? 1 : (d < -band ? -1 : 0);
        return sense * t;
    }
    PolygonPoint Point(std::int16_t v) const {
        return PolygonPoint{points[v].x, sense * points[v].y};
    }
};

struct Outcome {
    std::int16_t count = 0;
    std::vector<std::int16_t> polygon, triangles;
    bool operator==(const Outcome&) const = default;
};

enum class Way { Reference, Walk, Grid };

Outcome Triangulated(GridOrient& orient, std::vector<std::int16_t> polygon, Way way) {
    Outcome out;
    const auto n = static_cast<std::int16_t>(polygon.size());
    out.triangles.assign(3 * static_cast<std::size_t>(n > 2 ? n - 2 : 1), -7);
    const auto point = [&orient](std::int16_t v) { return orient.Point(v); };
    if (way == Way::Reference) {
        out.count = reference::ReferenceTriangulate(polygon.data(), n, out.triangles.data(), orient);
    } else if (way == Way::Walk) {
        out.count = Triangulate(polygon.data(), n, out.triangles.data(), orient);
    } else {
        out.count = Triangulate(polygon.data(), n, out.triangles.data(), orient, point);
    }
    out.polygon = polygon;
    return out;
}

// A star of n corners (n even) around (cx, cy): tips at radius R, notches at radius r.
std::vector<PolygonPoint> Star(int n, double R, double r, double cx = 0, double cy = 0) {
    std::vector<PolygonPoint> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * 3.14159265358979323846 * k / n, rad = k % 2 ? r : R;
        pts.push_back({static_cast<std::int32_t>(std::lround(cx + rad * std::cos(a))),
                       static_cast<std::int32_t>(std::lround(cy + rad * std::sin(a)))});
    }
    return pts;
}

// A polygon whose corners are points[1..]: the vertex numbers in order, optionally reversed.
std::vector<std::int16_t> Numbers(std::size_t n, bool reversed = false) {
    std::vector<std::int16_t> v;
    for (std::size_t i = 1; i <= n; ++i) v.push_back(static_cast<std::int16_t>(i));
    if (reversed) std::reverse(v.begin(), v.end());
    return v;
}

struct Lcg {
    std::uint64_t s;
    std::uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(s >> 33);
    }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

struct Case {
    std::string name;
    std::vector<PolygonPoint> points;  // points[0] unused
    std::vector<std::int16_t> polygon;
};

// Random and adversarial polygons: star-shaped and wild random ones, combs, collinear runs,
// repeated points, holes joined by bridges (their two ends repeated), mirror images, and spans
// beyond the grid's reach.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    Lcg rng{12345};
    const auto add = [&](std::string name, std::vector<PolygonPoint> pts, std::vector<std::int16_t> poly) {
        pts.insert(pts.begin(), PolygonPoint{});
        cases.push_back({std::move(name), std::move(pts), std::move(poly)});
    };
    for (int k = 0; k < 60; ++k) {
        // Star-shaped: random radii around a centre, some of them equal (collinear runs).
        const int n = rng.Range(4, 400);
        std::vector<PolygonPoint> pts;
        const int scale = k % 3 == 0 ? 40 : 16000;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.14159265358979323846 * i / n;
            const double rad = (k % 4 == 1 && i % 5 < 3) ? scale : rng.Range(scale / 8, scale);
            pts.push_back({static_cast<std::int32_t>(std::lround(rad * std::cos(a))),
                           static_cast<std::int32_t>(std::lround(rad * std::sin(a)))});
        }
        add("starshaped" + std::to_string(k), pts, Numbers(pts.size(), k % 5 == 4));
    }
    for (int k = 0; k < 40; ++k) {
        // Wild: random points in a box, self-intersecting, often repeated.
        const int n = rng.Range(4, 200), side = k % 2 ? 30 : 30000;
        std::vector<PolygonPoint> pts;
        for (int i = 0; i < n; ++i) pts.push_back({rng.Range(-side / 2, side / 2), rng.Range(-side / 2, side / 2)});
        add("random" + std::to_string(k), pts, Numbers(pts.size()));
    }
    for (int n : {8, 64, 1000, 4000}) add("star" + std::to_string(n), Star(n, 15000, 6000), Numbers(n));
    add("reversedStar", Star(500, 15000, 6000), Numbers(500, true));
    add("thinStar", Star(3000, 16000, 15900), Numbers(3000));
    {
        // A square of many collinear corners on every side.
        std::vector<PolygonPoint> pts;
        for (int i = 0; i < 100; ++i) pts.push_back({i * 100, 0});
        for (int i = 0; i < 100; ++i) pts.push_back({10000, i * 100});
        for (int i = 0; i < 100; ++i) pts.push_back({10000 - i * 100, 10000});
        for (int i = 0; i < 100; ++i) pts.push_back({0, 10000 - i * 100});
        add("collinearSquare", pts, Numbers(pts.size()));
        // The same with a notch, so that it is not convex.
        pts[250] = {5000, 5000};
        add("collinearNotched", pts, Numbers(pts.size()));
    }
    {
        // A comb of 100 teeth.
        std::vector<PolygonPoint> pts{{0, 0}, {20000, 0}};
        for (int t = 99; t >= 0; --t) {
            pts.push_back({t * 200 + 200, 3000});
            pts.push_back({t * 200 + 100, 3000});
            pts.push_back({t * 200 + 100, 500});
            pts.push_back({t * 200, 500});
        }
        add("comb", pts, Numbers(pts.size()));
    }
    for (int holes : {1, 3, 12}) {
        // A disc of 200 corners with holes, each joined to the outline by a bridge walked there
        // and back: the bridge's two ends occur twice.
        std::vector<PolygonPoint> pts = Star(200, 15000, 15000);
        std::vector<std::int16_t> poly = Numbers(200);
        for (int h = 0; h < holes; ++h) {
            const double a = 2 * 3.14159265358979323846 * h / holes;
            const double cx = 9000 * std::cos(a), cy = 9000 * std::sin(a);
            std::vector<PolygonPoint> hole = Star(24, 2000, 1200, cx, cy);
            const auto first = static_cast<std::int16_t>(pts.size() + 1);
            pts.insert(pts.end(), hole.begin(), hole.end());
            const auto at = static_cast<std::int16_t>(1 + (h * 200) / holes);
            const auto pos = std::find(poly.begin(), poly.end(), at) - poly.begin();
            std::vector<std::int16_t> walk{first};
            for (int i = 23; i >= 1; --i) walk.push_back(static_cast<std::int16_t>(first + i));
            walk.push_back(first);
            walk.push_back(at);
            poly.insert(poly.begin() + pos + 1, walk.begin(), walk.end());
        }
        add("holes" + std::to_string(holes), pts, poly);
    }
    {
        // Every corner twice in a row, and the whole outline walked twice.
        std::vector<PolygonPoint> pts = Star(120, 9000, 4000);
        std::vector<std::int16_t> twice;
        for (std::int16_t v : Numbers(120)) twice.insert(twice.end(), {v, v});
        add("doubledCorners", pts, twice);
        std::vector<std::int16_t> round = Numbers(120);
        round.insert(round.end(), round.begin(), round.end());
        add("twoRounds", pts, round);
    }
    // Spans beyond 32767: the grid is not used, the walk gives the answer.
    add("wideStar", Star(300, 30000, 12000), Numbers(300));
    return cases;
}

class TriangulateAgainstReference : public ::testing::TestWithParam<int> {};

TEST_P(TriangulateAgainstReference, SameTrianglesSameOrderSamePolygonLeft) {
    const int smallFrom = GetParam();  // 0: the program's threshold
    const std::int16_t savedFrom = testLimits.triangulateIndexFrom;
    if (smallFrom != 0) testLimits.triangulateIndexFrom = static_cast<std::int16_t>(smallFrom);
    for (const Case& c : Cases()) {
        for (const std::int64_t band : {std::int64_t{250}, std::int64_t{0}}) {
            for (const int sense : {1, -1}) {
                GridOrient orient{c.points, band, sense};
                const Outcome expected = Triangulated(orient, c.polygon, Way::Reference);
                const Outcome walked = Triangulated(orient, c.polygon, Way::Walk);
                const Outcome searched = Triangulated(orient, c.polygon, Way::Grid);
                EXPECT_EQ(walked, expected) << c.name << " band " << band << " sense " << sense;
                EXPECT_EQ(searched, expected) << c.name << " band " << band << " sense " << sense;
            }
        }
    }
    testLimits.triangulateIndexFrom = savedFrom;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, TriangulateAgainstReference, ::testing::Values(0, 4));

TEST(TriangulateGrid, AskFarFewerQuestionsOnALongStar) {
    // The point of the grid: a star of 4000 corners asks the orientation a small fraction of
    // what the walk asks, for the same triangles.
    std::vector<PolygonPoint> pts = Star(4000, 15000, 6000);
    pts.insert(pts.begin(), PolygonPoint{});
    GridOrient walk{pts}, grid{pts};
    const Outcome a = Triangulated(walk, Numbers(4000), Way::Walk);
    const Outcome b = Triangulated(grid, Numbers(4000), Way::Grid);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.count, 0);
    EXPECT_LT(grid.calls * 50, walk.calls);
}

}  // namespace reference_check
