#include "hiddenline/segment_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/model_store.h"
#include "tests/support/model.h"
#include "view/viewing.h"

namespace {

using Stroke = VisiblePiece;

// One triangle (-1000,-1000), (1000,-1000), (0,1000) on the screen, counter-clockwise, its
// corners at eye depth 2; by default its plane is ze = 2, facing the eye. A logical unit is
// 1/1000 of a projection unit, a depth unit 1/1000 of an eye unit, so eye points are easy to
// reason about.
class SegmentTestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModelForTest();
        savedView = viewState;
        viewState.Scale = 1000;
        viewState.Xc = viewState.Yc = 0;
        viewState.Xmin = viewState.Ymin = -100;
        viewState.Xmax = viewState.Ymax = 100;
        viewState.DepthScale = 1000;
        viewState.EyeZMin = 0;
        triangle.V1 = At(-1000, -1000, 2000);
        triangle.V2 = At(1000, -1000, 2000);
        triangle.V3 = At(0, 1000, 2000);
        plane = PlaneRecord{0, 0, 1, 2, 0};
        triangle.plane = &plane;
        inputs.eps = 0.01;
        inputs.minLength = 1;
        inputs.view = viewState;
        work.inputs = &inputs;
        work.candidates = candidates;
        work.visible = &strokes;
    }
    void TearDown() override {
        work.Reset();
        viewState = savedView;
        ResetModelForTest();
    }
    // The candidate records the test reads (the one triangle until a test says otherwise).
    void UseTriangles(const std::vector<TriangleRecord>& table) { records = table; }
    // The test on the candidate table made from the records (and planes) as they are now.
    int TestSegment(const SegmentEnd& P, const SegmentEnd& Q, std::int32_t k) {
        if (records.empty()) records = {triangle};
        PrepareSegmentTriangles(records.data(), static_cast<std::int32_t>(records.size()), prepared);
        inputs.triangles = prepared.data();
        return ::TestSegment(work, P, Q, k);
    }
    int PushSegment(const SegmentEnd& e1, const SegmentEnd& e2, std::int32_t k) {
        return ::PushSegment(work, e1, e2, k);
    }
    int DrainSegmentStack() { return ::DrainSegmentStack(work); }
    static std::int16_t At(int x, int y, int depth) {
        AddVertex(0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                  static_cast<std::int16_t>(depth));
        return static_cast<std::int16_t>(nVertexSlots - 1);
    }
    static SegmentEnd End(int x, int y, double z, int vertex = -1) {
        return SegmentEnd{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), z,
                          static_cast<std::int16_t>(vertex)};
    }
    // Tests P-Q against the one triangle and works off the stack.
    void Test(const SegmentEnd& P, const SegmentEnd& Q) {
        ASSERT_EQ(TestSegment(P, Q, 1), 0);
        ASSERT_EQ(DrainSegmentStack(), 0);
        EXPECT_TRUE(work.stack.empty());
    }
    static void ExpectStroke(const Stroke& s, int px, int py, int qx, int qy) {
        EXPECT_EQ(s.first.x, px);
        EXPECT_EQ(s.first.y, py);
        EXPECT_NEAR(s.second.x, qx, 1);
        EXPECT_NEAR(s.second.y, qy, 1);
    }

    ViewState savedView;
    TriangleRecord triangle;
    PlaneRecord plane;
    std::int32_t candidates[1] = {0};
    std::vector<TriangleRecord> records;
    std::vector<SegmentTriangle> prepared;
    SegmentTestInputs inputs;
    SegmentWork work;
    std::vector<Stroke> strokes;
};

TEST_F(SegmentTestTest, PointTurnHasADeadBandOfTwo) {
    EXPECT_EQ(PointTurn(0, 0, 2, 0, 0, 1), 0);   // d = 2
    EXPECT_EQ(PointTurn(0, 0, 3, 0, 0, 1), 1);   // d = 3
    EXPECT_EQ(PointTurn(0, 0, 0, 1, 3, 0), -1);  // d = -3
}

TEST_F(SegmentTestTest, WithoutCandidatesASegmentIsDrawnUnlessShorterThanAPixel) {
    ASSERT_EQ(TestSegment(End(0, 0, 1), End(300, 40, 1), 0), 0);
    ASSERT_EQ(strokes.size(), 1u);
    ExpectStroke(strokes[0], 0, 0, 300, 40);
    inputs.minLength = 3;
    ASSERT_EQ(TestSegment(End(0, 0, 1), End(2, -2, 1), 0), 0);
    ASSERT_EQ(TestSegment(End(0, 0, 1), End(3, 0, 1), 0), 0);
    EXPECT_EQ(strokes.size(), 2u);
}

TEST_F(SegmentTestTest, PiecesShorterThanFiveAreDropped) {
    ASSERT_EQ(PushSegment(End(0, 0, 1), End(-2, 2, 1), 0), 0);   // Manhattan length 4
    EXPECT_TRUE(work.stack.empty());
    ASSERT_EQ(PushSegment(End(0, 0, 1), End(3, -2, 1), 7), 0);   // 5
    ASSERT_EQ(work.stack.size(), 1u);
    EXPECT_EQ(work.stack.back().k, 7);
    EXPECT_EQ(work.stack.back().second.x, 3);
}

TEST_F(SegmentTestTest, AnEdgeOfTheTriangleIsNeverHiddenByIt) {
    // Even lying wholly behind the plane: the shared-edge test comes first.
    Test(End(-1000, -1000, 3, triangle.V1), End(0, 1000, 3, triangle.V3));
    EXPECT_EQ(strokes.size(), 1u);
    // The same segment between other vertices is hidden.
    strokes.clear();
    Test(End(-1000, -1000, 3, triangle.V1), End(0, 1000, 3, -1));
    EXPECT_TRUE(strokes.empty());
}

TEST_F(SegmentTestTest, ASegmentInsideTheImageIsHiddenOnlyBehindThePlane) {
    Test(End(-200, -200, 3), End(200, 0, 3));
    EXPECT_TRUE(strokes.empty());
    Test(End(-200, -200, 1), End(200, 0, 1));  // in front
    EXPECT_EQ(strokes.size(), 1u);
    strokes.clear();
    Test(End(-200, -200, 2.005), End(200, 0, 2.005));  // within eps of the plane
    EXPECT_EQ(strokes.size(), 1u);
}

TEST_F(SegmentTestTest, ASegmentCrossingBehindIsSplitIntoTwoVisiblePieces) {
    // The image spans x = -750..750 at y = -500.
    Test(End(-2000, -500, 3), End(2000, -500, 3));
    ASSERT_EQ(strokes.size(), 2u);
    // The piece on Q's side was pushed last and is drawn first.
    ExpectStroke(strokes[0], 2000, -500, 750, -500);
    ExpectStroke(strokes[1], -2000, -500, -750, -500);
    // In front of the plane it stays whole.
    strokes.clear();
    Test(End(-2000, -500, 1), End(2000, -500, 1));
    ASSERT_EQ(strokes.size(), 1u);
    ExpectStroke(strokes[0], -2000, -500, 2000, -500);
}

TEST_F(SegmentTestTest, OneEndInsideKeepsOnlyTheOutsidePiece) {
    // The image's right edge crosses y = 0 at x = 500.
    Test(End(0, 0, 3), End(2000, 0, 3));
    ASSERT_EQ(strokes.size(), 1u);
    ExpectStroke(strokes[0], 2000, 0, 500, 0);
    strokes.clear();
    Test(End(2000, 0, 3), End(0, 0, 3));
    ASSERT_EQ(strokes.size(), 1u);
    ExpectStroke(strokes[0], 2000, 0, 500, 0);
}

TEST_F(SegmentTestTest, ThePerspectiveDepthOfTheCrossingDecidesWhetherItIsInFront) {
    // The segment runs from depth 1 (left) to depth 10 (right). With 1/z linear along it, it
    // enters the image (mu = 0.3125) at z = 1.39, in front of the plane ze = 2, so this triangle
    // lets all of it pass. Depth linear in mu would put that point at z = 3.8, behind, and cut
    // the middle out.
    Test(End(-2000, -500, 1), End(2000, -500, 10));
    ASSERT_EQ(strokes.size(), 1u);
    ExpectStroke(strokes[0], -2000, -500, 2000, -500);
}

struct LimitCase {
    int px, qx;
    std::size_t pieces;
    int firstFromX;  // the first drawn piece starts at this end
};

class SegmentLimits : public SegmentTestTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SegmentLimits, CrossingsNearAnEndLeaveNoPieceOnThatSide) {
    const LimitCase& c = GetParam();
    Test(End(c.px, -500, 3), End(c.qx, -500, 3));
    ASSERT_EQ(strokes.size(), c.pieces);
    EXPECT_EQ(strokes[0].first.x, c.firstFromX);
}

// dx = 4000 in every case; the image spans x = -750..750 at y = -500.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentLimits,
    ::testing::Values(LimitCase{-790, 3210, 1, 3210},    // left crossing at mu = 0.01
                      LimitCase{-791, 3209, 2, 3209},    // mu = 0.01025: a piece on P's side
                      LimitCase{-3210, 790, 1, -3210},   // right crossing at mu = 0.99
                      LimitCase{-3209, 791, 2, 791}));   // mu = 0.98975: a piece on Q's side

TEST_F(SegmentTestTest, CornersAsFarAsTheSegmentNeverHideIt) {
    plane.h = 1;  // the plane would put the segment behind; the corners' depth decides first
    Test(End(-200, -200, 2), End(200, 0, 2));
    EXPECT_EQ(strokes.size(), 1u);
    strokes.clear();
    Test(End(-200, -200, 2), End(200, 0, 2.001));
    EXPECT_TRUE(strokes.empty());
}

TEST_F(SegmentTestTest, AFaceSeenEdgeOnOrWithoutAPlaneHidesNothing) {
    plane = PlaneRecord{0, 0, 0, 0, 0};
    Test(End(-200, -200, 3), End(200, 0, 3));
    EXPECT_EQ(strokes.size(), 1u);
}

TEST_F(SegmentTestTest, APieceIsOnlyTestedAgainstTheCandidatesNotYetTried) {
    // Two copies of the triangle, the second (position 0) in front of nothing: the pieces
    // split off by position 1 are tested against position 0 only and survive it.
    std::vector<TriangleRecord> table = {triangle, triangle};
    PlaneRecord front{0, 0, 1, 2, 0};
    table[0].plane = &front;
    std::int32_t list[2] = {0, 1};
    UseTriangles(table);
    work.candidates = list;
    ASSERT_EQ(TestSegment(End(-2000, -500, 3), End(2000, -500, 3), 2), 0);
    ASSERT_FALSE(work.stack.empty());
    EXPECT_EQ(work.stack.back().k, 1);
    ASSERT_EQ(DrainSegmentStack(), 0);
    EXPECT_EQ(strokes.size(), 2u);
}

}  // namespace
