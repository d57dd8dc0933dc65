// Models at the size the file format allows draw in every mode and take every selection.
#include "shell/recovery.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"

#include <cmath>
#include <cstdio>

namespace {

// 300 parallel discs of 100 vertices each, seen from above. Every disc is written four times,
// twice in each orientation, so that twice 300 x 98 triangles face the eye whichever
// orientation counts as the front: far beyond 32767.
std::string Discs() {
    std::string text;
    char line[96];
    int v = 0;
    for (int d = 0; d < 300; ++d)
        for (int i = 0; i < 100; ++i) {
            const double a = i * 2 * 3.14159265358979 / 100;
            std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f\n", ++v, 10 * std::cos(a),
                          10 * std::sin(a), d * 0.05);
            text += line;
        }
    text += "Faces:\n";
    for (int d = 0; d < 300; ++d)
        for (int copy = 0; copy < 4; ++copy) {
            for (int i = 0; i < 100; ++i) {
                const int k = copy % 2 == 0 ? i : 99 - i;
                text += std::to_string(d * 100 + k + 1);
                text += i == 99 ? ".\n" : " ";
            }
        }
    return text;
}

class LargeModelTest : public ScenarioTest {
protected:
    void DrawDiscs(int mode) {
        Open(WriteFile("discs.dat", Discs()));
        ASSERT_EQ(nFaces, 1200);
        viewpoint.phi = 10;
        viewState.PrevRho = 0;
        Command(mode);
        EXPECT_EQ(displayState.DisplayMode, mode == CmdHiddenFaces ? ModeHiddenFaces : ModeHiddenLines);
        EXPECT_FALSE(FatalErrorOccurred());
        for (const auto& box : host->messageBoxes) ADD_FAILURE() << box.caption << ": " << box.text;
        EXPECT_GT(InkedPixels(), 0);
    }
};

TEST_F(LargeModelTest, HiddenFacesDrawMoreThan32767TrianglesFacingTheEye) {
    DrawDiscs(CmdHiddenFaces);
}

TEST_F(LargeModelTest, HiddenLinesDrawMoreThan32767TrianglesFacingTheEye) {
    DrawDiscs(CmdHiddenLines);
}

// A disc of 12000 corners as one face, far more than the 10,924 whose triangles once had to
// fit one 64 KB block, over a small square below it. All vertices are always written, so every
// file gets the same view; `disc` and `square` pick the faces.
std::string DiscOverSquare(bool disc, bool square) {
    constexpr int Corners = 12000;
    std::string text;
    char line[96];
    for (int i = 0; i < Corners; ++i) {
        const double a = i * 2 * 3.14159265358979 / Corners;
        std::snprintf(line, sizeof line, "%d %.5f %.5f 0\n", i + 1, 10 * std::cos(a),
                      10 * std::sin(a));
        text += line;
    }
    const int sq[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (int k = 0; k < 4; ++k) {
        std::snprintf(line, sizeof line, "%d %d %d -1\n", Corners + 1 + k, sq[k][0], sq[k][1]);
        text += line;
    }
    text += "Faces:\n";
    if (disc)
        for (int i = 1; i <= Corners; ++i) {
            text += std::to_string(i);
            text += i == Corners ? ".\n" : i % 20 == 0 ? "\n" : " ";
        }
    if (square) text += std::to_string(Corners + 1) + " " + std::to_string(Corners + 2) + " " +
                        std::to_string(Corners + 3) + " " + std::to_string(Corners + 4) + ".\n";
    return text;
}

TEST_F(LargeModelTest, AFaceOfMoreThan10924CornersHidesWhatLiesBehindIt) {
    const std::string both = WriteFile("both.dat", DiscOverSquare(true, true));
    const std::string discOnly = WriteFile("disc.dat", DiscOverSquare(true, false));
    const std::string squareOnly = WriteFile("square.dat", DiscOverSquare(false, true));
    auto picture = [&](const std::string& path, int mode) {
        Open(path);
        Command(mode);
        EXPECT_FALSE(FatalErrorOccurred());
        for (const auto& box : host->messageBoxes)
            // The painter's one-time warning about its results is expected.
            if (mode != CmdPainter || box.text.rfind("If incorrect", 0) != 0)
                ADD_FAILURE() << box.caption << ": " << box.text;
        host->messageBoxes.clear();
        return host->MainFramebuffer()->pixels;
    };
    // The square lies inside the picture: in wire frame it shows.
    EXPECT_TRUE(picture(both, CmdWireFrame) != picture(discOnly, CmdWireFrame));
    for (int mode : {CmdHiddenLines, CmdHiddenFaces, CmdPainter}) {
        SCOPED_TRACE(mode);
        const auto withSquare = picture(both, mode);
        // The square alone shows; under the disc it is hidden completely. (In hidden lines the
        // disc's own rim is not drawn at this size: its edges are shorter than a pixel.)
        EXPECT_TRUE(withSquare != picture(squareOnly, mode));
        EXPECT_TRUE(withSquare == picture(discOnly, mode));
    }
}

TEST_F(ScenarioTest, SelectAllSelectsEveryOneOf32766Vertices) {
    std::string text;
    char line[64];
    for (int v = 1; v <= 32766; ++v) {
        std::snprintf(line, sizeof line, "%d %d %d %d\n", v, v % 181, v / 181, v % 7);
        text += line;
    }
    text += "Faces:\n";
    Open(WriteFile("many.dat", text));
    ASSERT_EQ(nVertexSlots, 32767);
    Command(CmdSelectAll);
    EXPECT_EQ(PointList.selected, 32766);
    EXPECT_FALSE(FatalErrorOccurred());
    // Every vertex once, ascending.
    int expected = 1;
    PointList.cursor = 0;
    while (NextListEntry(PointList)) {
        EXPECT_EQ(PointList.entries[PointList.cursor], expected) << "entry " << expected;
        if (PointList.entries[PointList.cursor] != expected) break;
        ++expected;
        ++PointList.cursor;
    }
    EXPECT_EQ(expected, 32767);
}

}  // namespace
