// The hidden-line picture, drawn as the user gets it: strokes recorded on a page surface.

#include "hiddenline/hidden_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "hiddenline/candidate_index.h"
#include "hiddenline/line_picture.h"
#include "hiddenline/segment_test.h"
#include "model/test_limits.h"
#include "tests/support/drawing.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/escape_poll.h"
#include "view/screen_turn.h"
#include "view/triangulate.h"

namespace {

using draw_test::CubeText;
using draw_test::DrawTest;
using draw_test::RecordingSurface;

using Edge = std::pair<int, int>;

// Each test draws in hidden-line mode. NormalView is set back to 1 at teardown because the zoom
// test turns it to 0.
class HiddenLinesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        displayState.DisplayMode = ModeHiddenLines;
        unexpectedSituationReported = false;
    }
    void TearDown() override {
        viewState.NormalView = 1;
        DrawTest::TearDown();
    }

    // Computes the screen coordinates for this surface and then draws. A result of 0 is what each
    // test expects.
    int Draw(RecordingSurface& surface) {
        ComputeViewFor(surface.dc, ModeHiddenLines);
        return DrawLinePicture(main, surface.dc, ModeHiddenLines);
    }

    // The vertex at a device point, or 0.
    int VertexAt(RecordingSurface& surface, POINT d) {
        // Converts each used vertex's logical screen point to device units so it can be compared
        // exactly with the recorded stroke ends. When two vertices share a device point, the lower
        // number wins.
        for (int v = 1; v < nVertexSlots; ++v) {
            if (!VertexInUse(v)) continue;
            POINT p{vertexTable.info[v].screenX, vertexTable.info[v].screenY};
            LPtoDP(surface.dc, &p, 1);
            if (p.x == d.x && p.y == d.y) return v;
        }
        return 0;
    }

    // Strokes that join two vertices, by vertex pair, and the number of other strokes.
    std::map<Edge, int> WholeEdges(RecordingSurface& surface, int* pieces = nullptr) {
        std::map<Edge, int> edges;
        if (pieces != nullptr) *pieces = 0;
        for (const PrintedOp& op : surface.Lines(RGB(0, 0, 0))) {
            const int a = VertexAt(surface, op.points[0]);
            const int b = VertexAt(surface, op.points[1]);
            if (a != 0 && b != 0) {
                ++edges[{std::min(a, b), std::max(a, b)}];
            } else if (pieces != nullptr) {
                ++*pieces;
            }
        }
        return edges;
    }

    // The eye in world coordinates.
    static void Eye(double& x, double& y, double& z) {
        // Spherical coordinates around the view origin: theta turns in the x–y plane and phi is
        // measured from +z. For example, phi = 0 puts the eye at (Ox, Oy, Oz + rho), straight
        // above.
        const double t = viewpoint.theta * DegreesToRadians, p = viewpoint.phi * DegreesToRadians;
        x = viewState.Ox + viewpoint.rho * std::sin(p) * std::cos(t);
        y = viewState.Oy + viewpoint.rho * std::sin(p) * std::sin(t);
        z = viewState.Oz + viewpoint.rho * std::cos(p);
    }
};

TEST_F(HiddenLinesTest, ACubeShowsExactlyTheNineEdgesOfItsFrontFacesOnce) {
    // Three viewpoints, each looking at three faces of the cube from a different corner.
    for (auto [theta, phi] : {std::pair{20.0f, 70.0f}, {200.0f, 50.0f}, {-65.0f, 120.0f}}) {
        SCOPED_TRACE(std::to_string(theta) + "/" + std::to_string(phi));
        ClearModel(0);
        LoadModel(CubeText);
        viewpoint.theta = theta;
        viewpoint.phi = phi;
        RecordingSurface surface(clientWidth, clientHeight);
        ASSERT_EQ(Draw(surface), 0);

        // The front faces, found in world space: the eye lies on their outer side.
        double ex, ey, ez;
        Eye(ex, ey, ez);
        std::map<Edge, int> expected;
        int frontFaces = 0;
        for (int f = 0; f < nFaces; ++f) {
            // faceTable[f] indexes the count entry of the face record, and the vertex numbers
            // start one entry later. Only four corners are read, since the cube's faces are
            // squares.
            const std::int16_t* e = &faceVertexList[faceTable[f] + 1];
            const int v1 = e[0], v2 = e[1], v3 = e[2];
            const double ux = vertexTable.x[v2] - vertexTable.x[v1],
                         uy = vertexTable.y[v2] - vertexTable.y[v1],
                         uz = vertexTable.z[v2] - vertexTable.z[v1];
            const double wx = vertexTable.x[v3] - vertexTable.x[v1],
                         wy = vertexTable.y[v3] - vertexTable.y[v1],
                         wz = vertexTable.z[v3] - vertexTable.z[v1];
            // The normal is u × w from the first three corners, so its sign follows the corner
            // order. side is then the normal's dot product with the vector to the eye.
            const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
            const double side = nx * (ex - vertexTable.x[v1]) + ny * (ey - vertexTable.y[v1]) +
                                nz * (ez - vertexTable.z[v1]);
            if (side <= 0) continue;
            ++frontFaces;
            // The four edges of the square, closing back to the first corner. An edge shared by
            // two front faces lands on the same key.
            for (int i = 0; i < 4; ++i) {
                const int a = e[i], b = e[(i + 1) % 4];
                expected[{std::min(a, b), std::max(a, b)}] = 1;
            }
        }
        ASSERT_EQ(frontFaces, 3);
        // Three squares give 12 edges. Each pair of front faces shares one, so 3 drop out, leaving
        // 9.
        ASSERT_EQ(expected.size(), 9u);
        int pieces = 0;
        EXPECT_EQ(WholeEdges(surface, &pieces), expected);
        EXPECT_EQ(pieces, 0);
    }
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(HiddenLinesTest, AFaceWithAHoleDrawsBothOutlinesButNoBridge) {
    // An outer square 0..9 with an inner square 3..6 as a hole, linked in one record through the
    // negative entries -5 and -1. The expected map below has no edge between 1 and 5.
    LoadModel(
        "1 0 0 0\r\n2 9 0 0\r\n3 9 9 0\r\n4 0 9 0\r\n"
        "5 3 3 0\r\n6 3 6 0\r\n7 6 6 0\r\n8 6 3 0\r\n"
        "Faces:\r\n 2 3 4 1 -5 6 7 8 5 -1.\r\n");
    RecordingSurface surface(clientWidth, clientHeight);
    ASSERT_EQ(Draw(surface), 0);
    const std::map<Edge, int> expected = {{{1, 2}, 1}, {{2, 3}, 1}, {{3, 4}, 1}, {{1, 4}, 1},
                                          {{5, 6}, 1}, {{6, 7}, 1}, {{7, 8}, 1}, {{5, 8}, 1}};
    int pieces = 0;
    EXPECT_EQ(WholeEdges(surface, &pieces), expected);
    EXPECT_EQ(pieces, 0);
}

TEST_F(HiddenLinesTest, LineSegmentsAreAllDrawnUnlessMarkedInvisible) {
    LoadModel(
        "1 0 0 0\r\n2 5 0 0\r\n3 0 5 0\r\n4 0 0 5\r\n5 5 5 5\r\n"
        "Faces:\r\n 1 2.\r\n 1 3.\r\n 1 4.\r\n 2 5.\r\n 3 -5.\r\n 2 1.\r\n");
    RecordingSurface surface(clientWidth, clientHeight);
    ASSERT_EQ(Draw(surface), 0);
    // 1-2 twice in the file, drawn once; 3-5 has a negative entry.
    const std::map<Edge, int> expected = {{{1, 2}, 1}, {{1, 3}, 1}, {{1, 4}, 1}, {{2, 5}, 1}};
    EXPECT_EQ(WholeEdges(surface), expected);
}

TEST_F(HiddenLinesTest, ASegmentPassingUnderAFaceIsCutWhereTheFaceCoversIt) {
    // A square at height 2 over the middle of a segment on the ground, seen from above.
    LoadModel(
        "1 0 0 2\r\n2 4 0 2\r\n3 4 4 2\r\n4 0 4 2\r\n5 -4 2 0\r\n6 8 2 0\r\n"
        "Faces:\r\n 1 2 3 4.\r\n 5 6.\r\n");
    // Only 10° from the +z axis, so the eye is above the square.
    viewpoint.phi = 10;
    RecordingSurface surface(clientWidth, clientHeight);
    ASSERT_EQ(Draw(surface), 0);
    int pieces = 0;
    const std::map<Edge, int> whole = WholeEdges(surface, &pieces);
    const std::map<Edge, int> expected = {{{1, 2}, 1}, {{2, 3}, 1}, {{3, 4}, 1}, {{1, 4}, 1}};
    EXPECT_EQ(whole, expected);
    ASSERT_EQ(pieces, 2);
    // Each piece starts at one end of the segment and stops at the square's outline.
    POINT ends[2];
    for (int v : {5, 6}) {
        ends[v - 5] = {vertexTable.info[v].screenX, vertexTable.info[v].screenY};
        LPtoDP(surface.dc, &ends[v - 5], 1);
    }
    int fromEnd = 0;
    for (const PrintedOp& op : surface.Lines(RGB(0, 0, 0))) {
        // A piece ends off any vertex. This counts the pieces whose start is at one end of the
        // segment.
        if (VertexAt(surface, op.points[1]) != 0) continue;
        for (const POINT& e : ends)
            if (op.points[0].x == e.x && op.points[0].y == e.y) ++fromEnd;
    }
    EXPECT_EQ(fromEnd, 2);

    // From below, the square no longer covers the segment from the eye: one whole stroke.
    ClearModel(0);
    LoadModel(
        "1 0 0 2\r\n2 4 0 2\r\n3 4 4 2\r\n4 0 4 2\r\n5 -4 2 0\r\n6 8 2 0\r\n"
        "Faces:\r\n 1 4 3 2.\r\n 5 6.\r\n");
    viewpoint.phi = 170;
    RecordingSurface below(clientWidth, clientHeight);
    ASSERT_EQ(Draw(below), 0);
    // A count of 1 for the key (5, 6) means the segment is drawn as a single whole stroke.
    EXPECT_EQ(WholeEdges(below, &pieces).count({5, 6}), 1u);
    EXPECT_EQ(pieces, 0);
}

TEST_F(HiddenLinesTest, EscStopsTheDrawing) {
    // A row of 300 separate segments: far more edges than polls between two looks at the queue.
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(2 * i + 1) + " " + std::to_string(i) + " 0 0\r\n";
        text += std::to_string(2 * i + 2) + " " + std::to_string(i) + " 40 0\r\n";
    }
    text += "Faces:\r\n";
    for (int i = 0; i < 300; ++i)
        text += " " + std::to_string(2 * i + 1) + " " + std::to_string(2 * i + 2) + ".\r\n";
    LoadModel(text);
    // Esc is queued before drawing starts, with the poll count reset so the test knows how many
    // polls pass before the queue is read.
    escapePoll.count = 0;
    host.Key(VK_ESCAPE);
    RecordingSurface surface(4000, 3000);
    ASSERT_EQ(Draw(surface), 0);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
    EXPECT_TRUE(escapePoll.escaped);
    // Noticed at the 32nd face: no edge was drawn.
    EXPECT_TRUE(surface.Lines(RGB(0, 0, 0)).empty());
}

TEST_F(HiddenLinesTest, TheDrawingShowsTheEscapeHintInTheTitle) {
    LoadModel(CubeText);
    RecordingSurface surface(clientWidth, clientHeight);
    // Set to true beforehand, so the test can see the drawing replace the title and clear the
    // flag.
    chromeState.TitleIsDefault = true;
    ASSERT_EQ(Draw(surface), 0);
    char title[100] = {};
    GetWindowText(main, title, sizeof title);
    EXPECT_STREQ(title, "Press Esc to return to wire-frame mode");
    EXPECT_FALSE(chromeState.TitleIsDefault);
}

TEST_F(HiddenLinesTest, AZoomedViewSkipsEdgesWhollyBesideTheZoomRectangle) {
    // Two unit segments, x = 0..1 and x = 20..21, far apart along x.
    LoadModel(
        "1 0 0 0\r\n2 1 0 0\r\n3 20 0 0\r\n4 21 0 0\r\n"
        "Faces:\r\n 1 2.\r\n 3 4.\r\n");
    RecordingSurface surface(clientWidth, clientHeight);
    ComputeViewFor(surface.dc, ModeHiddenLines);
    // DrawLinePicture is called directly below rather than through Draw, which would run
    // ComputeViewFor again after these settings.
    viewState.NormalView = 0;
    // The rectangle holds the first segment only.
    const auto& v1 = vertexTable.info[1];
    const auto& v2 = vertexTable.info[2];
    // The rectangle is the bounding box of the first segment's screen points with 10 units of
    // margin on each side.
    viewState.ZoomLeft = static_cast<std::int16_t>(std::min(v1.screenX, v2.screenX) - 10);
    viewState.ZoomRight = static_cast<std::int16_t>(std::max(v1.screenX, v2.screenX) + 10);
    viewState.ZoomBottom = static_cast<std::int16_t>(std::min(v1.screenY, v2.screenY) - 10);
    viewState.ZoomTop = static_cast<std::int16_t>(std::max(v1.screenY, v2.screenY) + 10);
    ASSERT_EQ(DrawLinePicture(main, surface.dc, ModeHiddenLines), 0);
    const std::map<Edge, int> expected = {{{1, 2}, 1}};
    EXPECT_EQ(WholeEdges(surface), expected);
}

// ---- the edge set and the planes ----

TEST(EdgeSet, KeysComeOutOnceInOrderOfLargerThenSmallerVertex) {
    segsettype set;
    // An empty set compacts to zero entries.
    EXPECT_EQ(CompactEdges(set), 0);
    // Three edges are added in both directions and one only once. Compaction must leave 4 distinct
    // edges.
    const std::pair<int, int> added[] = {{7, 3}, {2, 9}, {3, 7}, {1, 2}, {9, 2}, {5, 4}, {4, 5}};
    for (auto [a, b] : added) AddEdge(set, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    ASSERT_EQ(CompactEdges(set), 4);
    std::vector<std::int32_t> keys(set.entries.begin(), set.entries.begin() + set.count);
    // Key = smaller + 65536 × larger, sorted ascending, which orders by the larger vertex and then
    // the smaller. For example, (1,2) gives 131073 and comes first, and (2,9) gives 589826 and
    // comes last.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{1 + 65536 * 2, 4 + 65536 * 5, 3 + 65536 * 7,
                                               2 + 65536 * 9}));
    EXPECT_EQ(set.pending, 0);
    // Seven additions stay within the starting capacity of 2048.
    EXPECT_EQ(set.capacity, 2048);
}

TEST(EdgeSet, ManyInsertionsKeepOnlyTheDistinctEdges) {
    segsettype set;
    // 3000 distinct edges, each added three times in a scrambled order.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 3000; ++i) {
            // 7919 shares no factor with 3000, so each round visits every k from 0 to 2999 once.
            // The round × 13 shift only changes the starting point.
            const int k = (i * 7919 + round * 13) % 3000;
            AddEdge(set, static_cast<std::int16_t>(k + 1), static_cast<std::int16_t>(k + 2));
        }
    // The count is already 3000 before compaction, even though 9000 edges were added.
    EXPECT_EQ(set.count, 3000);
    // 3000 edges outgrow the starting 2048 entries, and the capacity doubles to 4096.
    EXPECT_EQ(set.capacity, 4096);
    ASSERT_EQ(CompactEdges(set), 3000);
    // Edge k + 1 – k + 2 has key (k + 1) + 65536 × (k + 2), sorted by k.
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(set.entries[i], (i + 1) + 65536 * (i + 2));
}

TEST(EdgeSet, ASetThatCannotGrowIsReportedThenFatal) {
    HeadlessHost host;
    segsettype set;
    // Growth is held to 2048, and 2048 distinct edges (1, i + 1) fill the set, so the next new
    // edge has no room.
    testLimits.edgeSetGrowth = 2048;
    for (int i = 1; i <= 2048; ++i) AddEdge(set, 1, static_cast<std::int16_t>(i + 1));
    try {
        AddEdge(set, 2, 3);
        FAIL() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Text(), "Out of memory");
    }
    // Reset before the message checks, so a failed ASSERT below cannot leave the limit set for
    // later tests.
    testLimits.edgeSetGrowth = 0;
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Not enough memory for hidden-line removal");
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK | MB_ICONSTOP);
}

class PlaneTest : public DrawTest {};

TEST_F(PlaneTest, TheFacesPlaneHasTheEyeInFrontAndAFlatTriangleHidesNothing) {
    // A 4 × 4 square on z = 0, plus vertices 5, 6 and 7 on its diagonal, all on one straight line.
    LoadModel("1 0 0 0\r\n2 4 0 0\r\n3 4 4 0\r\n4 0 4 0\r\n5 1 1 0\r\n6 2 2 0\r\n7 3 3 0\r\n"
              "Faces:\r\n 1 2 3 4.\r\n");
    RecordingSurface surface(clientWidth, clientHeight);
    ComputeViewFor(surface.dc, ModeHiddenLines);
    std::vector<PlaneRecord> planes(2);
    std::vector<TriangleRecord> triangles(3);
    // The square as two corner triples: 1-2-3 and 1-3-4.
    const std::int16_t square[6] = {1, 2, 3, 1, 3, 4};
    ASSERT_EQ(CompleteTriangles(planes, triangles, 0, 2, 0, square), 0);
    const PlaneRecord& p = planes[0];
    // The plane's (a, b, c) has unit length, and h > 0 is the case the test names "eye in front".
    EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1, 1e-12);
    EXPECT_GT(p.h, 0);
    // Every corner lies on the plane.
    for (int v = 1; v <= 4; ++v) {
        const VertexInfo& i = vertexTable.info[v];
        const double z = FromDepthInt(i.depth);
        // A corner in eye space is (X·z, Y·z, z), built from its logical screen X, Y and its depth
        // z. It must satisfy a·x + b·y + c·z = h to within 0.1% of h.
        const double n = p.a * FromLogicalX(i.screenX) * z + p.b * FromLogicalY(i.screenY) * z + p.c * z;
        EXPECT_NEAR(n, p.h, 1e-3 * p.h) << v;
    }
    // triangles[1] holds the second triple, 1-3-4.
    EXPECT_EQ(triangles[1].V1, 1);
    EXPECT_EQ(triangles[1].V3, 4);
    EXPECT_EQ(triangles[1].plane, &planes[0]);
    const std::int16_t d1 = vertexTable.info[1].depth, d3 = vertexTable.info[3].depth,
                       d4 = vertexTable.info[4].depth;
    // The depth key is the midpoint of the smallest and largest corner depths, using integer
    // division.
    EXPECT_EQ(triangles[1].depthKey,
              (std::min({d1, d3, d4}) + std::max({d1, d3, d4})) / 2);

    // A triangle with a repeated corner has no normal; three points on one line in space get
    // one only from rounding, which puts the eye behind it. Neither hides anything, and
    // nothing divides by zero.
    const std::int16_t repeated[3] = {5, 5, 6};
    const std::int16_t flat[3] = {5, 6, 7};
    for (const std::int16_t* t : {repeated, flat}) {
        // Filled with non-zero values so that the zeros checked below must have been written by
        // the call.
        planes[1] = PlaneRecord{1, 1, 1, 1, 0};
        ASSERT_EQ(CompleteTriangles(planes, triangles, 1, 1, 2, t), 0);
        EXPECT_EQ(planes[1].a, 0);
        EXPECT_EQ(planes[1].b, 0);
        EXPECT_EQ(planes[1].c, 0);
        EXPECT_EQ(planes[1].h, 0);
        EXPECT_EQ(triangles[2].plane, &planes[1]);
    }
}

}  // namespace

namespace {

using draw_test::DrawTest;
using draw_test::RecordingSurface;

class CandidateFilterTest : public DrawTest {
protected:
    // Restores the default switches: filter and index on, and threads back to 0.
    void TearDown() override {
        testLimits.hiddenLineCandidateFilter = true;
        testLimits.hiddenLineCandidateIndex = true;
        testLimits.drawingThreads = 0;
        DrawTest::TearDown();
    }
    // Draws on a fixed 1280 × 960 surface and flattens each black stroke into x, y pairs. Two
    // whole pictures can then be compared, stroke order included, with ==.
    std::vector<std::vector<long>> Strokes(bool filter, bool index = true) {
        testLimits.hiddenLineCandidateFilter = filter;
        testLimits.hiddenLineCandidateIndex = index;
        displayState.DisplayMode = ModeHiddenLines;
        RecordingSurface surface(1280, 960);
        viewState.PrevRho = 0;
        viewState.ScreenCoordsStale = 1;
        EXPECT_EQ(ComputeView(main, surface.dc, viewpoint, ModeHiddenLines), 0);
        EXPECT_EQ(DrawLinePicture(main, surface.dc, ModeHiddenLines), 0);
        std::vector<std::vector<long>> out;
        for (const PrintedOp& op : surface.Lines(RGB(0, 0, 0))) {
            out.emplace_back();
            for (const POINT& p : op.points) {
                out.back().push_back(p.x);
                out.back().push_back(p.y);
            }
        }
        return out;
    }
};

// A lumpy closed surface with many overlapping faces, seen from several sides: leaving out the
// far candidates must not change a single stroke.
TEST_F(CandidateFilterTest, LeavingOutFarCandidatesChangesNoStroke) {
    std::string text;
    // 15 rings of 28 vertices, with the radius rippled by 0.35·sin(5p)·sin(3t). At k = 0 and k =
    // 14, sin t = 0, so each of those rings collapses onto one pole.
    const int rings = 14, around = 28;
    int v = 0;
    for (int k = 0; k <= rings; ++k)
        for (int j = 0; j < around; ++j) {
            const double t = 3.14159265358979 * k / rings, p = 6.28318530717959 * j / around;
            const double r = 1 + 0.35 * std::sin(5 * p) * std::sin(3 * t);
            char line[100];
            std::snprintf(line, sizeof line, "%d %f %f %f\r\n", ++v, r * std::sin(t) * std::cos(p),
                          r * std::sin(t) * std::sin(p), r * std::cos(t));
            text += line;
        }
    text += "Faces:\r\n";
    for (int k = 0; k < rings; ++k)
        for (int j = 0; j < around; ++j) {
            // a and b are neighbours on ring k, and adding `around` steps to the same positions on
            // ring k + 1. That gives 14 × 28 = 392 quadrilaterals.
            const int a = k * around + j + 1, b = k * around + (j + 1) % around + 1;
            text += " " + std::to_string(a) + " " + std::to_string(a + around) + " " +
                    std::to_string(b + around) + " " + std::to_string(b) + ".\r\n";
        }
    // A few segments crossing it.
    text += " 1 " + std::to_string(v) + ".\r\n";
    LoadModel(text);
    for (auto [theta, phi] : {std::pair{20.0f, 70.0f}, {130.0f, 100.0f}, {250.0f, 30.0f}}) {
        viewpoint.theta = theta;
        viewpoint.phi = phi;
        const auto all = Strokes(false);
        const auto filtered = Strokes(true);
        // Guards against a picture so sparse that an equal result would show nothing.
        EXPECT_GT(all.size(), 100u);
        EXPECT_EQ(filtered, all) << theta << "/" << phi;
    }
}

// Models for the comparisons below: a sphere of 30 slices, and heaps of faces of every size
// strewn at random, overlapping each other in depth, with segments among them.
std::vector<std::string> ComparisonModels();

// The fine grid finds the same candidates in the same order as walking the cells' lists: every
// stroke the same, on surfaces seen from several sides and on random heaps of faces.
TEST_F(CandidateFilterTest, TheFineGridChangesNoStroke) {
    const std::vector<std::string> models = ComparisonModels();
    for (std::size_t m = 0; m < models.size(); ++m) {
        LoadModel(models[m]);
        for (auto [theta, phi] : {std::pair{20.0f, 70.0f}, {130.0f, 100.0f}, {250.0f, 30.0f}}) {
            viewpoint.theta = theta;
            viewpoint.phi = phi;
            const auto walked = Strokes(true, false);
            const auto indexed = Strokes(true, true);
            EXPECT_GT(walked.size(), 50u);
            EXPECT_EQ(indexed, walked) << "model " << m << " at " << theta << "/" << phi;
        }
    }
}

// Edges tested on several threads give the strokes of one thread, in the same order.
TEST_F(CandidateFilterTest, EveryThreadCountDrawsTheStrokesOfOne) {
    const std::vector<std::string> models = ComparisonModels();
    for (std::size_t m = 0; m < models.size(); ++m) {
        LoadModel(models[m]);
        testLimits.drawingThreads = 1;
        const auto one = Strokes(true);
        EXPECT_GT(one.size(), 50u);
        for (int threads : {2, 3, 8}) {
            testLimits.drawingThreads = threads;
            EXPECT_EQ(Strokes(true), one) << "model " << m << ", " << threads << " threads";
        }
    }
    testLimits.drawingThreads = 0;
}

// m = 30 and N = 60 give psi = 6°. Vertex 1 is the pole at z = −1 and vertex 2 the pole at z = 1.
// Rings k = 1..29 sit at a polar angle of 6k°, and ring k, position j, is vertex 3 + (k − 1)·60 +
// j. Triangles fan around vertex 2 to ring 1, quadrilaterals join the rings, and triangles fan
// from ring 29 to vertex 1.
std::vector<std::string> ComparisonModels() {
    std::vector<std::string> models;
    {
        // A sphere of 30 slices.
        const int m = 30, N = 2 * m;
        const double psi = 2 * 3.14159265358979 / N;
        std::string text;
        int v = 0;
        char line[100];
        const auto vertex = [&](double x, double y, double z) {
            std::snprintf(line, sizeof line, "%d %f %f %f\r\n", ++v, x, y, z);
            text += line;
        };
        vertex(0, 0, -1);
        vertex(0, 0, 1);
        for (int k = 1; k <= m - 1; ++k)
            for (int j = 0; j < N; ++j)
                vertex(std::sin(k * psi) * std::cos(j * psi), std::sin(k * psi) * std::sin(j * psi),
                       std::cos(k * psi));
        text += "Faces:\r\n";
        const auto R = [&](int k, int j) { return std::to_string(3 + (k - 1) * N + j); };
        for (int j = 0; j < N; ++j) text += " 2 " + R(1, j) + " " + R(1, (j + 1) % N) + ".\r\n";
        for (int k = 1; k <= m - 2; ++k)
            for (int j = 0; j < N; ++j)
                text += " " + R(k, j) + " " + R(k + 1, j) + " " + R(k + 1, (j + 1) % N) + " " +
                        R(k, (j + 1) % N) + ".\r\n";
        for (int j = 0; j < N; ++j) text += " " + R(m - 1, j) + " 1 " + R(m - 1, (j + 1) % N) + ".\r\n";
        models.push_back(text);
    }
    // The fixed seed makes every run build the same heaps.
    std::mt19937 random(5);
    for (int heap = 0; heap < 4; ++heap) {
        // Faces of every size strewn at random, overlapping each other in depth, and segments.
        std::uniform_real_distribution<double> at(-1, 1), size(0.01, heap % 2 ? 0.2 : 1.2);
        std::string text, faces;
        int v = 0;
        char line[100];
        for (int f = 0; f < 300; ++f) {
            const double cx = at(random), cy = at(random), cz = at(random), s = size(random);
            // u and w are random vectors scaled by s. The corners c + u·cos a + w·sin a lie on one
            // ellipse, so each face is planar. Corner counts cycle through 3, 4 and 5.
            const double ux = at(random) * s, uy = at(random) * s, uz = at(random) * s;
            const double wx = at(random) * s, wy = at(random) * s, wz = at(random) * s;
            const int corners = 3 + f % 3;
            faces += " ";
            for (int k = 0; k < corners; ++k) {
                const double a = 6.28318530717959 * k / corners;
                std::snprintf(line, sizeof line, "%d %f %f %f\r\n", ++v,
                              cx + ux * std::cos(a) + wx * std::sin(a),
                              cy + uy * std::cos(a) + wy * std::sin(a),
                              cz + uz * std::cos(a) + wz * std::sin(a));
                text += line;
                faces += std::to_string(v) + (k + 1 < corners ? " " : ".\r\n");
            }
            // Every 25th face adds a segment from its last vertex to vertex v/2 + 1, which lies in
            // an earlier part of the heap.
            if (f % 25 == 0) faces += " " + std::to_string(v) + " " + std::to_string(v / 2 + 1) + ".\r\n";
        }
        models.push_back(text + "Faces:\r\n" + faces);
    }
    return models;
}

}  // namespace

namespace {

using draw_test::AddScreenVertex;
using draw_test::DrawTest;
using draw_test::RecordingSurface;

class HiddenLineLimitsTest : public DrawTest {
protected:
    // Grows the list and the face table first, then writes the count followed by the entries,
    // cycling 1, 2, 3, at the next free list index. The new face is then recorded at the end of
    // the face table.
    static void AppendLongFace(int entries) {
        const std::int32_t at = NextFreeListIndex();
        EnsureListCapacity(nullptr, at + entries + 1);
        EnsureFaceCapacity(nullptr, nFaces + 1);
        faceVertexList[at] = static_cast<std::int16_t>(entries);
        for (int i = 0; i < entries; ++i) faceVertexList[at + 1 + i] = static_cast<std::int16_t>(1 + i % 3);
        faceTable[nFaces++] = at;
    }
};

// Faces that walk round one triangle again and again: only their entry counts matter here.
// One triangle more than MaxTriangles (about 33.5 million, far beyond the 32767 of 16-bit
// counts), in faces of 10922 triangles each, ends the program with "Too many triangles".
TEST_F(HiddenLineLimitsTest, MoreThanMaxTrianglesEndTheProgram) {
    // Integer division plus one extra face makes faces × 10922 exceed MaxTriangles.
    const int faces = MaxTriangles / 10922 + 1;
    AddScreenVertex(0, 0);
    AddScreenVertex(3000, 0);
    AddScreenVertex(0, 3000);
    // Room for every face: one count entry plus 10924 vertex entries each.
    EnsureListCapacity(nullptr, NextFreeListIndex() + faces * (10924 + 1) + 1);
    for (int f = 0; f < faces; ++f) AppendLongFace(10924);
    displayState.DisplayMode = ModeHiddenLines;
    RecordingSurface surface(clientWidth, clientHeight);
    try {
        DrawLinePicture(main, surface.dc, ModeHiddenLines);
        ADD_FAILURE() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Text(), "Too many triangles");
    }
    // Nothing of the drawing is left behind to change the next one.
    try {
        DrawLinePicture(main, surface.dc, ModeHiddenLines);
        ADD_FAILURE() << "no FatalError the second time";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Text(), "Too many triangles");
    }
}

class FaceClassificationTest : public DrawTest {};

TEST_F(FaceClassificationTest, AFaceStartingWithCollinearCornersIsJudgedByTheNextCorner) {
    // Screen points set directly: vertex 5 lies in the middle of the edge 1-2, so the first
    // three entries of both faces below are collinear on the screen. The first face turns
    // counter-clockwise (towards the eye), the second is the same square the other way round.
    viewState.Scale = 1000;
    viewState.Xmin = viewState.Ymin = -100;
    viewState.Xmax = viewState.Ymax = 100;
    viewState.DepthScale = 1000;
    viewState.EyeZMin = 1;
    viewState.EyeZMax = 2;
    struct Case {
        std::initializer_list<int> face;
        std::size_t strokes;
    };
    // Read in this order, the first face turns counter-clockwise and shows its 5 edges. The
    // reversed face shows none.
    for (const Case& c : {Case{{1, 5, 2, 3, 4}, 5u}, Case{{2, 5, 1, 4, 3}, 0u}}) {
        ClearModel(0);
        for (auto [x, y] : {std::pair{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}, {2000, 0}})
            AddVertex(0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 500);
        draw_test::AddFace(c.face);
        // 0 confirms that 1, 5, 2 are collinear on the screen, so the turn of the first three
        // corners cannot decide the face's side.
        ASSERT_EQ(ScreenTurn(1, 5, 2), 0);
        displayState.DisplayMode = ModeHiddenLines;
        RecordingSurface surface(clientWidth, clientHeight);
        ASSERT_EQ(DrawLinePicture(main, surface.dc, ModeHiddenLines), 0);
        EXPECT_EQ(surface.Lines(RGB(0, 0, 0)).size(), c.strokes) << *c.face.begin();
    }
}

}  // namespace
