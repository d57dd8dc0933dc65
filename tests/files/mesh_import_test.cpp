// Opening and importing the mesh formats of other programs: what the model holds afterwards,
// the merging of triangles into faces, the turning of the faces, and the refusals that leave
// the model as it was.
#include "files/mesh_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "files/data_file.h"
#include "files/plane_triangulation.h"
#include "platform/headless/headless_host.h"
#include "tests/files/mesh_test_support.h"
#include "tests/support/model.h"
#include "tests/support/solids.h"
#include "view/viewing.h"

namespace fs = std::filesystem;

namespace {

// Path prefix for the fixture files, joined at compile time from the TESMO_SOURCE_DIR macro and a
// literal. The tests read these files where they are and never write to them.
const std::string Fixtures = TESMO_SOURCE_DIR "/tests/files/fixtures/";

// Every test starts with an empty model, a default viewpoint and view state, and its own temporary
// directory. The HeadlessHost member gathers the message boxes a load raises, so tests can check
// exactly what the user would be told.
class MeshImportTest : public ::testing::Test {
public:
    // Public so the case lambdas, which get only a const reference to the fixture, can make their
    // files. It returns the full path so the result can go straight to Open.
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }

protected:
    void SetUp() override {
        ResetModelForTest();
        viewpoint = Viewpoint{};
        viewState = ViewState{};
        // The array must be writable because mkdtemp replaces the XXXXXX in place. Afterwards it
        // holds the name of the directory it created.
        char pattern[] = "/tmp/tesmo-mesh-import-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Resets the model so no later test sees this one's faces, then deletes every file written
    // under the temporary directory.
    void TearDown() override {
        ResetModelForTest();
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Opens with no window, writing into the fixture's distance and summary. Tests take 0 as
    // loaded and 1 as refused.
    int Open(const std::string& path, int mode = LoadModeOpen) {
        return LoadMeshFile(nullptr, path, mode, distance, &summary);
    }

    // The model as the data file would hold it, with the selection and the face count.
    std::string ModelState() const {
        // The selection is written index by index. Together with the data file text and the two
        // counts, two equal strings mean nothing that a failed load could touch has changed.
        std::string selection;
        for (int i = 0; i < PointList.used; ++i)
            selection += std::to_string(PointList.entries[i]) + " ";
        return FormatDataFile() + "|" + std::to_string(nVertexSlots) + "|" +
               std::to_string(nFaces) + "|" + selection;
    }

    // Every face passes the model's planarity rule and starts at a convex corner; a saved
    // model opens again unchanged.
    void ExpectModelSound() {
        for (int f = 0; f < nFaces; ++f) {
            EXPECT_TRUE(CheckFacePlanar(nullptr, f)) << "face " << f;
            const std::vector<int> e = FaceEntries(f);
            // A face needs three entries before a corner turn can be measured.
            if (e.size() < 3) continue;
            // Negative entries mark hidden edges, so the vertex index is the absolute value.
            auto P = [](int v) {
                v = std::abs(v);
                return Vec3{vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]};
            };
            PolygonMesh face;
            std::vector<std::int32_t> entries(e.begin(), e.end());
            // Slot 0 is never a vertex (nVertexSlots is the vertex count plus one), so points are
            // copied from slot 1 on.
            for (int v = 1; v < nVertexSlots; ++v)
                face.points.push_back({vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]});
            const Vec3 normal = FaceAreaVector(face, entries.data(), static_cast<int>(e.size()));
            // Takes the cross product of the edges into and out of the second entry and projects
            // it on the face's area vector. It is positive only where the outline turns the same
            // way as the whole face. Example: (0,0,0),(1,0,0),(1,1,0) with normal +z gives cross
            // (1,0,0)×(0,1,0) = +z, so turn is 1.
            const double turn = Dot(Cross(P(e[1]) - P(e[0]), P(e[2]) - P(e[1])), normal);
            EXPECT_GT(turn, 0) << "face " << f << " starts at a reflex or straight corner";
        }
        // Round trip: the formatted model is loaded back as a new model and formatted again. Any
        // difference, or any message raised by the reload, means the imported model cannot be
        // saved faithfully.
        const std::string saved = FormatDataFile();
        HeadlessHost host;
        float d = 0;
        ASSERT_EQ(LoadDataText(nullptr, saved, LoadModeOpen, d), 0) << saved;
        EXPECT_EQ(FormatDataFile(), saved);
        EXPECT_TRUE(host.messageBoxes.empty());
    }

    HeadlessHost host;
    // The temporary directory made in SetUp. Path and Write build every written file under it.
    fs::path dir;
    // Filled by each load. The refusal tests check it keeps its old value.
    float distance = 0;
    // Counts filled by LoadMeshFile: merging, turning, zero-area faces, cut polygons and the weld
    // tolerance.
    MeshImportSummary summary;
};

// ---- file types --------------------------------------------------------------------------

TEST(MeshFormat, ChosenByTheExtensionInAnyCase) {
    // Only the last extension counts, in any letter case. A bare "stl" has no extension, and
    // ".stl" on a directory part of the path does not count.
    const std::pair<const char*, MeshFormat> cases[] = {
        {"a.stl", MeshFormat::Stl},         {"A.STL", MeshFormat::Stl},
        {"dir/x.Obj", MeshFormat::Obj},     {"y.off", MeshFormat::Off},
        {"z.PlY", MeshFormat::Ply},         {"model.dat", MeshFormat::None},
        {"stl", MeshFormat::None},          {"dir.stl/file", MeshFormat::None},
        {"x.stl.dat", MeshFormat::None},    {"x.dat.stl", MeshFormat::Stl},
    };
    for (const auto& [name, format] : cases) EXPECT_EQ(MeshFormatOf(name), format) << name;
}

// ---- what the model holds after Open -----------------------------------------------------

struct CountCase {
    const char* name;
    // Gets the fixture so it can write into the test's temporary directory. Cases that use a
    // fixture file ignore it.
    std::function<std::string(const MeshImportTest&)> file;
    // Counts real vertices only; the test adds one for the unused slot 0.
    int vertices;
    int faces;
    int facesWithHoles;
    // Example: the cube of edge 2 has volume 8, so 48. Outward-facing faces give a positive sign.
    double volume6;  // six times the signed volume
};

class MeshCountTest : public MeshImportTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MeshCountTest, FacesAndVerticesAfterOpen) {
    const CountCase& c = GetParam();
    ASSERT_EQ(Open(c.file(*this)), 0)
        << (host.messageBoxes.empty() ? "" : host.messageBoxes.back().text);
    // Even a successful open must not warn; the zero-area warning is tested on its own.
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(nVertexSlots, c.vertices + 1);
    EXPECT_EQ(nFaces, c.faces);
    EXPECT_EQ(summary.merging.facesWithHoles, c.facesWithHoles);
    // A face that visits a vertex twice is an outline joined to a hole by a bridge. Such faces are
    // counted here independently of the summary.
    int holes = 0;
    for (int f = 0; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        std::set<int> distinct;
        for (int v : e) distinct.insert(std::abs(v));
        if (distinct.size() < e.size()) ++holes;
    }
    EXPECT_EQ(holes, c.facesWithHoles);
    // Both checks take the first face to consider; 0 covers the whole model. An empty string means
    // every edge is paired.
    EXPECT_EQ(EdgePairingFault(0), "");
    EXPECT_NEAR(SignedVolume6(0), c.volume6, 1e-4);
    ExpectModelSound();
}

std::string FixturePath(const char* name) { return Fixtures + name; }

// Worked values: the plate is 16 - 4 = 12 units of volume and has 16 vertices. Its 10 faces are
// top and bottom (each with a hole) plus 4 outer and 4 inner sides.
const CountCase CountCases[] = {
    {"AsciiStlCube", [](const MeshImportTest&) { return FixturePath("cube_ascii.stl"); }, 8, 6, 0,
     48},
    {"BinaryStlCube",
     [](const MeshImportTest& t) { return t.Write("cube.stl", BinaryStl(Fans(CubeQuads()))); }, 8,
     6, 0, 48},
    {"UpperCaseExtension",
     [](const MeshImportTest& t) { return t.Write("CUBE.STL", BinaryStl(Fans(CubeQuads()))); },
     8, 6, 0, 48},
    {"ObjQuadsAndPentagons", [](const MeshImportTest&) { return FixturePath("house.obj"); }, 10,
     7, 0, 6 * 28},
    {"Off", [](const MeshImportTest&) { return FixturePath("pyramid.off"); }, 5, 5, 0, 6 * 2},
    {"BinaryPlyOctahedron",
     [](const MeshImportTest& t) {
         // Unit octahedron, 6 vertices and 8 triangles, with volume 4/3, so six times the volume
         // is 8.
         const std::vector<Corner> v = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0},
                                        {0, 1, 0},  {-1, 0, 0}, {0, -1, 0}};
         return t.Write("octahedron.ply",
                        BinaryPly(v, {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 2},
                                      {0, 3, 2}, {0, 4, 3}, {0, 5, 4}, {0, 2, 5}}));
     },
     6, 8, 0, 8},
    {"StlPlateWithSquareHole",
     [](const MeshImportTest& t) {
         return t.Write("plate.stl", BinaryStl(Fans(PlateWithHoleQuads())));
     },
     16, 10, 2, 6 * 12},
    {"AsciiStlPlateWithSquareHole",
     [](const MeshImportTest& t) {
         return t.Write("plate-ascii.stl", AsciiStl(Fans(PlateWithHoleQuads())));
     },
     16, 10, 2, 6 * 12},
    // Inside out in the file: the faces are turned to face outwards.
    {"InsideOutCube",
     [](const MeshImportTest& t) {
         // The expected volume stays +48 only if every face is turned to face outwards.
         return t.Write("inside-out.stl", BinaryStl(Reversed(Fans(CubeQuads()))));
     },
     8, 6, 0, 48},
    // A cube with a cubic cavity: the cavity's faces look into it.
    {"CubeWithCavity",
     [](const MeshImportTest& t) {
         // Outer cube of edge 4 with an inner cube of edge 2, both wound outwards in the file. The
         // expected 6 × (64 − 8) holds only if the inner faces are turned to face into the cavity.
         auto triangles = Fans(CubeQuads(2));
         for (const CornerList& p : Fans(CubeQuads(1))) triangles.push_back(p);
         return t.Write("hollow.stl", BinaryStl(triangles));
     },
     16, 12, 0, 6 * (64 - 8)},
};

// The case name becomes the test name, so a failure shows which file broke.
INSTANTIATE_TEST_SUITE_P(Exchange, MeshCountTest, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshImportTest, StlCubeOpensAsTheSixSquaresOfTheStockCube) {
    ASSERT_EQ(Open(Fixtures + "cube_ascii.stl"), 0);
    // Numbered in the order the file names the corners; each square starts where its first
    // triangle does, as the stock cube's faces do.
    const Corner stock[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // One-based indices into stock, hence the minus one below. The expected corner order of each
    // face follows the stock cube, starting at its first triangle's first corner.
    const std::vector<std::vector<int>> stockFaces = {{4, 3, 2, 1}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                      {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    for (int f = 0; f < 6; ++f) {
        const std::vector<int> e = FaceEntries(f);
        ASSERT_EQ(e.size(), 4u) << "face " << f;
        for (int k = 0; k < 4; ++k) {
            const Corner& want = stock[stockFaces[f][k] - 1];
            // Entries are used directly as indices: every edge of a cube square is visible, so no
            // entry is negative.
            EXPECT_EQ(vertexTable.x[e[k]], want[0]) << "face " << f << " corner " << k;
            EXPECT_EQ(vertexTable.y[e[k]], want[1]) << "face " << f << " corner " << k;
            EXPECT_EQ(vertexTable.z[e[k]], want[2]) << "face " << f << " corner " << k;
        }
    }
    // 12 triangles merged pairwise into the 6 squares, none left as a face of its own.
    EXPECT_EQ(summary.merging.triangles, 12);
    EXPECT_EQ(summary.merging.mergedFaces, 6);
    EXPECT_EQ(summary.merging.singleTriangles, 0);
}

TEST_F(MeshImportTest, PlateHoleIsAHoleInTheModelsOwnForm) {
    ASSERT_EQ(Open(Write("plate.stl", BinaryStl(Fans(PlateWithHoleQuads())))), 0);
    int withHole = 0;
    for (int f = 0; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        // Ten entries for a face with a hole: 4 outer corners, 4 hole corners and the 2 bridge
        // ends repeated. Every other face must be a side quad.
        if (e.size() != 10) {
            EXPECT_EQ(e.size(), 4u) << "face " << f;
            continue;
        }
        ++withHole;
        // ... S, -T, three more hole corners, T, -S ...: two hidden bridge edges, each hole
        // corner once, the bridge ends twice.
        std::map<int, int> seen;
        int hidden = 0;
        for (int v : e) {
            ++seen[std::abs(v)];
            hidden += v < 0 ? 1 : 0;
        }
        EXPECT_EQ(hidden, 2);
        // Four outer corners and four hole corners.
        EXPECT_EQ(seen.size(), 8u);
        // The face's area leaves the hole out: 16 - 4, and the triangulation covers exactly it.
        PolygonMesh mesh;
        for (int v = 1; v < nVertexSlots; ++v)
            mesh.points.push_back({vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]});
        std::vector<std::int32_t> entries(e.begin(), e.end());
        // A polygon with one hole and 8 distinct corners triangulates into 8 + 2 − 2 = 8
        // triangles.
        const PlaneTriangulation cut = TriangulateInPlane(mesh, entries.data(), 10);
        EXPECT_TRUE(cut.complete);
        EXPECT_NEAR(cut.faceArea, 12, 1e-9);
        EXPECT_NEAR(cut.triangleArea, 12, 1e-9);
        EXPECT_EQ(cut.triangles.size(), 8u);
    }
    // Exactly the top and the bottom carry the hole.
    EXPECT_EQ(withHole, 2);
}

// A flat grid of unit squares with some left out: one face, each missing square a hole joined
// by its bridge, also where the way from a hole to the outside passes another hole.
TEST_F(MeshImportTest, PlaneWithSeveralHolesBecomesOneFace) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::pair<int, int>> holes;
    };
    const Case cases[] = {
        {"TwoAboveEachOther", 3, 5, {{1, 1}, {1, 3}}},
        {"ThreeInARow", 7, 3, {{1, 1}, {3, 1}, {5, 1}}},
        {"Staggered", 6, 6, {{1, 1}, {3, 2}, {4, 4}}},
        {"Checkered", 7, 7,
         {{1, 1}, {3, 1}, {5, 1}, {1, 3}, {3, 3}, {5, 3}, {1, 5}, {3, 5}, {5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CornerList> squares;
        for (int i = 0; i < c.width; ++i) {
            for (int j = 0; j < c.height; ++j) {
                const auto at = std::make_pair(i, j);
                // A listed square is left out, which leaves a unit hole.
                if (std::find(c.holes.begin(), c.holes.end(), at) != c.holes.end()) continue;
                const float x = static_cast<float>(i), y = static_cast<float>(j);
                squares.push_back({{x, y, 2}, {x + 1, y, 2}, {x + 1, y + 1, 2}, {x, y + 1, 2}});
            }
        }
        // Reusing the file name is fine: each open in LoadModeOpen replaces the model.
        ASSERT_EQ(Open(Write("holes.stl", BinaryStl(Fans(squares)))), 0);
        ASSERT_EQ(nFaces, 1);
        const std::vector<int> e = FaceEntries(0);
        // Collinear grid corners stay on the outline, giving 2(w + h) corners, plus 6 entries per
        // hole (4 corners and 2 repeated bridge ends). Example: TwoAboveEachOther gives 16 + 12 =
        // 28.
        EXPECT_EQ(e.size(), 2 * (c.width + c.height) + 6 * c.holes.size());
        EXPECT_EQ(summary.merging.facesWithHoles, 1);
        PolygonMesh mesh;
        for (int v = 1; v < nVertexSlots; ++v)
            mesh.points.push_back({vertexTable.x[v], vertexTable.y[v], vertexTable.z[v]});
        std::vector<std::int32_t> entries(e.begin(), e.end());
        const PlaneTriangulation cut =
            TriangulateInPlane(mesh, entries.data(), static_cast<int>(entries.size()));
        // Example: Checkered is 7 × 7 − 9 = 40.
        const double area = c.width * c.height - static_cast<double>(c.holes.size());
        EXPECT_TRUE(cut.complete);
        EXPECT_NEAR(cut.triangleArea, area, 1e-9);
        ExpectModelSound();
    }
}

// A plane region whose hole touches its outer boundary at one corner cannot be one face: it is
// cut into pieces, each a sound face, and the cuts are hidden edges, so the visible edges are
// exactly the region's boundary.
TEST_F(MeshImportTest, RegionWhoseBoundaryTouchesItselfBecomesPiecesWithHiddenCuts) {
    std::vector<CornerList> squares;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Square (1,1) leaves a hole whose corner (2,2) is also a corner of the notch left by
            // square (2,2). Seven unit squares remain.
            if ((i == 1 && j == 1) || (i == 2 && j == 2)) continue;  // the hole and the notch
            const float x = static_cast<float>(i), y = static_cast<float>(j);
            squares.push_back({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
        }
    }
    ASSERT_EQ(Open(Write("pinched.stl", BinaryStl(Fans(squares)))), 0);
    EXPECT_GT(nFaces, 1);
    // 14 is one face per triangle (7 squares × 2), so the pieces must be merged at least partly.
    EXPECT_LT(nFaces, 14);
    EXPECT_EQ(summary.merging.mergedFaces + summary.merging.singleTriangles, nFaces);
    std::multiset<std::pair<std::pair<float, float>, std::pair<float, float>>> visible;
    double area = 0;
    for (int f = 0; f < nFaces; ++f) {
        const std::vector<int> e = FaceEntries(f);
        for (std::size_t k = 0; k < e.size(); ++k) {
            // As this test reads entries, a negative entry hides the edge ending at it. So only
            // edges whose end entry is positive are visible.
            const int a = std::abs(e[(k + e.size() - 1) % e.size()]), b = e[k];
            if (b < 0) continue;
            visible.insert(
                {{vertexTable.x[a], vertexTable.y[a]}, {vertexTable.x[b], vertexTable.y[b]}});
        }
        // Fan area from the first entry, signed in the xy plane. It is positive for
        // counter-clockwise faces seen from +z, so the seven squares sum to exactly 7.
        for (std::size_t k = 1; k + 1 < e.size(); ++k) {
            const int a = std::abs(e[0]), b = std::abs(e[k]), c = std::abs(e[k + 1]);
            const double bx = vertexTable.x[b] - vertexTable.x[a];
            const double by = vertexTable.y[b] - vertexTable.y[a];
            const double cx = vertexTable.x[c] - vertexTable.x[a];
            const double cy = vertexTable.y[c] - vertexTable.y[a];
            area += (bx * cy - by * cx) / 2;
        }
    }
    EXPECT_DOUBLE_EQ(area, 7);
    // The boundary: 12 unit edges round the outside with the notch, 4 round the hole.
    EXPECT_EQ(visible.size(), 16u);
    for (const auto& [from, to] : visible) {
        const float length = std::hypot(to.first - from.first, to.second - from.second);
        // Every visible edge is one unit long, so no cut edge is visible.
        EXPECT_FLOAT_EQ(length, 1) << from.first << "," << from.second;
    }
    ExpectModelSound();
}

// Triangles within the plane tolerance of each other (a thousandth of the 1000 wide object)
// whose polygon would fail the model's planarity rule (a corner 0.0005 off the plane, against a
// raw normal of a million) stay faces of their own, the edges between them hidden.
TEST_F(MeshImportTest, TrianglesThatWouldBreakThePlanarityRuleStayTheirOwnFaces) {
    // The polygon a, b, c, d, e is a 1000-wide square with d lifted 0.0005 off the plane.
    const Corner a{0, 0, 0}, b{1000, 0, 0}, c{1000, 1000, 0}, d{500, 1000, 0.0005f},
        e{0, 1000, 0};
    ASSERT_EQ(Open(Write("wide.stl", BinaryStl({{a, b, c}, {a, c, d}, {a, d, e}}))), 0);
    EXPECT_EQ(nFaces, 3);
    EXPECT_EQ(summary.merging.singleTriangles, 3);
    int hidden = 0;
    for (int f = 0; f < nFaces; ++f)
        for (int v : FaceEntries(f)) hidden += v < 0 ? 1 : 0;
    // The edge from one triangle to its neighbour is hidden on both triangles.
    EXPECT_EQ(hidden, 4);  // a-c and a-d, each from both sides
    ExpectModelSound();
    // The same polygon exactly flat is one face.
    const Corner flat{500, 1000, 0};
    // Same outline with d exactly in the plane: five corners, one face.
    ASSERT_EQ(Open(Write("flat.stl", BinaryStl({{a, b, c}, {a, c, flat}, {a, flat, e}}))), 0);
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(FaceEntries(0).size(), 5u);
}

TEST_F(MeshImportTest, CoplanarNeighboursFacingApartOrOffThePlaneStayApart) {
    // Two triangles across a ridge 1e-3 high: not one plane.
    const std::vector<CornerList> ridge = {{{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0.001f}},
                                        {{1, 0, 0}, {1, 2, 0}, {0.5f, 1, 0.001f}}};
    ASSERT_EQ(Open(Write("ridge.stl", BinaryStl(ridge))), 0);
    EXPECT_EQ(nFaces, 2);
    // Two coplanar triangles walking their shared edge the same way: one is turned so they
    // agree, then merged.
    const std::vector<CornerList> square = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                         {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    // Reversed keeps the first corner and reverses the rest, so the second triangle walks the
    // shared edge (0,0,0)–(1,1,0) the same way as the first.
    ASSERT_EQ(Open(Write("square.stl", BinaryStl({square[0], Reversed({square[1]})[0]}))), 0);
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(FaceEntries(0).size(), 4u);
    EXPECT_EQ(summary.orientation.turnedFaces, 1);
}

TEST_F(MeshImportTest, ZeroAreaTrianglesAreLeftOutAndCounted) {
    auto triangles = Fans(CubeQuads());
    triangles.push_back({{1, 1, 1}, {1, 1, 1}, {-1, 1, 1}});     // two corners in one
    triangles.push_back({{-1, -1, 1}, {0, 0, 1}, {1, 1, 1}});    // corners on a line
    const std::string path = Write("degenerate.stl", BinaryStl(triangles));
    // The degenerate triangles are dropped; the cube itself still merges to 6 faces with every
    // edge paired.
    ASSERT_EQ(Open(path), 0);
    EXPECT_EQ(nFaces, 6);
    EXPECT_EQ(summary.zeroAreaFaces, 2);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "2 faces of zero area in " + path + " were left out.");
    EXPECT_EQ(EdgePairingFault(0), "");
}

TEST_F(MeshImportTest, NearlyCoincidentCornersAreWeldedWithinTheTolerance) {
    // Corners repeated with an error of a ten-millionth of the size are one vertex; corners a
    // ten-thousandth apart are two.
    auto triangles = Fans(CubeQuads());
    // Shifts x of one corner of the first triangle. That corner still welds, which puts the
    // tolerance above 2e-7.
    triangles[0][0][0] += 2e-7f;
    ASSERT_EQ(Open(Write("welded.stl", BinaryStl(triangles))), 0);
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_LT(summary.tolerance, 1e-4 * 2);
    EXPECT_GT(summary.tolerance, 2e-7);
    // The corner is now about 2e-4 off, beyond the tolerance, so it becomes a ninth vertex (10
    // slots).
    triangles[0][0][0] += 2e-4f;
    ASSERT_EQ(Open(Write("apart.stl", BinaryStl(triangles))), 0);
    EXPECT_EQ(nVertexSlots, 10);
}

TEST_F(MeshImportTest, TwistedPolygonIsCutIntoItsTriangles) {
    // Quad with one corner 1 above the plane of the others; it cannot be one planar face and is
    // cut into 2 triangles.
    const std::string obj = "v 0 0 0\nv 10 0 0\nv 10 10 1\nv 0 10 0\nf 1 2 3 4\n";
    ASSERT_EQ(Open(Write("twisted.obj", obj)), 0);
    EXPECT_EQ(summary.polygonsCut, 1);
    EXPECT_EQ(nFaces, 2);
    ExpectModelSound();
}

// ---- Import ------------------------------------------------------------------------------

TEST_F(MeshImportTest, ImportJoinsBehindTheModelWithTheNewVerticesSelected) {
    // The model before the import: one triangle on 3 vertices.
    ASSERT_EQ(LoadDataText(nullptr, "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n", LoadModeOpen,
                           distance),
              0);
    ASSERT_EQ(Open(Fixtures + "cube_ascii.stl", LoadModeImport), 0);
    // 3 old vertices plus 8 cube vertices plus slot 0. The old face keeps index 0, and only the 8
    // new vertices, 4 to 11, are selected.
    EXPECT_EQ(nVertexSlots, 12);
    EXPECT_EQ(nFaces, 7);
    EXPECT_EQ(FaceEntries(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(EdgePairingFault(1), "");
    EXPECT_NEAR(SignedVolume6(1), 48, 1e-9);
    EXPECT_EQ(gridBox.xmin, -1);
    EXPECT_EQ(gridBox.xmax, 1);
}

// ---- refusals ----------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    std::function<std::string(const MeshImportTest&)> file;
    const char* says;  // part of Assimp's description
};

class BrokenFileTest : public MeshImportTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, GivesItsMessageAndLeavesTheModelAsItWas) {
    const BrokenCase& c = GetParam();
    // Each refusal is checked in both modes, each time from the same one-triangle model.
    for (const int mode : {LoadModeOpen, LoadModeImport}) {
        ASSERT_EQ(LoadDataText(nullptr, "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n",
                               LoadModeOpen, distance),
                  0);
        // Selects a vertex and turns the view, so a load that cleared the selection or reset the
        // viewpoint would show.
        AddToPointList(PointList, 2);
        viewpoint.theta = 33;
        const std::string before = ModelState();
        const float distanceBefore = distance;
        host.messageBoxes.clear();
        const std::string path = c.file(*this);
        // 1 means refused, with exactly one message box naming the file.
        EXPECT_EQ(Open(path, mode), 1);
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        const auto& box = host.messageBoxes[0];
        const std::string start = "Cannot read file " + path + ": ";
        EXPECT_EQ(box.text.substr(0, start.size()), start) << box.text;
        EXPECT_GT(box.text.size(), start.size());
        // Only a word of the reader's description is checked, not its full wording.
        EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
        EXPECT_EQ(box.caption, "Input error");
        EXPECT_EQ(ModelState(), before);
        EXPECT_EQ(distance, distanceBefore);
        EXPECT_EQ(viewpoint.theta, 33);
    }
}

const BrokenCase BrokenCases[] = {
    {"AsciiStl", [](const MeshImportTest&) { return FixturePath("broken.stl"); }, "parse"},
    {"BinaryStl",
     [](const MeshImportTest& t) {
         std::string bytes = BinaryStl(Fans(CubeQuads()));
         // Each binary STL triangle is 50 bytes (12 floats and 2 spare bytes), so cutting 30 bytes
         // leaves the last triangle incomplete.
         bytes.resize(bytes.size() - 30);  // the count promises more triangles than follow
         return t.Write("short.stl", bytes);
     },
     "STL"},
    {"Obj", [](const MeshImportTest&) { return FixturePath("broken.obj"); }, "index"},
    {"Off", [](const MeshImportTest&) { return FixturePath("broken.off"); }, "Validation"},
    // Assimp reads the faces that are missing as points, which a polyhedron has no use for.
    {"AsciiPly", [](const MeshImportTest&) { return FixturePath("broken.ply"); }, "no faces"},
    {"BinaryPly",
     [](const MeshImportTest& t) {
         std::string bytes = BinaryPly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
         // The face record is 1 + 3 × 4 = 13 bytes, so cutting 20 bytes removes it and 7 bytes of
         // the last vertex.
         bytes.resize(bytes.size() - 20);
         return t.Write("short.ply", bytes);
     },
     "range"},
    {"Empty", [](const MeshImportTest& t) { return t.Write("empty.obj", ""); }, "empty"},
    {"NotANumber",
     [](const MeshImportTest& t) {
         auto triangles = Fans(CubeQuads());
         // Corner 1 of triangle 3 gets a NaN z coordinate.
         triangles[3][1][2] = std::nanf("");
         return t.Write("nan.stl", BinaryStl(triangles));
     },
     "not a finite number"},
    {"Infinite",
     [](const MeshImportTest& t) {
         // 1e39 is beyond the largest float, so the coordinate cannot be held as a finite float.
         return t.Write("infinite.obj", "v 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n");
     },
     "not a finite number"},
    // The model's face record counts its corners in 16 bits (Assimp's limit is the same).
    {"LongerFaceThanARecordHolds",
     [](const MeshImportTest& t) {
         std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf";
         // 33000 corners cycling through vertices 1 to 4, more than a 16-bit count's 32767.
         for (int k = 0; k < 33000; ++k) obj += " " + std::to_string(k % 4 + 1);
         return t.Write("long.obj", obj + "\n");
     },
     "32767"},
    {"OnlyZeroArea",
     [](const MeshImportTest& t) {
         // The only triangle has collinear corners, so nothing would remain.
         return t.Write("flat.stl", BinaryStl({{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}));
     },
     "area"},
};

INSTANTIATE_TEST_SUITE_P(Exchange, BrokenFileTest, ::testing::ValuesIn(BrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshImportTest, MissingFileFifoAndFolderAreNotOpenedAndNeverWaitedOn) {
    // Opening a FIFO for reading blocks until a writer appears, so the loader must refuse it
    // before opening it.
    ASSERT_EQ(::mkfifo(Path("pipe.stl").c_str(), 0600), 0);
    fs::create_directory(Path("folder.stl"));
    for (const std::string name : {"missing.stl", "pipe.stl", "folder.stl"}) {
        host.messageBoxes.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Open(Path(name)), 1) << name;
        // A blocked open would never return; the 20-second bound only guards against a slow
        // refusal.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << name;
        ASSERT_EQ(host.messageBoxes.size(), 1u) << name;
        EXPECT_EQ(host.messageBoxes[0].text, "Cannot open file " + Path(name));
        EXPECT_EQ(host.messageBoxes[0].caption, "Input error");
    }
}

TEST_F(MeshImportTest, ResultBeyondTheLimitsIsRefusedWithTheModelsMessages) {
    ASSERT_EQ(LoadDataText(nullptr, "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n", LoadModeOpen,
                           distance),
              0);
    const std::string before = ModelState();
    struct Case {
        const char* file;
        int grid;
        const char* message;
    };
    // 181 x 181 points are 32761 vertices and 64800 triangles; 182 x 182 points are 33124
    // vertices.
    for (const Case c : {Case{"faces.stl", 181, "Too many faces"},
                         Case{"vertices.stl", 182, "Too many vertices"}}) {
        for (const int mode : {LoadModeOpen, LoadModeImport}) {
            host.messageBoxes.clear();
            EXPECT_EQ(Open(Write(c.file, BinaryStl(BumpyGrid(c.grid))), mode), 1);
            ASSERT_EQ(host.messageBoxes.size(), 1u);
            EXPECT_EQ(host.messageBoxes[0].text, c.message);
            // These limit messages use the caption "Error", unlike the read refusals' "Input
            // error".
            EXPECT_EQ(host.messageBoxes[0].caption, "Error");
            EXPECT_EQ(ModelState(), before);
        }
    }
    // Within the limits alone, beyond them beside the model already there.
    ASSERT_EQ(Open(Write("half.stl", BinaryStl(BumpyGrid(128)))), 0);
    EXPECT_EQ(nVertexSlots, 128 * 128 + 1);
    EXPECT_GT(nFaces, 30000);
    const std::string full = ModelState();
    host.messageBoxes.clear();
    EXPECT_EQ(Open(Path("half.stl"), LoadModeImport), 1);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Too many vertices");
    // The refused import leaves the half-size model exactly as it was.
    EXPECT_EQ(ModelState(), full);
}

}  // namespace
