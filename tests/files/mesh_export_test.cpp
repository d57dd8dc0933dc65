// Writing the model as STL and OBJ: each example object and each stock object written and
// opened again is the same solid, and Debian's admesh reads the STL files as sound solids of the
// same volume.
#include "files/mesh_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "files/data_file.h"
#include "files/mesh_import.h"
#include "files/mesh_reader.h"
#include "files/plane_triangulation.h"
#include "files/whole_file.h"
#include "modelling/stock_objects.h"
#include "platform/headless/headless_host.h"
#include "tests/files/mesh_test_support.h"
#include "tests/support/model.h"
#include "tests/support/solids.h"
#include "view/viewing.h"

namespace fs = std::filesystem;

namespace {

// What makes two models the same solid, as far as other programs can tell.
struct Solid {
    // Holds the distance as the unit normal's dot product with the face's first corner, so a face
    // at z = 2 facing +z gives (0, 0, 1, 2). Only faces of three or more corners with a non-zero
    // area vector add a plane.
    std::vector<std::array<double, 4>> planes;  // unit normal and distance of each face with area
    // Edges between faces of different planes, and edges of one face only: their ends (sorted)
    // on a grid of a hundred-thousandth, since a reader may round a coordinate's last bit
    // differently (Assimp's OBJ parser does for tiny values such as 1e-16).
    std::set<std::array<std::int64_t, 6>> outline;
    // Set when EdgePairingFault(0) returns an empty text.
    bool closed = false;                        // every directed edge once, its reverse once
    // Six times the signed volume, as SignedVolume6 returns it.
    double volume6 = 0;
    int faces = 0;
};

// Describes the present model through its PolygonMesh. It records each face's plane, then groups
// every face edge under its two rounded ends. The outline keeps the boundary edges and the
// creases, so a plane split into several faces differently gives the same outline.
Solid Describe() {
    Solid solid;
    const PolygonMesh mesh = ModelAsMesh();
    solid.closed = EdgePairingFault(0).empty();
    solid.volume6 = SignedVolume6(0);
    solid.faces = mesh.FaceCount();
    std::map<std::array<std::int64_t, 6>, std::vector<Vec3>> edges;
    // Rounds to whole hundred-thousandths, so 0.123456 becomes 12346.
    auto grid = [](float c) { return static_cast<std::int64_t>(std::llround(c * 1e5)); };
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const int n = mesh.FaceSize(f);
        const std::int32_t* e = mesh.Face(f);
        Vec3 normal;
        if (n >= 3) {
            const Vec3 area = FaceAreaVector(mesh, e, n);
            if (Length(area) > 0) {
                normal = (1 / Length(area)) * area;
                solid.planes.push_back({normal.x, normal.y, normal.z,
                                        Dot(normal, mesh.Point(std::abs(e[0])))});
            }
        }
        for (int i = 0; i < n; ++i) {
            // Entries can be negative, so their absolute value, one-based, picks the point. The
            // last corner wraps to the first through % n.
            const MeshPoint a = mesh.points[std::abs(e[i]) - 1];
            const MeshPoint b = mesh.points[std::abs(e[(i + 1) % n]) - 1];
            const std::array<std::int64_t, 3> p{grid(a[0]), grid(a[1]), grid(a[2])};
            const std::array<std::int64_t, 3> q{grid(b[0]), grid(b[1]), grid(b[2])};
            // Putting the smaller end first makes an edge walked either way give one key, so the
            // faces sharing it meet in one entry.
            const std::array<std::int64_t, 6> key =
                p < q ? std::array<std::int64_t, 6>{p[0], p[1], p[2], q[0], q[1], q[2]}
                      : std::array<std::int64_t, 6>{q[0], q[1], q[2], p[0], p[1], p[2]};
            edges[key].push_back(normal);
        }
    }
    for (const auto& [edge, normals] : edges) {
        // An edge met only once is a boundary. Otherwise it is a crease when any normal's dot
        // product with the first falls below 1 - 1e-6.
        bool crease = normals.size() == 1;
        for (std::size_t k = 1; k < normals.size(); ++k)
            crease = crease || Dot(normals[k], normals[0]) < 1 - 1e-6;
        if (crease) solid.outline.insert(edge);
    }
    return solid;
}

// Every plane of one has a plane of the other within the rounding of 32-bit coordinates.
std::string MissingPlane(const Solid& from, const Solid& in) {
    // Returns a text naming the first plane of from that has no match in in, or "" when all match.
    // Normals may differ by 1e-5 per component and distances by 1e-4.
    for (const auto& p : from.planes) {
        bool found = false;
        for (const auto& q : in.planes) {
            found = found || (std::fabs(p[0] - q[0]) < 1e-5 && std::fabs(p[1] - q[1]) < 1e-5 &&
                              std::fabs(p[2] - q[2]) < 1e-5 && std::fabs(p[3] - q[3]) < 1e-4);
        }
        if (!found) {
            std::ostringstream text;
            text << "plane " << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
            return text.str();
        }
    }
    return "";
}

class MeshExportTest : public ::testing::Test {
protected:
    // Each test starts from a reset model, default viewpoint and view state, and a fresh temporary
    // directory. TearDown removes the directory and resets the model again.
    void SetUp() override {
        ResetModelForTest();
        viewpoint = Viewpoint{};
        viewState = ViewState{};
        char pattern[] = "/tmp/tesmo-mesh-export-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        ResetModelForTest();
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Writes the present model as STL and as OBJ, opens each again and compares.
    void ExpectRoundTrip(const std::string& name) {
        // The original is described first, because loading each written file replaces the model.
        const Solid original = Describe();
        struct Written {
            std::string path;
            MeshExportReport report;
        };
        Written stl{Path(name + ".stl"), {}}, obj{Path(name + ".obj"), {}};
        ASSERT_TRUE(WriteStlFile(stl.path, stl.report));
        // Both files are written before either is loaded, since loading the STL replaces the model
        // the OBJ is written from.
        ASSERT_TRUE(WriteObjFile(obj.path, obj.report));
        for (const Written& file : {stl, obj}) {
            const bool isStl = file.path == stl.path;
            SCOPED_TRACE(file.path);
            EXPECT_EQ(file.report.incompleteFaces, 0);
            // Cleared so that a failed load's message, if any, is the last box and can be shown.
            host.messageBoxes.clear();
            float distance = 0;
            // A model with no face planes has only segments. Its STL holds no triangles, and
            // loading that file returns 1 instead of 0.
            if (isStl && original.planes.empty()) {
                // Segments only (a curve): STL has no place for them.
                EXPECT_EQ(file.report.triangles, 0);
                EXPECT_EQ(LoadMeshFile(nullptr, file.path, LoadModeOpen, distance), 1);
                continue;
            }
            ASSERT_EQ(LoadMeshFile(nullptr, file.path, LoadModeOpen, distance), 0)
                << (host.messageBoxes.empty() ? "" : host.messageBoxes.back().text);
            const Solid again = Describe();
            EXPECT_EQ(MissingPlane(original, again), "");
            EXPECT_EQ(MissingPlane(again, original), "");
            EXPECT_EQ(again.outline.size(), original.outline.size());
            EXPECT_TRUE(again.outline == original.outline);
            // Edge pairing is asked of the reloaded model only when the original was closed.
            if (original.closed) {
                EXPECT_EQ(EdgePairingFault(0), "");
            }
            // The tolerance is relative, 1e-5 of the volume. Below a volume of one it is the
            // absolute 1e-5.
            EXPECT_NEAR(again.volume6, original.volume6,
                        1e-5 * std::max(1.0, std::fabs(original.volume6)));
            for (int f = 0; f < nFaces; ++f) EXPECT_TRUE(CheckFacePlanar(nullptr, f)) << f;
        }
    }

    HeadlessHost host;
    fs::path dir;
};

TEST_F(MeshExportTest, ExampleObjectsComeBackAsTheSameSolid) {
    int examples = 0;
    // Only .dat files in the built examples directory count. Exactly four are expected, so a lost
    // or added example fails the test.
    for (const auto& entry : fs::directory_iterator(TESMO_BINARY_DIR "/examples")) {
        if (entry.path().extension() != ".dat") continue;
        ++examples;
        float distance = 0;
        ASSERT_EQ(LoadDataFile(nullptr, entry.path().string(), LoadModeOpen, distance), 0);
        ExpectRoundTrip(entry.path().stem().string());
    }
    EXPECT_EQ(examples, 4);
}

// kind is the Stock constant passed to CreateStockObject, and n is the number given with it.
struct StockCase {
    const char* name;
    int kind;
    int n;
};

class StockRoundTripTest : public MeshExportTest,
                           public ::testing::WithParamInterface<StockCase> {};

TEST_P(StockRoundTripTest, ComesBackAsTheSameSolid) {
    ASSERT_TRUE(CreateStockObject(GetParam().kind, GetParam().n));
    // The stock object must already be closed, so a later failure lies in the writing or the
    // reading.
    ASSERT_EQ(EdgePairingFault(0), "");
    ExpectRoundTrip(GetParam().name);
}

const StockCase StockCases[] = {
    {"Cube", StockCube, 0},       {"Prism3", StockPrism, 3},     {"Cylinder", StockPrism, 24},
    {"Pyramid4", StockPyramid, 4}, {"Cone", StockPyramid, 30},   {"Octahedron", StockSphere, 2},
    {"Sphere", StockSphere, 8},
};

// Each case's name becomes the test's suffix, as in
// StockRoundTripTest.ComesBackAsTheSameSolid/Cube.
INSTANTIATE_TEST_SUITE_P(Exchange, StockRoundTripTest, ::testing::ValuesIn(StockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshExportTest, StlTrianglesTurnTheFacesWayAndCarryTheirNormal) {
    ASSERT_TRUE(CreateStockObject(StockCube, 0));
    MeshExportReport report;
    const std::string bytes = StlBytes(ModelAsMesh(), report);
    // A binary STL is an 80-byte header, a 4-byte triangle count and 50 bytes per triangle. The
    // cube gives 12 triangles, so 84 + 600 bytes.
    ASSERT_EQ(bytes.size(), 84u + 12 * 50);
    // Binary output must not start with "solid", which readers take as the mark of ASCII STL.
    EXPECT_NE(bytes.substr(0, 5), "solid");
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(report.triangles, 12);
    for (std::uint32_t t = 0; t < count; ++t) {
        // Each record starts with twelve floats: the normal, then the three corners. Two attribute
        // bytes follow, unread here.
        float v[12];
        std::memcpy(v, bytes.data() + 84 + 50 * t, sizeof v);
        const Vec3 normal{v[0], v[1], v[2]};
        const Vec3 a{v[3], v[4], v[5]}, b{v[6], v[7], v[8]}, c{v[9], v[10], v[11]};
        const Vec3 turn = Cross(b - a, c - a);
        EXPECT_NEAR(Length(normal), 1, 1e-6);
        // The dot product equals the cross product's length only when the unit normal points along
        // it, so the corners turn counter-clockwise about the normal.
        EXPECT_NEAR(Dot(turn, normal), Length(turn), 1e-6) << "triangle " << t;
        // Outwards: the normal points away from the centre.
        EXPECT_GT(Dot(normal, a), 0) << "triangle " << t;
    }
}

TEST_F(MeshExportTest, ObjKeepsPolygonsAndCutsOnlyFacesWithHoles) {
    float distance = 0;
    const std::string plate = Path("plate.stl");
    // The plate with a hole is fanned into triangles, written as binary STL and loaded back. It
    // becomes ten faces.
    WriteBytes(plate, BinaryStl(Fans(PlateWithHoleQuads())));
    ASSERT_EQ(LoadMeshFile(nullptr, plate, LoadModeOpen, distance), 0);
    ASSERT_EQ(nFaces, 10);
    MeshExportReport report;
    const std::string text = ObjText(ModelAsMesh(), report);
    int quads = 0, triangles = 0, vertices = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        int corners = 0;
        // Every word after the line's kind counts as a corner.
        for (std::string w; words >> w;) ++corners;
        if (kind == "v") ++vertices;
        if (kind == "f") (corners == 4 ? quads : triangles) += 1;
        if (kind == "f") {
            EXPECT_TRUE(corners == 3 || corners == 4) << line;
        }
    }
    EXPECT_EQ(vertices, 16);
    EXPECT_EQ(quads, 8);
    EXPECT_EQ(triangles, 16);  // top and bottom, eight triangles each
    EXPECT_EQ(report.triangles, 16);
    EXPECT_EQ(report.incompleteFaces, 0);
}

TEST_F(MeshExportTest, SegmentsGoToObjAsLinesAndAreLeftOutOfStl) {
    float distance = 0;
    ASSERT_EQ(LoadDataText(nullptr, "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n2 3.\n",
                           LoadModeOpen, distance),
              0);
    MeshExportReport report;
    // OBJ indices are one-based. The triangle becomes an f line and the two-corner face an l line.
    EXPECT_EQ(ObjText(ModelAsMesh(), report), "# Written by Tesmo\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                               "f 1 2 3\nl 2 3\n");
    StlBytes(ModelAsMesh(), report);
    EXPECT_EQ(report.triangles, 1);
    // The segment is counted in leftOut, because STL has no place for it.
    EXPECT_EQ(report.leftOut, 1);
}

TEST_F(MeshExportTest, FileThatCannotBeWrittenIsReportedAndNotLeftBehind) {
    ASSERT_TRUE(CreateStockObject(StockCube, 0));
    MeshExportReport report;
    EXPECT_FALSE(WriteStlFile(Path("missing-folder/cube.stl"), report));
    // A named pipe stands where the OBJ file would go.
    ASSERT_EQ(::mkfifo(Path("pipe.obj").c_str(), 0600), 0);
    EXPECT_FALSE(WriteObjFile(Path("pipe.obj"), report));
    // /dev/full is not present on every system, so that check runs only where it exists.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(WriteWholeFile("/dev/full", "x"));
    }
}

// Debian's admesh, an independent reader, finds Tesmo's STL files sound: every edge met
// exactly, no facet to turn, no normal to fix, and the volume Tesmo has.
TEST_F(MeshExportTest, AdmeshReadsTheStlFilesAsSoundSolidsOfTheSameVolume) {
    struct Case {
        const char* name;
        int kind, n;
    };
    for (const Case c : {Case{"cube", StockCube, 0}, Case{"cylinder", StockPrism, 24},
                         Case{"sphere", StockSphere, 8}, Case{"tpiece", 0, 0}}) {
        SCOPED_TRACE(c.name);
        ResetModelForTest();
        if (c.kind != 0) {
            ASSERT_TRUE(CreateStockObject(c.kind, c.n));
        } else {
            float distance = 0;
            ASSERT_EQ(LoadDataFile(nullptr, TESMO_BINARY_DIR "/examples/tpiece.dat",
                                   LoadModeOpen, distance),
                      0);
        }
        ASSERT_EQ(EdgePairingFault(0), "");
        // Divided by six to compare with the Volume that admesh prints.
        const double volume = SignedVolume6(0) / 6;
        const std::string path = Path(std::string(c.name) + ".stl");
        MeshExportReport report;
        ASSERT_TRUE(WriteStlFile(path, report));
        // The options ask admesh to match edges only exactly and to check facet directions and
        // normal values. Any change it makes shows as Facets reversed or Normals fixed.
        const std::string command = "admesh --exact --normal-directions --normal-values '" +
                                    path + "' 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        // pclose returns the tool's exit status. A non-zero status fails the test and shows the
        // output.
        ASSERT_EQ(::pclose(pipe), 0) << output;
        // Parses the number after the first colon that follows the label, or returns -1 when the
        // label is absent.
        auto number = [&output](const std::string& label) {
            const auto at = output.find(label);
            if (at == std::string::npos) return -1.0;
            const auto colon = output.find(':', at);
            return std::strtod(output.c_str() + colon + 1, nullptr);
        };
        EXPECT_EQ(number("Number of facets"), report.triangles) << output;
        EXPECT_EQ(number("Total disconnected facets"), 0) << output;
        EXPECT_EQ(number("Facets reversed"), 0) << output;
        EXPECT_EQ(number("Backwards edges"), 0) << output;
        EXPECT_EQ(number("Normals fixed"), 0) << output;
        EXPECT_EQ(number("Number of parts"), 1) << output;
        EXPECT_NEAR(number("Volume"), volume, 1e-5 * volume) << output;
    }
}

}  // namespace
