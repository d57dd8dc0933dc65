/*
 * Checks the global model store: the vertex, face and face vertex list tables, how their
 * capacities grow in fixed steps, and what happens when growth fails or vertex numbers run out.
 * Further cases cover list indexing, trimming deleted faces, ClearModel, the bounding box kept in
 * gridBox, the planarity check and closing gaps in vertex numbers. Every test starts and ends with
 * ResetModelForTest because the tables are shared globals, and the fixture's HeadlessHost records
 * any message boxes for inspection. Many expected values rely on AddVertices giving vertex v the
 * coordinates (v, 2v, 3v).
 */
#include "model/model_store.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/axis_marks.h"
#include "model/point_list.h"
#include "model/test_limits.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"

namespace {

class ModelStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModelForTest(); }
    void TearDown() override { ResetModelForTest(); }
    HeadlessHost host;
};

TEST_F(ModelStoreTest, FirstVertexCreatesTheTablesAndGetsNumberOne) {
    // AddVertex returns 0 on success and allocates the tables on first use; slot 0 is never a
    // vertex, so the first vertex lands in slot 1 and nVertexSlots becomes 2.
    EXPECT_EQ(AddVertex(1.5, -2.25, 1e-3, 10, 20, 30), 0);
    EXPECT_TRUE(tablesAllocated);
    EXPECT_EQ(vertexCapacity, 4096);
    EXPECT_EQ(faceCapacity, 3072);
    EXPECT_EQ(listCapacity, 8192);
    EXPECT_EQ(nVertexSlots, 2);
    EXPECT_EQ(vertexTable.x[1], 1.5f);
    EXPECT_EQ(vertexTable.y[1], -2.25f);
    EXPECT_EQ(vertexTable.z[1], static_cast<float>(1e-3));
    const VertexInfo& info = vertexTable.info[1];
    EXPECT_EQ(info.screenX, 10);
    EXPECT_EQ(info.screenY, 20);
    EXPECT_EQ(info.depth, 30);
    EXPECT_EQ(info.group, 0);
    // Every slot above the vertex is free.
    EXPECT_EQ(vertexTable.info[2].group, VertexNotInUse);
    EXPECT_EQ(vertexTable.info[4095].group, VertexNotInUse);
}

TEST_F(ModelStoreTest, CapacitiesGrowInFixedStepsStrictlyAboveTheRequest) {
    // Capacity becomes the smallest multiple of the step strictly above the request: 8192 is not
    // above 10000, so 10000 gives 3 x 4096 = 12288, and every new slot starts as VertexNotInUse.
    EnsureVertexCapacity(nullptr, 10000);
    EXPECT_EQ(vertexCapacity, 12288);
    ASSERT_EQ(vertexTable.info.size(), 12288u);
    for (int i = 0; i < 12288; ++i) ASSERT_EQ(vertexTable.info[i].group, VertexNotInUse) << i;
    // Reset so each ensure function below starts from zero capacity.
    ResetModelForTest();

    struct Case {
        int (*ensure)(HWND, std::int32_t);
        std::int32_t* capacity;
        std::int32_t step;
    };
    for (const Case& c : {Case{EnsureVertexCapacity, &vertexCapacity, 4096},
                          Case{EnsureFaceCapacity, &faceCapacity, 1024},
                          Case{EnsureListCapacity, &listCapacity, 4096}}) {
        // Requests rise from 0: 0 gives one step, step - 1 already fits, step itself needs a
        // second step, and 5 x step + 1 jumps straight to 6 x step.
        EXPECT_EQ(c.ensure(nullptr, 0), 0);
        EXPECT_EQ(*c.capacity, c.step);
        c.ensure(nullptr, c.step - 1);  // already strictly above
        EXPECT_EQ(*c.capacity, c.step);
        c.ensure(nullptr, c.step);  // equal is not enough
        EXPECT_EQ(*c.capacity, 2 * c.step);
        c.ensure(nullptr, 5 * c.step + 1);
        EXPECT_EQ(*c.capacity, 6 * c.step);
    }
    // The face table and the face vertex list are resized to match their recorded capacities.
    EXPECT_EQ(faceTable.size(), 6u * 1024);
    EXPECT_EQ(faceVertexList.size(), 6u * 4096);
}

TEST_F(ModelStoreTest, GrowthKeepsTheContents) {
    // 4200 vertices take slots 1 to 4200, so nVertexSlots is 4201 and the next step above it is
    // 8192; values stored before the growth are still in place.
    AddVertices(4200);  // crosses the first step of 4096 slots
    EXPECT_EQ(vertexCapacity, 8192);
    EXPECT_EQ(nVertexSlots, 4201);
    EXPECT_EQ(vertexTable.x[17], 17.0f);
    EXPECT_EQ(vertexTable.z[4200], 12600.0f);
    EXPECT_EQ(vertexTable.info[4200].group, 0);
    EXPECT_EQ(vertexTable.info[4201].group, VertexNotInUse);
}

TEST_F(ModelStoreTest, GrowthFailureShowsTheTablesMessageThenRaisesOutOfMemory) {
    struct Case {
        int (*ensure)(HWND, std::int32_t);
        const char* message;
    };
    for (const Case& c : {Case{EnsureVertexCapacity, "Too many vertices"},
                          Case{EnsureFaceCapacity, "Too many faces"},
                          Case{EnsureListCapacity, "Not enough memory for face table"}}) {
        ResetModelForTest();
        host.messageBoxes.clear();
        // A small first request allocates one step so that the next call is a real growth.
        c.ensure(nullptr, 10);
        // Lowering the growth limit in testLimits makes the 9000 request fail for all three
        // tables; each shows its own message box and then throws FatalError.
        testLimits.tableGrowth = 5000;
        try {
            c.ensure(nullptr, 9000);
            ADD_FAILURE() << "no FatalError for " << c.message;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), "Out of memory");
        }
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, c.message);
        EXPECT_EQ(host.messageBoxes[0].caption, "Error");
        EXPECT_EQ(host.messageBoxes[0].style & 0xF0, MB_ICONERROR);
    }
    // A capacity beyond 32 bits cannot be had either.
    ResetModelForTest();
    host.messageBoxes.clear();
    // The step above INT32_MAX does not fit in 32 bits, so the request fails and listCapacity
    // stays 0.
    EXPECT_THROW(EnsureListCapacity(nullptr, INT32_MAX), FatalError);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Not enough memory for face table");
    EXPECT_EQ(listCapacity, 0);
    // The vertex table failed as a whole: its arrays still match the recorded capacity.
    ResetModelForTest();
    AddVertices(3);
    testLimits.tableGrowth = 4096;
    // Growing from 4096 to 8192 fails under this limit; the capacity, both array sizes and vertex
    // 3's y of 6 are left as they were.
    EXPECT_THROW(EnsureVertexCapacity(nullptr, 5000), FatalError);
    EXPECT_EQ(vertexCapacity, 4096);
    EXPECT_EQ(vertexTable.x.size(), 4096u);
    EXPECT_EQ(vertexTable.info.size(), 4096u);
    EXPECT_EQ(vertexTable.y[3], 6.0f);
}

TEST_F(ModelStoreTest, VertexNumberLimit) {
    AddVertex(0, 0, 0, 0, 0, 0);
    // The slot count jumps without adding vertices so the test reaches the limit quickly; the
    // capacity must still be raised above 32766 for the next slot to exist.
    nVertexSlots = 32766;  // pretend 32765 vertices exist
    EnsureVertexCapacity(nullptr, 32766);
    EXPECT_EQ(AddVertex(7, 8, 9, 0, 0, 0), 0);
    EXPECT_EQ(nVertexSlots, 32767);
    EXPECT_EQ(vertexTable.x[32766], 7.0f);  // the highest vertex number there can be
    try {
        // With vertex 32766 added, one more must throw and leave nVertexSlots and the stored
        // vertex unchanged.
        AddVertex(1, 1, 1, 0, 0, 0);
        FAIL() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Too many vertices (vertex numbers too large)");
    }
    EXPECT_EQ(nVertexSlots, 32767);
    EXPECT_EQ(vertexTable.x[32766], 7.0f);
}

TEST_F(ModelStoreTest, NextFreeListIndexAndTrimmingDeletedFaces) {
    AddVertices(8);
    EXPECT_EQ(NextFreeListIndex(), 0);
    // A face of n vertices takes n + 1 list entries, its vertex numbers starting one past the
    // record start: 4 vertices use entries 0 to 4, so the next free index is 5, and a two-vertex
    // face brings it to 8.
    AppendFaceForTest({1, 2, 3, 4});
    EXPECT_EQ(NextFreeListIndex(), 5);
    AppendFaceForTest({5, -6});
    EXPECT_EQ(NextFreeListIndex(), 8);

    ResetModelForTest();
    AddVertices(3);
    for (int f = 0; f < 10; ++f) AppendFaceForTest({1, 2, 3});
    // faceTable -1 marks a deleted face. Trimming drops deleted faces only from the top, so with
    // face 9 deleted nFaces falls to 9, while face 7 stays counted below the live face 8.
    faceTable[9] = -1;
    faceTable[7] = -1;
    TrimDeletedFaces();
    EXPECT_EQ(nFaces, 9);  // face 7 is still counted
    EXPECT_EQ(NextFreeListIndex(), 9 * 4);
    // Deleting face 8 lets 8 and 7 go as well, so nFaces is 7 and the next free index is 7 x 4 =
    // 28, three vertices plus one entry per face.
    faceTable[8] = -1;
    TrimDeletedFaces();
    EXPECT_EQ(nFaces, 7);
    EXPECT_EQ(NextFreeListIndex(), 7 * 4);  // the dead records above are free again
    EXPECT_EQ(faceTable[8], -1);             // the entries above nFaces keep their values
}

TEST_F(ModelStoreTest, ClearModel) {
    AddVertices(19);
    // 19 vertices mean 20 slots; ClearModel(8) leaves 12 and keeps the tables allocated.
    ClearModel(8);
    EXPECT_EQ(nVertexSlots, 12);
    EXPECT_TRUE(tablesAllocated);

    // Both 0 and a count above the slot count free everything: tables, capacities, faces, groups,
    // the selection list and both axis marks.
    for (std::int16_t n : {0, 30}) {
        ResetModelForTest();
        AddVertices(19);
        AppendFaceForTest({1, 2, 3});
        nGroups = 2;
        AddToPointList(PointList, 3);
        axisMarks = AxisMarks{4, 5, true, true};
        ClearModel(n);
        EXPECT_FALSE(tablesAllocated);
        EXPECT_EQ(nVertexSlots, 0);
        EXPECT_EQ(nFaces, 0);
        EXPECT_EQ(nGroups, 0);
        EXPECT_EQ(vertexCapacity, 0);
        EXPECT_EQ(faceCapacity, 0);
        EXPECT_EQ(listCapacity, 0);
        EXPECT_TRUE(vertexTable.x.empty());
        EXPECT_TRUE(faceVertexList.empty());
        EXPECT_EQ(PointList.selected, 0);
        EXPECT_EQ(PointList.capacity, 0);
        EXPECT_FALSE(axisMarks.SquareMarkSet);
        EXPECT_FALSE(axisMarks.TriangleMarkSet);
    }
    // The grid box keeps its values; clearing an empty program does nothing.
    gridBox.xmax = 42;
    ClearModel(0);
    EXPECT_EQ(gridBox.xmax, 42);
    EXPECT_EQ(nVertexSlots, 0);
}

TEST_F(ModelStoreTest, ComputeBoundingBoxAlwaysHoldsTheOriginAndReachesOne) {
    struct Case {
        float lo, hi;
        float expectMin, expectMax;
    };
    // Each box must hold the origin and reach at least 1 at the top: coordinates within 2 to 5
    // give 0 to 5, and -7 to -2 gives -7 to 1. Vertex 3 at 100 is freed, so it must not widen the
    // box.
    for (const Case& c : {Case{2, 5, 0, 5}, Case{-3, 0.5f, -3, 1}, Case{-7, -2, -7, 1},
                          Case{0.25f, 0.5f, 0, 1}}) {
        ResetModelForTest();
        AddVertex(c.lo, c.hi, c.lo, 0, 0, 0);
        AddVertex(c.hi, c.lo, c.hi, 0, 0, 0);
        AddVertex(100, 100, 100, 0, 0, 0);
        MarkNotInUse({3});  // a free number does not count
        ComputeBoundingBox(false);
        EXPECT_EQ(gridBox.xmin, c.expectMin);
        EXPECT_EQ(gridBox.xmax, c.expectMax);
        EXPECT_EQ(gridBox.ymin, c.expectMin);
        EXPECT_EQ(gridBox.zmax, c.expectMax);
    }
    // extend widens the present bounds instead of starting afresh.
    ResetModelForTest();
    AddVertex(2, 2, 2, 0, 0, 0);
    gridBox.xmin = -20;
    gridBox.xmax = 30;
    // With extend set, vertex 1 at 2 lies inside -20 to 30, so the box is unchanged; a fresh
    // computation then gives 0 to 2.
    ComputeBoundingBox(true);
    EXPECT_EQ(gridBox.xmin, -20);
    EXPECT_EQ(gridBox.xmax, 30);
    ComputeBoundingBox(false);
    EXPECT_EQ(gridBox.xmin, 0);
    EXPECT_EQ(gridBox.xmax, 2);
    // With one slot or none the bounds stay.
    ResetModelForTest();
    gridBox.xmin = 5;
    // With no slots, or only slot 0 left after ClearModel(1), the existing bounds stay.
    ComputeBoundingBox(false);
    EXPECT_EQ(gridBox.xmin, 5);
    AddVertex(1, 1, 1, 0, 0, 0);
    ClearModel(1);
    ComputeBoundingBox(false);
    EXPECT_EQ(gridBox.xmin, 5);
}

TEST_F(ModelStoreTest, CheckFacePlanarUsesTheRawNormal) {
    struct Case {
        double leg;
        double offPlane;
        bool planar;
    };
    // The four corners of a square of side leg lie in z = 0 and vertex 5 sits offPlane above it.
    // An offset of 0.05 passes with legs of 1 but fails with legs of 10, so the check scales with
    // the unnormalised normal, whose length grows with the legs.
    for (const Case& c : {Case{1, 0.05, true}, Case{10, 0.05, false}, Case{1, 0.2, false},
                          Case{10, 0.0, true}}) {
        ResetModelForTest();
        host.messageBoxes.clear();
        AddVertex(0, 0, 0, 0, 0, 0);
        AddVertex(c.leg, 0, 0, 0, 0, 0);
        AddVertex(0, c.leg, 0, 0, 0, 0);
        AddVertex(c.leg, c.leg, 0, 0, 0, 0);
        AddVertex(1, 1, c.offPlane, 0, 0, 0);
        AppendFaceForTest({1, 2, 3, -4, 5});  // signs do not matter
        EXPECT_EQ(CheckFacePlanar(nullptr, 0), c.planar) << c.leg << " " << c.offPlane;
        if (c.planar) {
            EXPECT_TRUE(host.messageBoxes.empty());
        } else {
            ASSERT_EQ(host.messageBoxes.size(), 1u);
            // The message names the first three vertices and the one off the plane, without their
            // signs.
            EXPECT_EQ(host.messageBoxes[0].text, "Four points not in the same plane: 1 2 3 5");
            EXPECT_EQ(host.messageBoxes[0].caption, "Error");
            EXPECT_EQ(host.messageBoxes[0].style & 0xF0, MB_ICONERROR);
        }
    }
    // Three entries are always planar, whatever the coordinates.
    ResetModelForTest();
    AddVertex(0, 0, 0, 0, 0, 0);
    AddVertex(5, 1, 9, 0, 0, 0);
    AddVertex(-4, 7, 2, 0, 0, 0);
    AppendFaceForTest({1, 2, 3});
    EXPECT_TRUE(CheckFacePlanar(nullptr, 0));
}

TEST_F(ModelStoreTest, CompactVertexNumbersRenumbersFacesListAndMarks) {
    AddVertices(10);
    // Numbers 4 to 6 are freed, so 7 to 10 must move down to 4 to 7 everywhere they appear, with
    // entry signs kept.
    MarkNotInUse({4, 5, 6});
    AppendFaceForTest({1, 2, 3, -8});
    AppendFaceForTest({7, 10, 9});
    AppendFaceForTest({9, 10});
    faceTable[1] = -1;  // a deleted face is left alone
    AddToPointList(PointList, 2);
    AddToPointList(PointList, 9);
    AddToPointList(PointList, 3);
    // Toggling 3 off empties the last used slot, so used shrinks to 2; toggling 2 off then leaves
    // -1 in slot 0.
    AddToPointList(PointList, 3);  // the last slot: used shrinks
    AddToPointList(PointList, 2);  // leaves a free slot in front
    axisMarks = AxisMarks{7, 3, true, true};

    // Returns true because numbers moved; the second call at the end finds no gap and returns
    // false.
    EXPECT_TRUE(CompactVertexNumbers());
    EXPECT_EQ(nVertexSlots, 8);
    for (int v = 1; v <= 7; ++v) EXPECT_NE(vertexTable.info[v].group, VertexNotInUse) << v;
    // 7..10 became 4..7, each with its own coordinates.
    EXPECT_EQ(vertexTable.x[4], 7.0f);
    EXPECT_EQ(vertexTable.y[7], 20.0f);
    EXPECT_EQ(vertexTable.x[3], 3.0f);
    const std::int32_t s0 = faceTable[0];
    EXPECT_EQ(faceVertexList[s0 + 4], -5);  // -8 became -5
    EXPECT_EQ(faceVertexList[s0 + 1], 1);
    // Face 0's record takes entries 0 to 4, so the deleted face's record starts at 5 and still
    // names vertex 7 under its old number.
    const std::int32_t s1 = 5;              // the deleted face's record is untouched
    EXPECT_EQ(faceVertexList[s1 + 1], 7);
    const std::int32_t s2 = faceTable[2];
    EXPECT_EQ(faceVertexList[s2 + 1], 6);
    EXPECT_EQ(faceVertexList[s2 + 2], 7);
    ASSERT_EQ(PointList.used, 2);
    EXPECT_EQ(PointList.entries[0], -1);  // free slots stay free
    EXPECT_EQ(PointList.entries[1], 6);   // 9 became 6
    EXPECT_EQ(axisMarks.SquareMark, 4);
    EXPECT_EQ(axisMarks.TriangleMark, 3);

    EXPECT_FALSE(CompactVertexNumbers());  // nothing left to close
    EXPECT_EQ(nVertexSlots, 8);
}

TEST_F(ModelStoreTest, CompactVertexNumbersCutsFreeNumbersAtTheTop) {
    AddVertices(6);
    // The freed 5 and 6 at the top are cut off and the gap at 1 is closed: 2 to 4 become 1 to 3,
    // leaving nVertexSlots 4. With every vertex freed, only slot 0 remains.
    MarkNotInUse({1, 5, 6});
    EXPECT_TRUE(CompactVertexNumbers());
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(vertexTable.x[1], 2.0f);
    EXPECT_EQ(vertexTable.x[3], 4.0f);

    ResetModelForTest();
    AddVertices(3);
    MarkNotInUse({1, 2, 3});
    EXPECT_TRUE(CompactVertexNumbers());
    EXPECT_EQ(nVertexSlots, 1);
}

}  // namespace
