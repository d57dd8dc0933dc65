// File | Export DXF on the headless host: the exact text of small objects, what each kind of
// face becomes (checked by geometry read back from the file), and the ways the export ends
// without a file.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "files/dxf_file.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"

namespace {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

struct Entity {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;   // after the type
    bool Hidden() const {
        for (const auto& [code, value] : groups)
            if (code == 70) return value == "     15";
        return false;
    }
    // Corner k (0..3) from the group codes 10 + k, 20 + k, 30 + k.
    Point3 Corner(int k) const {
        Point3 p;
        for (const auto& [code, value] : groups) {
            if (code == 10 + k) p.x = std::stod(value);
            if (code == 20 + k) p.y = std::stod(value);
            if (code == 30 + k) p.z = std::stod(value);
        }
        return p;
    }
};

Point3 Minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Length(Point3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double TriangleArea(Point3 a, Point3 b, Point3 c) {
    const Point3 u = Minus(b, a), v = Minus(c, a);
    return 0.5 * Length({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
}

// Reads the group-code/value pairs between the start and end lines. Any deviation from the
// layout (line ends, the fixed start and end, odd line counts) fails the test.
std::vector<Entity> ParseDxf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF";
            return {};
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    const std::vector<std::string> head = {"  0", "SECTION", "  2", "ENTITIES"};
    const std::vector<std::string> tail = {"  0", "ENDSEC", "  0", "EOF"};
    if (lines.size() < 8 || lines.size() % 2 != 0 ||
        !std::equal(head.begin(), head.end(), lines.begin()) ||
        !std::equal(tail.begin(), tail.end(), lines.end() - 4)) {
        ADD_FAILURE() << "not an ENTITIES-only DXF file:\n" << text;
        return {};
    }
    std::vector<Entity> entities;
    for (std::size_t i = 4; i + 4 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        EXPECT_EQ(lines[i].size(), 3u) << "group code not in three columns: " << lines[i];
        if (code == 0) {
            entities.push_back(Entity{lines[i + 1], {}});
        } else if (entities.empty()) {
            ADD_FAILURE() << "group before the first entity";
        } else {
            entities.back().groups.emplace_back(code, lines[i + 1]);
        }
    }
    return entities;
}

class DxfExportTest : public ScenarioTest {
protected:
    // Opens `data` as shapes.dat (drawn in wire frame, which gives the screen positions) and
    // exports it through the menu command; returns the file's text ("" when none was written).
    std::string Export(const std::string& data, const std::string& name = "shapes.dxf") {
        Open(WriteFile("shapes.dat", data));
        EXPECT_EQ(nVertexSlots > 0, true) << "the object was not read";
        return ExportAgain(name);
    }
    std::string ExportAgain(const std::string& name = "shapes.dxf") {
        const std::string path = (dir / name).string();
        host->AnswerFileDialog(path);
        Command(CmdExportDxf);
        return std::filesystem::exists(path) ? ReadFile(path) : std::string();
    }
};

TEST_F(DxfExportTest, SmallFacesAndSegmentsAreWrittenExactly) {
    const std::string head = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    const std::string tail = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    struct Case {
        const char* name;
        const char* data;
        std::string entities;
    };
    const Case cases[] = {
        // Signs of the entries play no part; the widths of "%6.3f" show at 1.5, -0.25 and
        // beyond six characters. A triangle repeats its third corner.
        {"triangle and segment",
         "1 0 0 0\n2 1.5 0 0\n3 -1000.5 -0.25 123.125\nFaces:\n1 -2 3.\n-3 1.\n",
         "  0\r\n3DFACE\r\n  8\r\n0\r\n"
         " 10\r\n 0.000\r\n 20\r\n 0.000\r\n 30\r\n 0.000\r\n"
         " 11\r\n 1.500\r\n 21\r\n 0.000\r\n 31\r\n 0.000\r\n"
         " 12\r\n-1000.500\r\n 22\r\n-0.250\r\n 32\r\n123.125\r\n"
         " 13\r\n-1000.500\r\n 23\r\n-0.250\r\n 33\r\n123.125\r\n"
         "  0\r\n3DLINE\r\n  8\r\n0\r\n"
         " 10\r\n-1000.500\r\n 20\r\n-0.250\r\n 30\r\n123.125\r\n"
         " 11\r\n 0.000\r\n 21\r\n 0.000\r\n 31\r\n 0.000\r\n"},
        // Four distinct corners, no edge flags.
        {"square", "1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\nFaces:\n1 2 3 -4.\n",
         "  0\r\n3DFACE\r\n  8\r\n0\r\n"
         " 10\r\n 0.000\r\n 20\r\n 0.000\r\n 30\r\n 0.000\r\n"
         " 11\r\n 2.000\r\n 21\r\n 0.000\r\n 31\r\n 0.000\r\n"
         " 12\r\n 2.000\r\n 22\r\n 2.000\r\n 32\r\n 0.000\r\n"
         " 13\r\n 0.000\r\n 23\r\n 2.000\r\n 33\r\n 0.000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Export(c.data), head + c.entities + tail);
        EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    }
}

TEST_F(DxfExportTest, LargeFacesBecomeHiddenTrianglesAndTheirVisibleEdges) {
    const double rootFive = std::sqrt(5.0);
    struct Case {
        const char* name;
        const char* data;
        int faces;          // 3DFACE entities
        int hiddenFaces;    // of them followed by the " 70 / 15" flags
        int lines;          // 3DLINE entities
        double area;        // covered by the faces, corners 0-1-2 and 0-2-3
        double lineLength;  // of all lines together
    };
    const Case cases[] = {
        {"triangle", "1 0 0 0\n2 4 0 0\n3 0 3 0\nFaces:\n1 2 3.\n", 1, 0, 0, 6, 0},
        {"square", "1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\nFaces:\n1 2 3 4.\n", 1, 0, 0, 4, 0},
        {"segment", "1 0 0 0\n2 3 4 0\nFaces:\n1 2.\n", 0, 0, 1, 0, 5},
        {"convex pentagon",
         "1 0 0 0\n2 2 0 0\n3 3 1.5 0\n4 1 3 0\n5 -1 1.5 0\nFaces:\n1 2 3 4 5.\n", 3, 3, 5, 7.5,
         2 + 2 * std::sqrt(3.25) + 2 * std::sqrt(6.25)},
        {"pentagon with an invisible edge",
         "1 0 0 0\n2 2 0 0\n3 3 1.5 0\n4 1 3 0\n5 -1 1.5 0\nFaces:\n1 2 3 -4 5.\n", 3, 3, 4, 7.5,
         2 + 2 * std::sqrt(3.25) + std::sqrt(6.25)},
        // Starts at the reflex corner (2, 1): the turn at the first corners is the wrong sense.
        {"concave pentagon",
         "1 0 0 0\n2 4 0 0\n3 4 4 0\n4 2 1 0\n5 0 4 0\nFaces:\n3 4 5 1 2.\n", 3, 3, 5, 10,
         12 + 2 * std::sqrt(13.0)},
        // A square with a triangular hole, joined by a bridge walked both ways (negative
        // entries): the lines are the two outlines, never the bridge.
        {"square with a hole",
         "1 0 0 0\n2 4 0 0\n3 4 4 0\n4 0 4 0\n5 1 1 0\n6 3 1 0\n7 2 3 0\n"
         "Faces:\n1 2 -6 5 7 6 -2 3 4.\n",
         7, 7, 7, 14, 16 + 2 + 2 * rootFive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entity> entities = ParseDxf(Export(c.data));
        int faces = 0, hidden = 0, lines = 0;
        double area = 0, length = 0;
        bool linesAfterFaces = true;
        for (const Entity& e : entities) {
            if (e.type == "3DFACE") {
                ++faces;
                if (e.Hidden()) {
                    ++hidden;
                    // A triangle of a larger face repeats its third corner.
                    const Point3 p = e.Corner(2), q = e.Corner(3);
                    EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z);
                }
                if (lines > 0) linesAfterFaces = false;
                area += TriangleArea(e.Corner(0), e.Corner(1), e.Corner(2)) +
                        TriangleArea(e.Corner(0), e.Corner(2), e.Corner(3));
                EXPECT_EQ(e.groups.size(), e.Hidden() ? 14u : 13u);
            } else if (e.type == "3DLINE") {
                ++lines;
                length += Length(Minus(e.Corner(1), e.Corner(0)));
                EXPECT_EQ(e.groups.size(), 7u);
            } else {
                ADD_FAILURE() << "entity " << e.type;
            }
            ASSERT_FALSE(e.groups.empty());
            EXPECT_EQ(e.groups[0], (std::pair<int, std::string>{8, "0"}));
        }
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(hidden, c.hiddenFaces);
        EXPECT_EQ(lines, c.lines);
        EXPECT_NEAR(area, c.area, 1e-6);
        EXPECT_NEAR(length, c.lineLength, 1e-6);
        EXPECT_TRUE(linesAfterFaces) << "a face's lines follow its triangles";
    }
}

TEST_F(DxfExportTest, DeletedFacesAndSingleVerticesWriteNothing) {
    Open(WriteFile("shapes.dat",
                   "1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\nFaces:\n1 2 3 4.\n1 2 3.\n3 4 1.\n"));
    ASSERT_EQ(nFaces, 3);
    faceTable[0] = -1;
    faceVertexList[faceTable[1]] = 1;
    const std::vector<Entity> entities = ParseDxf(ExportAgain());
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].type, "3DFACE");
    EXPECT_EQ(entities[0].Corner(0).y, 2.0);   // the face 3 4 1
}

TEST_F(DxfExportTest, EndsWithoutAFileWhenCancelledOrRefused) {
    Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
    const std::string path = (dir / "cube.dxf").string();

    // The notice cancelled: no file dialog, no file.
    host->AnswerMessageBoxes({IDCANCEL});
    host->AnswerFileDialog(path);
    Command(CmdExportDxf);
    EXPECT_FALSE(std::filesystem::exists(path));
    host->fileDialogAnswers.clear();

    // The file dialog cancelled.
    host->CancelFileDialog();
    Command(CmdExportDxf);
    EXPECT_FALSE(std::filesystem::exists(path));

    // An existing file is kept when the user says No to overwriting it.
    WriteFile("cube.dxf", "keep me");
    host->AnswerMessageBoxes({IDOK, IDNO});
    EXPECT_EQ(ExportAgain("cube.dxf"), "keep me");
    EXPECT_EQ(host->messageBoxes.back().text, "Overwrite existing file " + path + " ?");
    // ... and replaced when the answer is Yes.
    host->AnswerMessageBoxes({IDOK, IDYES});
    EXPECT_EQ(ParseDxf(ExportAgain("cube.dxf")).size(), 6u);
}

TEST_F(DxfExportTest, TheNameIsUsedAsChosenAndFailuresAreReported) {
    Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
    // No extension is added.
    EXPECT_EQ(ParseDxf(ExportAgain("plain")).size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.dxf"));

    const std::size_t shown = host->messageBoxes.size();
    const std::string missing = (dir / "no-such-folder" / "cube.dxf").string();
    host->AnswerFileDialog(missing);
    Command(CmdExportDxf);
    ASSERT_EQ(host->messageBoxes.size(), shown + 2);   // the notice, then the failure
    EXPECT_EQ(host->messageBoxes.back().text, "Cannot open DXF file " + missing);
    EXPECT_EQ(host->messageBoxes.back().caption, "Error");
    EXPECT_EQ(host->messageBoxes.back().style, MB_OK | MB_ICONSTOP);
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A full disk is not a success.
    if (std::filesystem::exists("/dev/full")) {
        host->AnswerMessageBoxes({IDYES});   // /dev/full exists: overwrite it
        EXPECT_FALSE(WriteDxfFile("/dev/full"));
        EXPECT_EQ(host->messageBoxes.back().text, "Cannot write DXF file /dev/full");
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    }
}

// A face longer than the 10924 corners whose triangles once had to fit 64 KiB of 16-bit vertex
// numbers, up to the longest a face may have, is written whole: triangles that cover it and
// every edge.
TEST_F(DxfExportTest, AFaceOfAnyLengthIsWrittenWhole) {
    for (int n : {10925, 32766}) {
        SCOPED_TRACE(n);
        std::string data;
        char line[80];
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            std::snprintf(line, sizeof line, "%d %.4f %.4f 0\n", i + 1, 100 * std::cos(a),
                          100 * std::sin(a));
            data += line;
        }
        data += "Faces:\n";
        for (int i = 1; i <= n; ++i) data += std::to_string(i) + (i == n ? ".\n" : " ");
        const std::vector<Entity> entities = ParseDxf(Export(data));
        int lines = 0;
        double area = 0;
        for (const Entity& e : entities) {
            if (e.type == "3DLINE") ++lines;
            if (e.type == "3DFACE") area += TriangleArea(e.Corner(0), e.Corner(1), e.Corner(2));
        }
        EXPECT_EQ(lines, n);
        // Corners collinear on the screen are left out of the triangles, which cuts off slivers
        // along the rim.
        EXPECT_NEAR(area, std::numbers::pi * 100 * 100, 0.005 * std::numbers::pi * 100 * 100);
    }
}

TEST_F(DxfExportTest, BatchModeWritesTheDxfFile) {
    const std::string data = WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces);
    const std::string out = (dir / "cube.dxf").string();
    const std::string command = std::string("'") + TESMO_EXE + "' --batch '" + data +
                                "' --dxf '" + out + "' >/dev/null 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::vector<Entity> entities = ParseDxf(ReadFile(out));
    ASSERT_EQ(entities.size(), 6u);
    for (const Entity& e : entities) EXPECT_EQ(e.type, "3DFACE");

    // Without an extension the file is written under the name given, and batch mode sees it.
    const std::string plain = (dir / "plain").string();
    const std::string again = std::string("'") + TESMO_EXE + "' --batch '" + data +
                              "' --dxf '" + plain + "' >/dev/null 2>&1 </dev/null";
    const int second = std::system(again.c_str());
    ASSERT_TRUE(WIFEXITED(second));
    EXPECT_EQ(WEXITSTATUS(second), 0);
    EXPECT_EQ(ParseDxf(ReadFile(plain)).size(), 6u);
}

}  // namespace
