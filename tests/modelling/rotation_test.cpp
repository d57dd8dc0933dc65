/*
 * Tests of rotation about an axis given by two marked vertices: SetRotation and RotatePoint for
 * the geometry, and rSweep in its copy, move and sweep forms for the changes to the model. They
 * also cover the AxisCoplanar and PerpendicularToAxis tolerance checks. Models are built with the
 * OpsTest helpers; Axis adds the two axis vertices and marks them. Results are read back as
 * positions, face records, the selection and message boxes.
 */
#include "modelling/rotation.h"

#include "model/axis_marks.h"
#include "tests/support/transforms.h"

namespace {

using Ints = std::vector<int>;
constexpr double Pi = 3.14159265358979323846;

class RotationTest : public OpsTest {
protected:
    // Axis from vertex `square` at `a` to vertex `triangle` at `b`.
    void Axis(Vector3 a, Vector3 b) {
        const int square = Vertex(a.x, a.y, a.z);
        const int triangle = Vertex(b.x, b.y, b.z);
        // SetAxis gets the two new vertex numbers, so in SquareProfile the axis vertices are 5 and
        // 6, after the four profile vertices.
        SetAxis(square, triangle);
    }
    // A unit square profile in the plane y = 0 beside the z axis: 1 (1,0,0), 2 (2,0,0),
    // 3 (2,0,1), 4 (1,0,1) as face 0, selected; the axis is 5 -> 6 along +z.
    void SquareProfile() {
        Vertex(1, 0, 0), Vertex(2, 0, 0), Vertex(2, 0, 1), Vertex(1, 0, 1);
        Face({1, 2, 3, 4});
        SelectRange(1, 4);
        Axis({0, 0, 0}, {0, 0, 1});
    }
};

void ExpectNear(const Vector3& p, const Vector3& q, double tolerance = 1e-6) {
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
    EXPECT_NEAR(p.z, q.z, tolerance);
}

TEST_F(RotationTest, RotationIsCounterClockwiseSeenFromTheTipOfTheAxis) {
    struct Case {
        Vector3 a, d;
        double degrees;
        Vector3 p, expected;
    };
    // The 120-degree turn about (1, 1, 1) cycles the axes, taking x to y.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {0, 0, 2}, 90, {2, 1, 0}, {1, 2, 0}},
        {{0, 0, 0}, {1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, -3, 0}, 90, {1, 0, 0}, {0, 0, 1}},    // azimuth with dx = 0, dy < 0
        {{0, 0, 0}, {-1, 0, 0}, 90, {0, 1, 0}, {0, 0, -1}},   // dx < 0
        {{0, 0, 0}, {0, 0, -1}, 90, {1, 0, 0}, {0, -1, 0}},
        {{0, 0, 5}, {0, 0, 0}, 180, {1, 2, 5}, {-1, -2, 5}},  // no direction: about +z
    };
    for (const Case& c : cases) {
        // The angle is passed in radians.
        SetRotation(c.a, c.d, c.degrees * Pi / 180);
        ExpectNear(RotatePoint(c.p), c.expected);
    }
}

TEST_F(RotationTest, OneVertexCopiedRoundAFullTurnGivesTheRegularHexagon) {
    Vertex(1, 0, 0);
    Select({1});
    Axis({0, 0, 0}, {0, 0, 1});
    // 360 degrees in 6 steps is 60 a step, so copy c sits at c times 60 degrees, after the axis
    // vertices 2 and 3.
    rSweep(IdRotateCopy, 360, 6);
    ASSERT_EQ(nVertexSlots, 9);   // five copies, 4..8
    for (int c = 1; c <= 5; ++c) {
        const double a = c * Pi / 3;
        ExpectNear(Point(3 + c), {std::cos(a), std::sin(a), 0});
    }
    ExpectNear(Point(4), {0.5, 0.866025, 0});
    // The list runs once round the polygon: the last copy, the vertex, the copies in order.
    EXPECT_EQ(Selection(), (Ints{8, 1, 4, 5, 6, 7}));
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(RotationTest, CopyMakesStepsMinusOneCopiesOrOneForOneStep) {
    struct Case {
        int steps;
        std::vector<double> degrees;
    };
    for (const Case& c : {Case{3, {30, 60}}, Case{1, {90}}}) {
        ResetModel();
        Vertex(1, 0, 0);
        Vertex(0, 0, 0);   // a second vertex selected: no polygon bookkeeping
        Select({1, 2});
        Axis({0, 0, 0}, {0, 0, 1});
        // 90 degrees in 3 steps is 30 a step, giving copies of each of the two vertices at 30 and
        // 60; a single step gives one copy at 90. Vertex 1's copies are 5 and 7, after the axis
        // vertices 3 and 4.
        rSweep(IdRotateCopy, 90, static_cast<std::int16_t>(c.steps));
        ASSERT_EQ(nVertexSlots, 5 + 2 * static_cast<int>(c.degrees.size()));
        for (std::size_t i = 0; i < c.degrees.size(); ++i) {
            const double a = c.degrees[i] * Pi / 180;
            ExpectNear(Point(5 + 2 * static_cast<int>(i)), {std::cos(a), std::sin(a), 0});
        }
        EXPECT_EQ(PointList.selected, 2);   // the last copies
    }
}

TEST_F(RotationTest, MoveUsesOneStepAndDeselectsASingleVertex) {
    Vertex(1, 0, 0);
    Select({1});
    Axis({0, 0, 0}, {0, 0, 1});
    // Move turns by the whole angle at once: five steps become one, with an information box, and
    // (1, 0, 0) ends at (0, 1, 0) with no new vertex.
    rSweep(IdRotateMove, 90, 5);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Number of steps will be 1");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK | MB_ICONINFORMATION);
    ExpectNear(Point(1), {0, 1, 0});
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_EQ(nVertexSlots, 4);
}

TEST_F(RotationTest, ClosedSquareRevolution) {
    SquareProfile();
    // Twelve 30-degree steps go round the full circle: 12 rings of 4 walls give 48 faces, 11
    // copies of 4 vertices give 44 vertices, and the profile face is deleted with no caps added.
    rSweep(IdRotateSweep, 360, 12);
    EXPECT_EQ(nFaces, 1 + 48);
    EXPECT_TRUE(FaceDeleted(0));
    EXPECT_EQ(nVertexSlots, 7 + 44);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    // The radial edges 1-2 and 3-4 sweep flat rings: the edges between their faces are hidden.
    EXPECT_EQ(Entries(1), (Ints{-1, 7, -8, 2}));
    EXPECT_EQ(Entries(2), (Ints{2, 8, 9, 3}));
    EXPECT_EQ(Entries(3), (Ints{-3, 9, -10, 4}));
    EXPECT_EQ(Entries(45), (Ints{-47, 1, -2, 48}));   // the last ring joins the profile
    EXPECT_EQ(Entries(48), (Ints{50, 4, 1, 47}));
    double volume = 0;
    EXPECT_TRUE(ClosedAndOutward(&volume));
    // A twelve-sided ring of square section about radius 1.5: 12 * sin(30 deg) * 1.5 * 1.
    EXPECT_NEAR(volume, 12 * 0.5 * 1.5, 1e-4);
}

TEST_F(RotationTest, OpenSquareRevolutionKeepsTheProfileAsStartCap) {
    SquareProfile();
    // Three 30-degree steps: 12 copied vertices, 12 walls and one end cap, with the profile kept
    // as the start cap.
    rSweep(IdRotateSweep, 90, 3);
    EXPECT_EQ(nFaces, 1 + 13);
    EXPECT_EQ(nVertexSlots, 7 + 12);
    EXPECT_EQ(Entries(0), (Ints{1, 2, 3, 4}));
    // Boundary edges of the open surface stay visible at the first and the last ring.
    EXPECT_EQ(Entries(1), (Ints{1, 7, -8, 2}));
    EXPECT_EQ(Entries(5), (Ints{-7, 11, -12, 8}));
    EXPECT_EQ(Entries(9), (Ints{-11, 15, 16, 12}));
    EXPECT_EQ(Entries(13), (Ints{17, 16, 15, 18}));   // the end cap, reversed
    EXPECT_TRUE(ClosedAndOutward());
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(RotationTest, CoplanarityLimitOfAxisAndProfile) {
    for (double y : {0.05, 0.2}) {
        ResetModel();
        host.messageBoxes.clear();
        Axis({0, 0, 0}, {0, 0, 1});
        Vertex(1, 0, 0);
        Vertex(1, y, 1);
        Face({3, 4});
        Select({3, 4});
        // The profile edge leans out of the axis plane by y: 0.05 still counts as coplanar and 0.2
        // does not.
        const bool coplanar = y < 0.1;
        EXPECT_EQ(AxisCoplanar(3, 4), coplanar);
        rSweep(IdRotateSweep, 90, 2);
        EXPECT_EQ(PointList.selected, 0);   // cleared before the test in both cases
        if (coplanar) {
            EXPECT_TRUE(host.messageBoxes.empty());
            EXPECT_EQ(nFaces, 1 + 4 + 1);
        } else {
            ASSERT_EQ(host.messageBoxes.size(), 1u);
            EXPECT_EQ(host.messageBoxes[0].text, "Axis and selected face not in the same plane");
            EXPECT_EQ(host.messageBoxes[0].caption,
                      "Axis of rotation and selected face should be coplanar");
            EXPECT_EQ(nFaces, 1);
            EXPECT_EQ(nVertexSlots, 5);
        }
    }
}

TEST_F(RotationTest, PerpendicularEdgeTolerance) {
    Axis({0, 0, 0}, {0, 0, 1});
    Vertex(1, 0, 0);
    // Along an edge of length 1 from the axis side, a rise of 0.0005 in z is within the
    // perpendicular tolerance and 0.002 is not.
    Vertex(2, 0, 0.0005);
    Vertex(2, 0, 0.002);
    EXPECT_TRUE(PerpendicularToAxis(3, 4));
    EXPECT_FALSE(PerpendicularToAxis(3, 5));
}

TEST_F(RotationTest, SweepWithoutAFaceShowsTheMessage) {
    SquareProfile();
    ClearPointList(PointList);
    // With only 3 and 1 reselected the face is not identified, so nothing is swept.
    Select({3, 1});
    rSweep(IdRotateSweep, 90, 2);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Selected points do not (uniquely) identify a face.");
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(nFaces, 1);
}

TEST_F(RotationTest, ZeroLengthAxisTurnsAboutZThroughTheMark) {
    Vertex(3, 2, 7);
    Select({1});
    // Both axis vertices at (2, 2, 0) give no direction, so the turn is about +z through that
    // point: (3, 2, 7) goes to (2, 3, 7) and keeps its z.
    Axis({2, 2, 0}, {2, 2, 0});
    rSweep(IdRotateMove, 90, 1);
    ExpectNear(Point(1), {2, 3, 7});
}

TEST_F(RotationTest, SweptSurfaceBeyondTheFaceLimitIsRefusedBeforeAnythingIsBuilt) {
    SquareProfile();
    // 10,000 steps of a four-edge profile would need about 40,000 walls; the call must return
    // normally and leave the model unchanged.
    EXPECT_NO_THROW(rSweep(IdRotateSweep, 360, 10000));
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(nVertexSlots, 7);
}

}  // namespace
