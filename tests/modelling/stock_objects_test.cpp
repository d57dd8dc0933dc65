// The stock objects: numbering, face order, outward faces, closed surfaces, the selection they
// leave, and the helpers AddSelectedVertex and AppendFace.
#include "modelling/stock_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/new_vertex.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"
#include "tests/support/solids.h"
#include "view/viewing.h"

namespace {

// The model is global, so SetUp clears it and zeroes the counts, and TearDown clears it again for
// other suites. The host collects the message boxes that refusals show.
class StockObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        nVertexSlots = 0;
        nFaces = 0;
        viewState = ViewState{};
    }
    void TearDown() override { ResetModel(); }

    HeadlessHost host;
};

struct FirstFacesCase {
    const char* name;
    int kind;
    int n;
    int vertices;
    int faces;
    // Signed vertex numbers for the first faces. A negative entry marks the edge arriving at that
    // vertex as hidden.
    std::vector<std::vector<int>> firstFaces;
};

// A prism of n has 2n + 2 vertices (two rims and two centres) and 3n faces: 4 gives 10 and 12. A
// pyramid of n has n + 2 vertices and 2n faces. A sphere of m slices has m - 1 rings of 2m points
// plus 2 poles, and 2m² faces: 6 gives 5·12 + 2 = 62 and 72.
const FirstFacesCase FirstFacesCases[] = {
    {"Cube", StockCube, 0, 8, 6, {{4, 3, 2, 1}, {5, 6, 7, 8}, {1, 2, 6, 5}}},
    {"Prism4", StockPrism, 4, 10, 12, {{1, 3, 4, 2}, {-3, 1, -9}, {-2, 4, -10}, {3, 5, 6, 4}}},
    {"Prism3", StockPrism, 3, 8, 9, {{1, 3, 4, 2}, {-3, 1, -7}, {-2, 4, -8}}},
    {"Pyramid3", StockPyramid, 3, 5, 6, {{1, 2, 5}, {-2, 1, -4}, {2, 3, 5}, {-3, 2, -4}}},
    {"Pyramid4", StockPyramid, 4, 6, 8, {{1, 2, 6}, {-2, 1, -5}}},
    // Octahedron: poles 1 (south) and 2 (north), the equator 3..6.
    {"Sphere2", StockSphere, 2, 6, 8, {{2, 3, 4}, {2, 4, 5}, {2, 5, 6}, {2, 6, 3}, {3, 1, 4}}},
    // North cap of 12 triangles, then the first band quadrilateral.
    {"Sphere6", StockSphere, 6, 62, 72, {{2, 3, 4}, {2, 4, 5}}},
};

class FirstFacesTest : public StockObjectTest,
                       public ::testing::WithParamInterface<FirstFacesCase> {};

TEST_P(FirstFacesTest, CountsAndFirstFacesOnAnEmptyModel) {
    const FirstFacesCase& t = GetParam();
    ASSERT_TRUE(CreateStockObject(t.kind, t.n));
    EXPECT_EQ(nVertexSlots, t.vertices + 1);
    EXPECT_EQ(nFaces, t.faces);
    for (std::size_t f = 0; f < t.firstFaces.size(); ++f)
        EXPECT_EQ(FaceEntries(static_cast<int>(f)), t.firstFaces[f]) << "face " << f;
    // The new vertices are the selection, in their order.
    std::vector<int> all;
    for (int v = 1; v <= t.vertices; ++v) all.push_back(v);
    EXPECT_EQ(SelectedVertices(), all);
    // Building marks the screen coordinates as needing recalculation.
    EXPECT_EQ(viewState.ScreenCoordsStale, 1);
}

INSTANTIATE_TEST_SUITE_P(Stock, FirstFacesTest, ::testing::ValuesIn(FirstFacesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockObjectTest, SphereSixFirstBandAndLastFace) {
    ASSERT_TRUE(CreateStockObject(StockSphere, 6));
    // Rings of 12 points: ring 1 is 3..14, ring 2 is 15..26; ring 5 (the last) 51..62.
    EXPECT_EQ(FaceEntries(12), (std::vector<int>{3, 15, 16, 4}));
    // The last south-cap triangle closes ring 5 back to its first point, 51, at the south pole 1.
    EXPECT_EQ(FaceEntries(71), (std::vector<int>{62, 1, 51}));
}

TEST_F(StockObjectTest, CoordinatesOfThePiecesThatNameTheObject) {
    ASSERT_TRUE(CreateStockObject(StockPyramid, 3));
    EXPECT_FLOAT_EQ(vertexTable.z[5], 2.0f);  // apex
    EXPECT_FLOAT_EQ(vertexTable.x[5], 0.0f);
    EXPECT_FLOAT_EQ(vertexTable.x[1], 1.0f);  // base vertex 0 at angle 0
    // Base vertex 1 at angle 2π/3 on the unit circle.
    EXPECT_FLOAT_EQ(vertexTable.y[2], static_cast<float>(std::sin(6.283185307179586 / 3)));

    // The pyramid filled slots 1..5, so the octahedron is numbered from 6.
    ASSERT_TRUE(CreateStockObject(StockSphere, 2));
    // c = 6: south pole, north pole, then the equator at angle 0, 90, 180, 270 degrees.
    EXPECT_FLOAT_EQ(vertexTable.z[6], -1.0f);
    EXPECT_FLOAT_EQ(vertexTable.z[7], 1.0f);
    EXPECT_FLOAT_EQ(vertexTable.x[8], 1.0f);
    EXPECT_FLOAT_EQ(vertexTable.y[9], 1.0f);
    EXPECT_NEAR(vertexTable.z[8], 0.0f, 1e-7);
}

// Every stock object is a closed surface with its faces turned outwards.
struct SolidCase {
    int kind;
    int n;
    double interiorZ;  // a point inside: (0, 0, interiorZ)
    double volume;     // expected volume, 0 when only bounds are checked
};

std::vector<SolidCase> SolidCases() {
    // The cube's volume is 8 (side 2). A regular n-gon of circumradius 1 has area n/2·sin(2π/n).
    // The volumes imply a height of 2, giving a prism of 2·base and a pyramid of 2·base/3. For n =
    // 4, the base is 2, so the prism is 4 and the pyramid 4/3. The pyramid's inside point is
    // raised to z = 0.5.
    std::vector<SolidCase> cases{{StockCube, 0, 0, 8}};
    const double twoPi = 6.283185307179586;
    for (int n : {3, 4, 5, 7, 12, 40}) {
        const double base = n / 2.0 * std::sin(twoPi / n);
        cases.push_back({StockPrism, n, 0, 2 * base});
        cases.push_back({StockPyramid, n, 0.5, 2 * base / 3});
    }
    // Only the octahedron has a closed-form volume, 4/3. The other spheres are checked to lie
    // between 0 and the unit ball.
    for (int m : {2, 3, 4, 6, 9}) cases.push_back({StockSphere, m, 0, m == 2 ? 4.0 / 3 : 0});
    return cases;
}

class SolidTest : public StockObjectTest, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(SolidTest, EveryEdgeOnceEachWayAndFacesOutward) {
    const SolidCase& t = GetParam();
    // Built into a model that already has an object, so the numbering starts elsewhere.
    ASSERT_TRUE(CreateStockObject(StockCube, 0));
    const int firstFace = nFaces;
    ASSERT_TRUE(CreateStockObject(t.kind, t.n));

    // An empty result means every directed edge from firstFace on occurs once, and its reverse
    // once.
    EXPECT_EQ(EdgePairingFault(firstFace), "");
    const double volume = SignedVolume6(firstFace) / 6;
    if (t.volume > 0) {
        EXPECT_NEAR(volume, t.volume, 1e-5 * t.volume);
    } else {
        EXPECT_GT(volume, 0.0);
        EXPECT_LT(volume, 4.0 / 3 * 3.1415927);
    }
    // Each face by its own first three vertices: the normal points away from the inside.
    for (int f = firstFace; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        const int a = std::abs(e[0]), b = std::abs(e[1]), c = std::abs(e[2]);
        const double ux = vertexTable.x[b] - vertexTable.x[a],
                     uy = vertexTable.y[b] - vertexTable.y[a],
                     uz = vertexTable.z[b] - vertexTable.z[a];
        const double vx = vertexTable.x[c] - vertexTable.x[a],
                     vy = vertexTable.y[c] - vertexTable.y[a],
                     vz = vertexTable.z[c] - vertexTable.z[a];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double out =
            nx * vertexTable.x[a] + ny * vertexTable.y[a] + nz * (vertexTable.z[a] - t.interiorZ);
        EXPECT_GT(out, 0.0) << "face " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Stock, SolidTest, ::testing::ValuesIn(SolidCases()), [](const auto& info) {
    return std::to_string(info.param.kind) + "_" + std::to_string(info.param.n);
});

TEST_F(StockObjectTest, CapsShowOnlyTheirRim) {
    ASSERT_TRUE(CreateStockObject(StockPrism, 5));
    // Bottom and top caps: the edges arriving at the rim vertex taken first and at the centre
    // are hidden, the rim edge between them is not.
    for (int f = 0; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        // The five side faces are quadrilaterals with every edge shown. The caps are triangles
        // whose first and third entries are negative.
        if (e.size() == 4) {
            for (int v : e) EXPECT_GT(v, 0);
        } else {
            EXPECT_LT(e[0], 0);
            EXPECT_GT(e[1], 0);
            EXPECT_LT(e[2], 0);
        }
    }
}

// 3 existing vertices push the cube to 4..11, so face 0 becomes 7, 6, 5, 4. The earlier selection
// of vertex 2 is dropped, and the square mark is cleared.
TEST_F(StockObjectTest, SecondObjectNumbersOnAndDropsTheEarlierSelection) {
    AddVertices(3);  // vertices 1..3, not selected
    AddToPointList(PointList, 2);
    axisMarks.SquareMark = 1;
    axisMarks.SquareMarkSet = true;
    ASSERT_TRUE(CreateStockObject(StockCube, 0));
    EXPECT_EQ(nVertexSlots, 12);
    EXPECT_EQ(FaceEntries(0), (std::vector<int>{7, 6, 5, 4}));
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(axisMarks.SquareMarkSet);
}

// The single vertex takes its coordinates from NewVertex and its number from the next free slot,
// 3. It is placed in group 0 with no screen position, and it alone is selected.
TEST_F(StockObjectTest, SingleVertexAtTheTypedCoordinates) {
    AddVertices(2);
    AddToPointList(PointList, 1);
    NewVertex = NewVertexCoordinates{1.5f, -2.0f, 3.25f};
    ASSERT_TRUE(CreateStockObject(StockVertex, 0));
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(nFaces, 0);
    EXPECT_FLOAT_EQ(vertexTable.x[3], 1.5f);
    EXPECT_FLOAT_EQ(vertexTable.y[3], -2.0f);
    EXPECT_FLOAT_EQ(vertexTable.z[3], 3.25f);
    EXPECT_EQ(vertexTable.info[3].group, 0);
    EXPECT_EQ(vertexTable.info[3].screenX, VertexNotInUse);  // position unknown
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{3}));
}

// A prism of 0 is raised to 3, giving 9 faces. A sphere of -5 is raised to 2, adding the
// octahedron's 8 faces.
TEST_F(StockObjectTest, ParameterBelowItsMinimumIsRaisedToIt) {
    ASSERT_TRUE(CreateStockObject(StockPrism, 0));
    EXPECT_EQ(nFaces, 9);
    ASSERT_TRUE(CreateStockObject(StockSphere, -5));
    EXPECT_EQ(nFaces, 9 + 8);
}

TEST_F(StockObjectTest, UnknownKindBuildsNothing) {
    EXPECT_FALSE(CreateStockObject(4016, 3));
    EXPECT_EQ(nVertexSlots, 0);
}

// An object beyond the vertex numbers or the face count is refused before anything changes.
struct OversizeCase {
    const char* name;
    int existingVertices;
    int kind;
    int n;
    const char* message;
};

// A sphere of 128 fits its 2·128·127 + 2 = 32514 vertices but needs 2·128² = 32768 faces. A sphere
// of 129 needs 33026 vertices. A prism of 32767 needs 65536 vertices. 32759 existing vertices
// leave no room for the cube's 8, and 32766 leave none for one more vertex.
const OversizeCase OversizeCases[] = {
    {"SphereBeyondTheFaceCount", 0, StockSphere, 128, "Too many faces"},  // 32768 faces
    {"SphereBeyondVertexNumbers", 0, StockSphere, 129, "Too many vertices"},
    {"PrismOfTheLargestN", 0, StockPrism, 32767, "Too many vertices"},
    {"CubeOneVertexTooMany", 32759, StockCube, 0, "Too many vertices"},
    {"VertexAtTheLimit", 32766, StockVertex, 0, "Too many vertices"},
};

class OversizeTest : public StockObjectTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(OversizeTest, RefusedWithAMessageAndNothingChanged) {
    const OversizeCase& t = GetParam();
    AddVertices(t.existingVertices);
    if (t.existingVertices > 0) AddToPointList(PointList, 1);
    const std::int16_t slots = nVertexSlots;
    EXPECT_FALSE(CreateStockObject(t.kind, t.n));
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, t.message);
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(nVertexSlots, slots);
    EXPECT_EQ(nFaces, 0);
    // The existing selection of vertex 1 survives the refusal.
    EXPECT_EQ(PointList.selected, t.existingVertices > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Stock, OversizeTest, ::testing::ValuesIn(OversizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockObjectTest, LargestObjectsThatFitAreBuilt) {
    // 127 slices: 32006 vertices and 32258 faces.
    ASSERT_TRUE(CreateStockObject(StockSphere, 127));
    EXPECT_EQ(nVertexSlots, 32007);
    EXPECT_EQ(nFaces, 32258);
    EXPECT_EQ(EdgePairingFault(0), "");
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(StockObjectTest, CubeUpToTheLastVertexNumber) {
    AddVertices(32758);
    ASSERT_TRUE(CreateStockObject(StockCube, 0));
    EXPECT_EQ(nVertexSlots, MaxVertexSlots);
    EXPECT_EQ(FaceEntries(0), (std::vector<int>{32762, 32761, 32760, 32759}));
}

// The fourth argument 0 gives a triangle. Each record is a count followed by the entries, so the
// first record takes 1 + 3 = 4 list slots and the second 1 + 4 = 5.
TEST_F(StockObjectTest, AppendFaceKeepsSignsAndChainsRecords) {
    AddVertices(5);
    AppendFace(1, -2, 3, 0);
    AppendFace(-4, 5, 1, -2);
    ASSERT_EQ(nFaces, 2);
    EXPECT_EQ(FaceEntries(0), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(FaceEntries(1), (std::vector<int>{-4, 5, 1, -2}));
    EXPECT_EQ(faceTable[1], faceTable[0] + 4);
    EXPECT_EQ(NextFreeListIndex(), faceTable[1] + 5);
}

TEST_F(StockObjectTest, AppendFaceRefusesBeyondTheFaceCount) {
    AddVertices(3);
    nFaces = 0;
    // Filling the table to MaxFaces works. One more face throws FatalError and leaves the count at
    // MaxFaces.
    for (int f = 0; f < MaxFaces; ++f) AppendFace(1, 2, 3, 0);
    EXPECT_EQ(nFaces, MaxFaces);
    EXPECT_THROW(AppendFace(1, 2, 3, 0), FatalError);
    EXPECT_EQ(nFaces, MaxFaces);
}

TEST_F(StockObjectTest, AddSelectedVertexJoinsTheSelection) {
    AddVertices(3);
    for (std::int16_t v : {1, 2, 3}) AddToPointList(PointList, v);
    // Adding 2 again takes it out of the selection, as the result shows. The new vertex 4 fills
    // that gap between 1 and 3, and the next vertex, 5, goes to the end.
    AddToPointList(PointList, 2);  // leaves a free slot between 1 and 3
    AddSelectedVertex(7, 8, 9);
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{1, 4, 3}));
    AddSelectedVertex(0, 0, 0);
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{1, 4, 3, 5}));
    EXPECT_FLOAT_EQ(vertexTable.y[4], 8.0f);
    EXPECT_EQ(viewState.ScreenCoordsStale, 1);
}

// Each row gives a kind's default, its minimum and its prompt. These are the values the dialog
// tests propose and clamp to.
TEST(ParameterTable, DefaultsMinimumsAndPrompts) {
    struct Row {
        int kind;
        int def, min;
        const char* prompt;
    };
    const Row rows[] = {
        {StockPrism, 4, 3, "prism?"},
        {StockPyramid, 4, 3, "pyramid?"},
        {StockSphere, 6, 2, "Into how many horizontal slices is the sphere to be divided?"},
        {ParameterGroupNumber, 1, 1, "New number for currently selected group:"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ParameterDefault(r.kind), r.def) << r.kind;
        EXPECT_EQ(ParameterMinimum(r.kind), r.min) << r.kind;
        EXPECT_STREQ(ParameterPrompt(r.kind), r.prompt) << r.kind;
    }
}

}  // namespace
