// Create | Hole in face.
#include "tests/support/scenario.h"

#include <algorithm>
#include <cstdlib>

#include "hiddenline/screen_grid.h"
#include "model/axis_marks.h"
#include "shell/recovery.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/screen_turn.h"

namespace {

// A square in the plane z = 0 with a triangle inside, both counter-clockwise seen from above
// (the side the default viewpoint looks from), and a third face apart.
const char* const SquareAndTriangle =
    "1 0 0 0\n2 4 0 0\n3 4 4 0\n4 0 4 0\n5 1 1 0\n6 3 1 0\n7 2 3 0\n8 6 0 0\n9 7 0 0\n"
    "10 6 1 0\n"
    "Faces:\n1 2 3 4.\n5 6 7.\n8 9 10.\n";

class HoleTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        Load(SquareAndTriangle);
        ASSERT_EQ(ScreenTurn(1, 2, 3), 1) << "the square must run counter-clockwise on screen";
        ASSERT_EQ(ScreenTurn(5, 6, 7), 1);
    }
    void Marks(int square, int triangle) {
        axisMarks.SquareMark = static_cast<std::int16_t>(square);
        axisMarks.SquareMarkSet = square != 0;
        axisMarks.TriangleMark = static_cast<std::int16_t>(triangle);
        axisMarks.TriangleMarkSet = triangle != 0;
    }
    int TurnOfFirstThree(const std::vector<std::int16_t>& r) const {
        return ScreenTurn(static_cast<std::int16_t>(std::abs(r[0])),
                          static_cast<std::int16_t>(std::abs(r[1])),
                          static_cast<std::int16_t>(std::abs(r[2])));
    }
    void Repaint() {
        InvalidateMainWindow();
        Run();
    }
};

TEST_F(HoleTest, SquareWithATriangleHoleRunsAroundBothAlongInvisibleBridges) {
    SelectOnly({1, 6});
    Marks(2, 6);
    Repaint();
    const auto separateFaces = Pixels();
    Command(CmdHoleInFace);
    EXPECT_TRUE(host->messageBoxes.empty());
    // F and H are deleted; the face after them keeps its place and the new face is the last.
    ASSERT_EQ(nFaces, 4);
    EXPECT_TRUE(FaceDeleted(0) && FaceDeleted(1));
    EXPECT_EQ(Record(2), (std::vector<std::int16_t>{8, 9, 10}));
    const std::vector<std::int16_t> built{1, 2, -6, 5, 7, 6, -2, 3, 4};
    const std::vector<std::int16_t> face = Record(3);
    ASSERT_EQ(face.size(), built.size());
    // The record is the built one turned by the fewest places that make its first three
    // vertices turn as the square's do.
    int turned = -1;
    for (int k = 0; k < static_cast<int>(built.size()) && turned < 0; ++k) {
        std::vector<std::int16_t> rotated(built.begin() + k, built.end());
        rotated.insert(rotated.end(), built.begin(), built.begin() + k);
        if (TurnOfFirstThree(rotated) == 1) {
            turned = k;
            EXPECT_EQ(face, rotated);
        }
    }
    EXPECT_EQ(turned, 0) << "1, 2, 6 already turn counter-clockwise";
    // The selection and the marks stay; the undo snapshot was taken.
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1, 6}));
    EXPECT_TRUE(axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet);
    EXPECT_FALSE(Grayed(CmdUndo));
    // The wire frame shows both outlines and nothing across: the same picture as the two faces.
    EXPECT_EQ(Differences(separateFaces), 0);
}

TEST_F(HoleTest, TheShadedPictureLeavesTheHoleOpen) {
    SelectOnly({1, 6});
    Marks(2, 6);
    Command(CmdHoleInFace);
    Command(CmdDeselectAll);
    Command(CmdHiddenFaces);
    ASSERT_EQ(displayState.DisplayMode, ModeHiddenFaces);
    const auto average = [this](std::initializer_list<int> vertices) {
        long x = 0, y = 0;
        for (int v : vertices) {
            const POINT p = VertexPixel(v);
            x += p.x;
            y += p.y;
        }
        const long n = static_cast<long>(vertices.size());
        return POINT{static_cast<int>(x / n), static_cast<int>(y / n)};
    };
    const std::uint32_t background = host->Pixel(1, 1);
    const POINT hole = average({5, 6, 7});
    const POINT face = average({1, 1, 1, 5});   // a quarter of the way from 1 to 5
    EXPECT_EQ(host->Pixel(hole.x, hole.y), background);
    EXPECT_NE(host->Pixel(face.x, face.y), background);
}

TEST_F(HoleTest, TheStartTurnsUntilTheFirstThreeVerticesTurnAsTheFace) {
    // Bridge from 1 of the square to 7 of the triangle: 1, -7, 6, 5, 7, -1, 2, 3, 4 starts
    // with 1, 7, 6, which turn clockwise, so the start moves on.
    SelectOnly({1, 7});
    Marks(1, 7);
    Command(CmdHoleInFace);
    ASSERT_EQ(nFaces, 4);
    const std::vector<std::int16_t> face = Record(3);
    ASSERT_EQ(face.size(), 9u);
    EXPECT_EQ(TurnOfFirstThree(face), 1);
    const std::vector<std::int16_t> built{1, -7, 6, 5, 7, -1, 2, 3, 4};
    int at = -1;
    for (int k = 0; k < 9; ++k) {
        bool same = true;
        for (int i = 0; i < 9; ++i) same = same && face[i] == built[(i + k) % 9];
        if (same) at = k;
    }
    ASSERT_GT(at, 0) << "the record is a turned copy of the built one";
    for (int k = 0; k < at; ++k) {
        std::vector<std::int16_t> earlier;
        for (int i = 0; i < 9; ++i) earlier.push_back(built[(i + k) % 9]);
        EXPECT_NE(TurnOfFirstThree(earlier), 1) << "no earlier start would do";
    }
}

TEST_F(HoleTest, AHoleRunningTheOtherWayIsKeptAsItIs) {
    // The triangle already clockwise: it is not reversed.
    Load("1 0 0 0\n2 4 0 0\n3 4 4 0\n4 0 4 0\n5 1 1 0\n6 3 1 0\n7 2 3 0\n"
         "Faces:\n1 2 3 4.\n7 6 5.\n");
    SelectOnly({6, 3});
    Marks(3, 6);
    Command(CmdHoleInFace);
    ASSERT_EQ(nFaces, 1);
    const std::vector<std::int16_t> face = Record(0);
    const std::vector<std::int16_t> built{1, 2, 3, -6, 5, 7, 6, -3, 4};
    std::vector<std::int16_t> doubled(built);
    doubled.insert(doubled.end(), built.begin(), built.end());
    EXPECT_NE(std::search(doubled.begin(), doubled.end(), face.begin(), face.end()), doubled.end());
    EXPECT_EQ(face.size(), built.size());
}

struct Refusal {
    const char* name;
    std::vector<int> selected;
    int square, triangle;
    std::string text, caption;
};

TEST_F(HoleTest, RefusalsChangeNothing) {
    const std::string marksText =
        "Square and triangular marks must indicate vertices of face and hole, respectively";
    const std::vector<Refusal> cases = {
        {"nothing selected", {}, 2, 6, "No points selected", "Error"},
        {"three faces", {1, 6, 9}, 2, 6, "Selected points belong to more than two faces",
         "Too many points selected"},
        {"one face", {1, 2}, 2, 6, "Vertices of both face and hole must be selected",
         "Too few points selected"},
        {"marks on one face", {1, 6}, 2, 3, marksText, "Error"},
        {"no triangle mark", {1, 6}, 2, 0, marksText, "Error"},
        {"no square mark", {1, 6}, 0, 6, marksText, "Error"},
        {"mark on a third face", {1, 6}, 2, 9, marksText, "Error"},
    };
    const std::vector<std::int16_t> before(faceVertexList.begin(), faceVertexList.begin() + 14);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        DeselectAll(nullptr);
        for (int v : c.selected) AddToPointList(PointList, static_cast<std::int16_t>(v));
        Marks(c.square, c.triangle);
        host->messageBoxes.clear();
        Command(CmdHoleInFace);
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, c.text);
        EXPECT_EQ(host->messageBoxes[0].caption, c.caption);
        EXPECT_EQ(host->messageBoxes[0].style, static_cast<unsigned>(MB_OK));
        EXPECT_EQ(nFaces, 3);
        EXPECT_EQ(std::vector<std::int16_t>(faceVertexList.begin(), faceVertexList.begin() + 14),
                  before);
    }
}

// The new face is written after the last one and its count is 16-bit: a full face table whose
// last face is neither of the two, or a result beyond 32767 entries, is refused before anything
// changes, and the program goes on.
TEST_F(HoleTest, ResultsBeyondTheLimitsAreRefusedAndChangeNothing) {
    const std::string vertices = std::string(SquareAndTriangle).substr(
        0, std::string(SquareAndTriangle).find("Faces:"));
    std::string filler;
    for (int f = 0; f < 32765; ++f) filler += "8 9.\n";
    struct Case {
        const char* name;
        std::string faces;
        const char* refusal;   // nullptr: the hole goes in
    };
    // A square with a detour of 32,760 entries to vertices 8 and 9 and back: 32,764 entries, too
    // long with a hole of three and the two bridge entries.
    std::string longFace = "1";
    for (int k = 0; k < 16380; ++k) longFace += " 9 8";
    longFace += " 2 3 4.\n";
    const Case cases[] = {
        {"full table, neither last", "1 2 3 4.\n5 6 7.\n" + filler, "Too many faces"},
        {"full table, the hole last", "1 2 3 4.\n" + filler + "5 6 7.\n", nullptr},
        {"too many entries", longFace + "5 6 7.\n", "Too many vertices in face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(vertices + "Faces:\n" + c.faces);
        const int facesBefore = nFaces;
        const std::vector<std::int16_t> listBefore(faceVertexList.begin(),
                                                   faceVertexList.begin() + NextFreeListIndex());
        SelectOnly({1, 6});
        Marks(2, 6);
        host->messageBoxes.clear();
        Command(CmdHoleInFace);
        EXPECT_FALSE(FatalErrorOccurred());
        if (c.refusal == nullptr) {
            EXPECT_TRUE(host->messageBoxes.empty());
            EXPECT_EQ(nFaces, facesBefore);   // two faces out, one in
            EXPECT_EQ(Record(nFaces - 1).size(), 9u);
            continue;
        }
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, c.refusal);
        EXPECT_EQ(host->messageBoxes[0].caption, "Error");
        EXPECT_EQ(nFaces, facesBefore);
        EXPECT_EQ(std::vector<std::int16_t>(faceVertexList.begin(),
                                            faceVertexList.begin() + NextFreeListIndex()),
                  listBefore);
    }
}

TEST_F(HoleTest, MarksMayPointEitherWayRoundTheSelection) {
    // The square mark names the outer face whichever face comes first.
    Load("1 1 1 0\n2 3 1 0\n3 2 3 0\n4 0 0 0\n5 4 0 0\n6 4 4 0\n7 0 4 0\n"
         "Faces:\n1 2 3.\n4 5 6 7.\n");
    SelectOnly({2, 5});
    Marks(5, 2);
    Command(CmdHoleInFace);
    ASSERT_EQ(nFaces, 1);
    const std::vector<std::int16_t> face = Record(0);
    const std::vector<std::int16_t> built{4, 5, -2, 1, 3, 2, -5, 6, 7};
    std::vector<std::int16_t> doubled(built);
    doubled.insert(doubled.end(), built.begin(), built.end());
    EXPECT_EQ(face.size(), built.size());
    EXPECT_NE(std::search(doubled.begin(), doubled.end(), face.begin(), face.end()), doubled.end());
}

TEST_F(HoleTest, ASecondHoleAtABridgedVertexGoesAfterItsFirstOccurrence) {
    Load("1 0 0 0\n2 6 0 0\n3 6 6 0\n4 0 6 0\n5 1 1 0\n6 2 1 0\n7 1 2 0\n"
         "8 4 4 0\n9 5 4 0\n10 4 5 0\nFaces:\n1 2 3 4.\n5 6 7.\n8 9 10.\n");
    SelectOnly({1, 5});
    Marks(1, 5);
    Command(CmdHoleInFace);
    ASSERT_EQ(nFaces, 4);
    SelectOnly({1, 8});
    Marks(1, 8);
    Command(CmdHoleInFace);
    ASSERT_EQ(nFaces, 1);
    const std::vector<std::int16_t> face = Record(0);
    EXPECT_EQ(face.size(), 9u + 5u);
    int ones = 0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        if (std::abs(face[i]) != 1) continue;
        ++ones;
        if (ones == 1) {
            // The first 1 is followed by the new bridge to 8.
            ASSERT_LT(i + 1, face.size());
            EXPECT_EQ(face[i + 1], -8);
        }
    }
    EXPECT_EQ(ones, 3);
}

}  // namespace
