// The wire frame: every visible-marked edge straight from the face table.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "tests/support/drawing.h"
#include "tests/support/gdi.h"
#include "ui/display_modes.h"

namespace {

using draw_test::AddFace;
using draw_test::AddScreenVertex;
using draw_test::CubeText;
using draw_test::DrawTest;
using draw_test::RecordingSurface;

using Edge = std::pair<int, int>;  // vertex numbers, smaller first

// Draws nothing itself: its one helper turns the black strokes a surface recorded back into vertex
// pairs, so a test can compare them with the faces it built.
class WireFrameTest : public DrawTest {
protected:
    // The black strokes of one wire-frame drawing, as vertex pairs (the vertices are found by
    // their device positions, which must be distinct).
    std::map<Edge, int> DrawnEdges(RecordingSurface& surface) {
        // Maps a device pixel to the vertex drawn there; each in-use vertex's logical screen point
        // goes through LPtoDP, so recorded stroke ends can be looked up directly.
        std::map<std::pair<int, int>, int> vertexAt;
        for (int v = 1; v < nVertexSlots; ++v) {
            if (!VertexInUse(v)) continue;
            POINT p{vertexTable.info[v].screenX, vertexTable.info[v].screenY};
            LPtoDP(surface.dc, &p, 1);
            // Two vertices on one pixel would make a stroke's ends ambiguous; the expectation
            // reports it, and the later vertex keeps the pixel.
            EXPECT_EQ(vertexAt.count({p.x, p.y}), 0u) << "two vertices on one pixel";
            vertexAt[{p.x, p.y}] = v;
        }
        std::map<Edge, int> edges;
        // Only black strokes count, so lines in other colours are left out of the tally.
        for (const PrintedOp& op : surface.Lines(RGB(0, 0, 0))) {
            const auto a = vertexAt.find({op.points[0].x, op.points[0].y});
            const auto b = vertexAt.find({op.points[1].x, op.points[1].y});
            EXPECT_TRUE(a != vertexAt.end() && b != vertexAt.end()) << "stroke off the vertices";
            // A stroke whose end hits no vertex has already failed the expectation above and is
            // not counted, so the edge map holds only real vertex pairs.
            if (a == vertexAt.end() || b == vertexAt.end()) continue;
            // The smaller number goes first, so both directions land on one key: strokes 5-2 and
            // 2-5 together raise {2, 5} to 2.
            ++edges[{std::min(a->second, b->second), std::max(a->second, b->second)}];
        }
        return edges;
    }
};

// Each cube edge lies on two faces and each face strokes its own edges, so 6 faces of 4 edges give
// 24 strokes over 12 pairs.
TEST_F(WireFrameTest, ACubeDrawsEachOfItsTwelveEdgesTwice) {
    LoadModel(CubeText);
    RecordingSurface surface(clientWidth, clientHeight);
    ComputeViewFor(surface.dc);
    EXPECT_EQ(DrawLinePicture(main, surface.dc, ModeWireFrame), 0);

    const std::map<Edge, int> edges = DrawnEdges(surface);
    EXPECT_EQ(edges.size(), 12u);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
        // A cube edge joins vertices that differ in exactly one coordinate.
        int differing = 0;
        // A bool comparison adds 0 or 1, so differing counts the coordinates that change along the
        // edge.
        differing += vertexTable.x[edge.first] != vertexTable.x[edge.second];
        differing += vertexTable.y[edge.first] != vertexTable.y[edge.second];
        differing += vertexTable.z[edge.first] != vertexTable.z[edge.second];
        EXPECT_EQ(differing, 1) << edge.first << "-" << edge.second;
    }
}

TEST_F(WireFrameTest, BridgesOfAHoleAreLeftOutAndBothContoursDrawn) {
    // An outer square 1-4 with a square hole 5-8, joined by the bridge 1-5 both ways.
    for (auto [x, y] : {std::pair{0, 0}, {9000, 0}, {9000, 9000}, {0, 9000}, {3000, 3000},
                        {3000, 6000}, {6000, 6000}, {6000, 3000}})
        AddScreenVertex(x, y);
    // A negative number hides the edge leading into that vertex. Walking the list cyclically, 1 to
    // -5 and 8 to 5 to -1 lose the bridge edges 1-5 and 5-1, while the closing edge 1-2 is still
    // drawn.
    AddFace({2, 3, 4, 1, -5, 6, 7, 8, 5, -1});
    RecordingSurface surface(100, 100);
    DrawLinePicture(main, surface.dc, ModeWireFrame);

    const std::map<Edge, int> edges = DrawnEdges(surface);
    const std::map<Edge, int> expected = {{{1, 2}, 1}, {{2, 3}, 1}, {{3, 4}, 1}, {{1, 4}, 1},
                                          {{5, 6}, 1}, {{6, 7}, 1}, {{7, 8}, 1}, {{5, 8}, 1}};
    EXPECT_EQ(edges, expected);
}

TEST_F(WireFrameTest, SmallFacesHiddenEdgesAndDeletedFaces) {
    AddScreenVertex(10, 10);   // 1
    AddScreenVertex(40, 10);   // 2
    AddScreenVertex(40, 40);   // 3
    AddScreenVertex(70, 70);   // 4
    AddFace({1, 2});           // a segment: drawn both ways
    AddFace({3});              // a single vertex: a dot
    // AddFace returns the face's slot in faceTable; it is negated below, after the later face is
    // added, which marks the face deleted, so the edge 1-3 is never drawn.
    const int deleted = AddFace({1, 3});
    AddFace({-2, 3, 4});       // hidden edge into 2: 3-4 and 2-3 drawn, 4-2 not
    faceTable[deleted] = -faceTable[deleted];
    RecordingSurface surface(100, 100);
    DrawLinePicture(main, surface.dc, ModeWireFrame);

    // A two-vertex face is stroked both ways, hence 2; the single vertex shows as a stroke from 3
    // to 3.
    const std::map<Edge, int> expected = {{{1, 2}, 2}, {{3, 3}, 1}, {{2, 3}, 1}, {{3, 4}, 1}};
    EXPECT_EQ(DrawnEdges(surface), expected);
}

TEST_F(WireFrameTest, OnTheScreenEveryEdgeEndsOnABlackPixelAndThePenIsRestored) {
    AddScreenVertex(3, 3);
    AddScreenVertex(12, 3);
    AddScreenVertex(12, 9);
    AddFace({1, 2, 3});
    AddFace({1});
    Canvas canvas(16, 16);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // The red pen is selected first so the test can see both that the drawing never uses the
    // caller's pen and that the pen is put back.
    SelectObject(canvas.dc, red);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    // Besides the three corners, (7, 3) and (12, 6) are the midpoints of edges 1-2 and 2-3, so the
    // lines are checked along their length and at both ends.
    for (auto [x, y] : {std::pair{3, 3}, {12, 3}, {12, 9}, {7, 3}, {12, 6}})
        EXPECT_EQ(canvas.fb.At(x, y), 0x000000u) << x << "," << y;
    EXPECT_EQ(canvas.Count(0xFF0000), 0);
    // The red pen is back in place.
    EXPECT_EQ(SelectObject(canvas.dc, static_cast<HPEN>(GetStockObject(BLACK_PEN))), red);
    DeleteObject(red);
}

TEST_F(WireFrameTest, BadVertexNumbersInAFaceDrawNothingForThoseEdges) {
    AddScreenVertex(10, 10);
    AddScreenVertex(40, 10);
    // 30000 and -32767 name no vertex, so the edges 2-30000, 30000-32767 and 32767-1 are skipped
    // and only 1-2 is left.
    AddFace({1, 2, 30000, -32767});
    RecordingSurface surface(100, 100);
    DrawLinePicture(main, surface.dc, ModeWireFrame);
    const std::map<Edge, int> expected = {{{1, 2}, 1}};
    EXPECT_EQ(DrawnEdges(surface), expected);
}

}  // namespace
