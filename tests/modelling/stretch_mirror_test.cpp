#include "modelling/stretch_mirror.h"

#include <limits>

#include "model/axis_marks.h"
#include "tests/support/transforms.h"

namespace {

using Ints = std::vector<int>;

class StretchMirrorTest : public OpsTest {
protected:
    // Fixed vertex 1 at x = 2; a triangle 2, 3, 4 and a segment 2, 3, all three selected.
    void Model() {
        Vertex(2, 0, 0);
        Vertex(5, 1, 1);
        Vertex(6, 2, 1);
        Vertex(5, 3, 2);
        Face({2, 3, -4});
        Face({2, 3});
        Face({1, 2, 3});   // the fixed vertex is not selected: never reversed
        Select({2, 3, 4});
        axisMarks.SquareMark = 1;
        axisMarks.SquareMarkSet = true;
    }
    static void Stretch(float x, float y, float z) {
        const float percent[3] = {x, y, z};
        StretchSelection(percent);
    }
};

TEST_F(StretchMirrorTest, ScalesAboutTheFixedVertexAndClearsTheMarkButKeepsItsNumber) {
    Model();
    axisMarks.TriangleMarkSet = true;
    Stretch(200, 50, 100);
    EXPECT_EQ(Point(2).x, 8);     // 2 + 2 * 3
    EXPECT_EQ(Point(2).y, 0.5);
    EXPECT_EQ(Point(4).z, 2);
    EXPECT_EQ(Point(1).x, 2);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_FALSE(axisMarks.TriangleMarkSet);
    EXPECT_EQ(axisMarks.SquareMark, 1);
    // A second stretch without a new mark uses the same fixed vertex.
    Stretch(50, 100, 100);
    EXPECT_EQ(Point(2).x, 5);
    EXPECT_EQ(Entries(0), (Ints{2, 3, -4}));
}

TEST_F(StretchMirrorTest, AnOddNumberOfMirroredAxesReversesWhollySelectedFaces) {
    struct Case {
        float x, y, z;
        bool reversed;
    };
    for (const Case& c : {Case{-100, 100, 100, true}, Case{-100, -100, 100, false},
                          Case{-100, -100, -100, true}, Case{-100, 0, 100, false}}) {
        ResetModel();
        Model();
        Stretch(c.x, c.y, c.z);
        EXPECT_EQ(Point(2).x, c.x < 0 ? -1.0 : 5.0);   // mirrored in x = 2
        EXPECT_EQ(Entries(0), c.reversed ? (Ints{4, -3, 2}) : (Ints{2, 3, -4}));
        EXPECT_EQ(Entries(1), (Ints{2, 3}));
        EXPECT_EQ(Entries(2), (Ints{1, 2, 3}));
    }
}

TEST_F(StretchMirrorTest, MirroredClosedSolidStaysOutward) {
    // A tetrahedron turned outwards, mirrored in y about its first vertex.
    Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(0, 0, 1);
    Face({1, 3, 2});
    Face({1, 2, 4});
    Face({1, 4, 3});
    Face({2, 3, 4});
    ASSERT_TRUE(ClosedAndOutward());
    SelectRange(1, 4);
    axisMarks.SquareMark = 1;
    Stretch(100, -100, 100);
    EXPECT_EQ(Point(3).y, -1);
    EXPECT_TRUE(ClosedAndOutward());
}

TEST_F(StretchMirrorTest, ContractionMergesEveryCoincidingVertexIntoTheLastSelected) {
    Model();
    Vertex(2.00002, 0, 0);                // 5: within 0.0001 of the fixed point, not selected
    Vertex(2.001, 0, 0);                  // 6: too far
    Face({5, 6, 3, 4});
    Face({2, 3});                         // the last face collapses and is trimmed away
    Stretch(0, 0, 0);
    // 2, 3, 4 moved onto vertex 1; 4, the last selected, absorbs 1, 2, 3 and 5.
    for (int v : {1, 2, 3, 5}) EXPECT_EQ(vertexTable.info[v].group, VertexNotInUse) << v;
    EXPECT_TRUE(VertexInUse(4));
    EXPECT_TRUE(VertexInUse(6));
    EXPECT_EQ(Point(4).x, 2);
    EXPECT_TRUE(FaceDeleted(0));          // triangle to one entry
    EXPECT_TRUE(FaceDeleted(1));          // segment to one entry
    EXPECT_TRUE(FaceDeleted(2));
    EXPECT_EQ(Entries(3), (Ints{4, 6, 4}));   // first and last are not compared
    EXPECT_EQ(nFaces, 4);
    EXPECT_EQ(Selection(), (Ints{2, 3, 4}));  // merged vertices stay selected
}

TEST_F(StretchMirrorTest, FlatteningOneAxisNeitherReversesNorContracts) {
    Model();
    Stretch(0, 100, 100);
    EXPECT_EQ(Point(2).x, 2);
    EXPECT_EQ(Point(3).x, 2);
    EXPECT_TRUE(VertexInUse(2));
    EXPECT_EQ(Entries(0), (Ints{2, 3, -4}));
}

TEST_F(StretchMirrorTest, RefusesWithoutSelectionOrFixedVertex) {
    Model();
    axisMarks.SquareMark = 0;
    Stretch(50, 50, 50);
    axisMarks.SquareMark = 6;             // beyond the vertices
    Stretch(50, 50, 50);
    axisMarks.SquareMark = 1;
    vertexTable.info[1].group = VertexNotInUse;
    Stretch(50, 50, 50);
    ClearPointList(PointList);
    Stretch(50, 50, 50);
    ASSERT_EQ(host.messageBoxes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.messageBoxes[i].text, "No fixed point selected");
        EXPECT_EQ(host.messageBoxes[i].caption, "Use Transform | SqMark");
    }
    EXPECT_EQ(host.messageBoxes[3].text, "No points selected");
    EXPECT_EQ(host.messageBoxes[3].caption, "Error");
    EXPECT_EQ(Point(2).x, 5);
}

TEST_F(StretchMirrorTest, HugeFactorsSaturateInsteadOfOverflowing) {
    Model();
    vertexTable.x[2] = 1e5f;
    vertexTable.x[3] = -1e5f;
    Stretch(3e38f, 100, 100);
    EXPECT_EQ(vertexTable.x[2], std::numeric_limits<float>::max());
    EXPECT_EQ(vertexTable.x[3], -std::numeric_limits<float>::max());
}

}  // namespace
