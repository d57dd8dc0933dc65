/*
 * Tests of ReverseFace, MoveSelection, CopySelection and SweepFace, each building a small model
 * through the OpsTest helpers, running one operation and reading back face records with Entries,
 * positions with Point, and the selection. A face record is a count followed by vertex numbers in
 * faceVertexList, reached through faceTable. A negative entry marks the edge that arrives at it
 * from the previous entry as invisible, so reversing, copying and sweeping must carry the sign
 * along with that edge.
 */
#include "modelling/move_copy_sweep.h"

#include <limits>

#include "modelling/reverse_face.h"
#include "tests/support/transforms.h"

namespace {

using Ints = std::vector<int>;

class MoveCopySweepTest : public OpsTest {
protected:
    // The unit square in the plane z = 0 as face 0, [1, 2, 3, 4], all four selected.
    void UnitSquare() {
        Vertex(0, 0, 0);
        Vertex(0, 1, 0);
        Vertex(1, 1, 0);
        Vertex(1, 0, 0);
        Face({1, 2, 3, 4});
        SelectRange(1, 4);
    }
};

TEST_F(MoveCopySweepTest, ReverseFaceReversesTheCycleAndKeepsInvisibleEdgesOnTheirEdges) {
    struct Case {
        Ints before, after;
    };
    // Reversal starts at the old third entry and runs backwards: 1, 2, 3, 4, 5 becomes 3, 2, 1, 5,
    // 4. The -2 marked edge 1-2, so the sign moves to 1, which now arrives from 2.
    const Case cases[] = {
        {{1, -2, 3, 4, 5}, {3, 2, -1, 5, 4}},
        {{7, 8, 9}, {9, 8, 7}},
        {{-1, 2, 3, 4}, {3, 2, 1, -4}},
        {{1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {{4, -5}, {4, -5}},   // a segment has no orientation
        {{6}, {6}},
    };
    for (const Case& c : cases) {
        ResetModel();
        AddVertices(9);
        AppendFaceForTest({1, 2});   // another face before, so the index matters
        int f = nFaces;
        // The record is written by hand: its count goes at the first free index, then the entries,
        // and faceTable points at the count.
        const std::int32_t s = NextFreeListIndex();
        EnsureFaceCapacity(nullptr, f + 1);
        faceVertexList[s] = static_cast<std::int16_t>(c.before.size());
        for (std::size_t i = 0; i < c.before.size(); ++i)
            faceVertexList[s + 1 + i] = static_cast<std::int16_t>(c.before[i]);
        faceTable[f] = s;
        ++nFaces;
        ReverseFace(f);
        EXPECT_EQ(Entries(f), c.after);
        EXPECT_EQ(Entries(0), (Ints{1, 2}));
        ReverseFace(f);   // twice is the identity
        EXPECT_EQ(Entries(f), c.before);
    }
    ReverseFace(-1);   // no such faces: nothing happens
    ReverseFace(nFaces);
}

TEST_F(MoveCopySweepTest, MoveTranslatesOnlyTheSelection) {
    AddVertices(3);
    Select({3, 1});
    // Vertex 1 starts at (1, 2, 3), so this offset takes it to (1.5, 1, 5); vertex 3 starts at z =
    // 9.
    const float offset[3] = {0.5f, -1, 2};
    MoveSelection(offset);
    EXPECT_EQ(Point(1).x, 1.5);
    EXPECT_EQ(Point(1).y, 1);
    EXPECT_EQ(Point(1).z, 5);
    EXPECT_EQ(Point(2).x, 2);   // not selected
    EXPECT_EQ(Point(3).z, 11);
    EXPECT_EQ(viewState.ScreenCoordsStale, 1);

    // A sum beyond the float range stays at the largest float instead of becoming infinite.
    const float huge[3] = {3e38f, -3e38f, 0};
    // Two moves of 3e38 add 6e38, beyond the float maximum of about 3.4e38.
    MoveSelection(huge);
    MoveSelection(huge);
    EXPECT_EQ(vertexTable.x[1], std::numeric_limits<float>::max());
    EXPECT_EQ(vertexTable.y[1], -std::numeric_limits<float>::max());
}

TEST_F(MoveCopySweepTest, CopyDuplicatesSelectedVerticesAndWhollySelectedFaces) {
    AddVertices(5);
    vertexTable.info[2].group = 3;
    Face({1, -2, 3});       // wholly selected: copied with its signs
    Face({3, 4, 5});        // 5 not selected: not copied
    Face({2, 3});           // a segment, copied
    Select({3, 1, 2});
    CopySelection();
    // Copies numbered from the old nVertexSlots in selection order: 3->6, 1->7, 2->8.
    ASSERT_EQ(nVertexSlots, 9);
    EXPECT_EQ(Selection(), (Ints{6, 7, 8}));
    EXPECT_EQ(Point(6).x, 3);
    EXPECT_EQ(Point(7).z, 3);
    EXPECT_EQ(vertexTable.info[8].group, 0);   // groups are not copied
    ASSERT_EQ(nFaces, 5);
    // Face 1, -2, 3 maps through 1->7, 2->8, 3->6 to 7, -8, 6, keeping the invisible mark on the
    // copy of 2; the copies follow the three existing faces.
    EXPECT_EQ(Entries(3), (Ints{7, -8, 6}));
    EXPECT_EQ(Entries(4), (Ints{8, 6}));
    EXPECT_EQ(Entries(1), (Ints{3, 4, 5}));
}

TEST_F(MoveCopySweepTest, CopySkipsDeletedFacesAndAbandonedFacesLeaveNoTrace) {
    AddVertices(4);
    Face({1, 2, 3});
    Face({1, 2, 4});        // 4 not selected: abandoned after writing two entries
    Face({2, 3, 1});
    faceTable[0] = -1;      // deleted
    Select({1, 2, 3});
    CopySelection();
    ASSERT_EQ(nFaces, 4);
    // Copies number from 5 in selection order, so face 2, 3, 1 becomes 6, 7, 5; the free index
    // lies just past its count and three entries, so nothing written for the abandoned face
    // remains.
    EXPECT_EQ(Entries(3), (Ints{6, 7, 5}));
    EXPECT_EQ(NextFreeListIndex(), faceTable[3] + 4);
}

TEST_F(MoveCopySweepTest, SweptSquareAlongPlusZ) {
    UnitSquare();
    const float d[3] = {0, 0, 1};
    SweepFace(d);
    ASSERT_EQ(nFaces, 6);
    ASSERT_EQ(nVertexSlots, 9);
    EXPECT_EQ(Entries(0), (Ints{1, 2, 3, 4}));
    // The top is the reversed copy, so it faces away from the base: 5, 6, 7, 8 reversed from its
    // third entry gives 7, 6, 5, 8.
    EXPECT_EQ(Entries(1), (Ints{7, 6, 5, 8}));
    // Each wall for the base edge a-b runs a, a + 4, b + 4, b.
    EXPECT_EQ(Entries(2), (Ints{1, 5, 6, 2}));
    EXPECT_EQ(Entries(3), (Ints{2, 6, 7, 3}));
    EXPECT_EQ(Entries(4), (Ints{3, 7, 8, 4}));
    EXPECT_EQ(Entries(5), (Ints{4, 8, 5, 1}));
    for (int v = 5; v <= 8; ++v) {
        EXPECT_EQ(Point(v).x, Point(v - 4).x);
        EXPECT_EQ(Point(v).y, Point(v - 4).y);
        EXPECT_EQ(Point(v).z, 1);
        EXPECT_EQ(vertexTable.info[v].screenX, VertexNotInUse);
    }
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_TRUE(ClosedAndOutward());
}

TEST_F(MoveCopySweepTest, SweptSquareAlongMinusZReversesTheBaseFirst) {
    UnitSquare();
    const float d[3] = {0, 0, -1};
    SweepFace(d);
    ASSERT_EQ(nFaces, 6);
    // Along -z the base is reversed first, to 3, 2, 1, 4, and the copies follow that order (3->5,
    // 2->6, 1->7, 4->8), which gives the wall 3, 5, 6, 2.
    EXPECT_EQ(Entries(0), (Ints{3, 2, 1, 4}));
    const int copied[] = {3, 2, 1, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Point(5 + i).x, Point(copied[i]).x);
        EXPECT_EQ(Point(5 + i).y, Point(copied[i]).y);
        EXPECT_EQ(Point(5 + i).z, -1);
    }
    EXPECT_EQ(Entries(1), (Ints{7, 6, 5, 8}));
    EXPECT_EQ(Entries(2), (Ints{3, 5, 6, 2}));
    EXPECT_EQ(Entries(5), (Ints{4, 8, 5, 3}));
    EXPECT_TRUE(ClosedAndOutward());
}

TEST_F(MoveCopySweepTest, SweptSegmentCoversTheStripFromBothSides) {
    Vertex(0, 0, 0);
    Vertex(1, 0, 0);
    Face({1, 2});
    Select({1, 2});
    const float d[3] = {0, 1, 0};
    SweepFace(d);
    ASSERT_EQ(nFaces, 4);
    EXPECT_EQ(Entries(0), (Ints{1, 2}));
    EXPECT_EQ(Entries(1), (Ints{3, 4}));
    // The two walls are the same quadrilateral with opposite cycles.
    EXPECT_EQ(Entries(2), (Ints{1, 3, 4, 2}));
    EXPECT_EQ(Entries(3), (Ints{2, 4, 3, 1}));
}

TEST_F(MoveCopySweepTest, SweptFaceWithAHoleSharesBridgeCopiesAndHasNoWallsOnBridges) {
    // Outer square 1..4 facing -z, hole 5..8 run the other way, bridged between 1 and 5.
    Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 1, 0), Vertex(1, 0, 0);
    Vertex(0.25, 0.25, 0), Vertex(0.25, 0.75, 0), Vertex(0.75, 0.75, 0), Vertex(0.75, 0.25, 0);
    Face({-1, 2, 3, 4, 1, -5, 8, 7, 6, 5});
    Select({1, 2, 3});
    const float d[3] = {0, 0, 2};
    SweepFace(d);
    // Copies 9..18 for the ten positions; positions 5 and 10 repeat 1 and 5.
    EXPECT_EQ(vertexTable.info[13].group, VertexNotInUse);
    EXPECT_EQ(vertexTable.info[18].group, VertexNotInUse);
    EXPECT_EQ(vertexTable.info[9].group, 0);
    EXPECT_EQ(vertexTable.info[14].group, 0);
    // Walls come only from the four outer and the four hole edges; the bridge edges 1-5 and 5-1
    // get none.
    ASSERT_EQ(nFaces, 1 + 1 + 8);   // base, top, eight walls
    ReverseFace(1);
    EXPECT_EQ(Entries(1), (Ints{-9, 10, 11, 12, 9, -14, 15, 16, 17, 14}));
    ReverseFace(1);
    for (int f = 2; f < nFaces; ++f) {
        for (int v : Entries(f)) {
            EXPECT_NE(v, 13);
            EXPECT_NE(v, 18);
        }
    }
    double volume = 0;
    EXPECT_TRUE(ClosedAndOutward(&volume));
    // The solid is the unit square minus the 0.5 by 0.5 hole, 0.75, times the sweep length 2.
    EXPECT_NEAR(volume, 0.75 * 2, 1e-6);
}

TEST_F(MoveCopySweepTest, SweepWithoutAFaceChangesNothing) {
    UnitSquare();
    ClearPointList(PointList);
    Select({2, 4});   // not the first two entries of the square
    const float d[3] = {0, 0, 1};
    SweepFace(d);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Selected points do not identify a face");
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(nVertexSlots, 5);
    EXPECT_EQ(PointList.selected, 2);
}

}  // namespace
