// The drawing dispatcher: background, view, hand-over by display mode.

#include "view/draw_picture.h"

#include <gtest/gtest.h>

#include "files/plot_output.h"
#include "shell/shell_state.h"
#include "tests/support/drawing.h"
#include "ui/display_modes.h"

namespace {

using draw_test::CubeText;
using draw_test::DrawTest;

constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Green = 0x00FF00;

class DrawPictureTest : public DrawTest {
protected:
    // Runs DrawPicture on a fresh surface of the main window whose pixels are green at first.
    int Draw(std::int16_t mode) {
        Window* w = main;
        std::fill(w->framebuffer.pixels.begin(), w->framebuffer.pixels.end(), Green);
        HDC dc = GetDC(main);
        const int result = DrawPicture(main, dc, viewpoint, lastAction, mode);
        ReleaseDC(main, dc);
        return result;
    }
    std::uint32_t PixelAt(int x, int y) const { return host.Pixel(x, y); }
    std::int16_t lastAction = ActionNone;
};

TEST_F(DrawPictureTest, TheBackgroundIsBlueForShadedModesAndWhiteOtherwiseAlsoWhenAbandoned) {
    struct Case {
        std::int16_t mode;
        std::uint32_t background;
    };
    const Case cases[] = {{ModeWireFrame, White},
                          {ModeHiddenLines, White},
                          {ModePainter, Blue},
                          {ModeHiddenFaces, Blue}};
    for (const Case& c : cases) {
        // No vertex in use: the view cannot be computed and the drawing is abandoned.
        host.messageBoxes.clear();
        viewpoint.rho = 10;
        EXPECT_EQ(Draw(c.mode), 1) << c.mode;
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, "Incorrect input file");
        EXPECT_EQ(PixelAt(0, 0), c.background) << c.mode;
        EXPECT_EQ(PixelAt(clientWidth - 1, clientHeight - 1), c.background) << c.mode;
    }
}

TEST_F(DrawPictureTest, WireFrameDrawsTheEdgesAndClearsTheStaleMark) {
    LoadModel(CubeText);
    shading.DotMin = 5;
    shading.LightY = 7;
    EXPECT_EQ(Draw(ModeWireFrame), 0);
    EXPECT_EQ(viewState.ScreenCoordsStale, 0);
    EXPECT_EQ(shading.DotMin, 1e30);
    EXPECT_EQ(shading.DotMax, -1e30);
    EXPECT_EQ(shading.LightX, 1);
    EXPECT_EQ(shading.LightY, -1);
    EXPECT_EQ(shading.LightZ, 0);

    // Every vertex sits at the end of a drawn edge: a black pixel.
    HDC dc = GetDC(main);
    SetScreenMapping(main, dc);
    for (int v = 1; v < nVertexSlots; ++v) {
        POINT p{vertexTable.info[v].screenX, vertexTable.info[v].screenY};
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(PixelAt(p.x, p.y), 0x000000u) << v;
    }
    ReleaseDC(main, dc);
    EXPECT_EQ(PixelAt(0, 0), White);
}

TEST_F(DrawPictureTest, GridBoxModeKeepsTheStaleMarkAndTurnsANewBoxIntoADrawnOne) {
    LoadModel(CubeText);
    lastAction = ActionNewGridBox;
    EXPECT_EQ(Draw(ModeGridBox), 0);
    EXPECT_EQ(lastAction, ActionDrawnGridBox);
    EXPECT_EQ(viewState.ScreenCoordsStale, 1);
    EXPECT_EQ(nVertexSlots, 9);  // the temporary box corners are gone again
    EXPECT_EQ(PixelAt(0, 0), White);

    // Other last actions are left alone.
    lastAction = ActionPicking;
    Draw(ModeWireFrame);
    EXPECT_EQ(lastAction, ActionPicking);
}

TEST_F(DrawPictureTest, OutputsPendingForAWireFrameAreWrittenByTheDrawing) {
    LoadModel(CubeText);
    const std::string path = TempPath("cube.plt");
    plotRequests.hpglFileName = path;
    plotRequests.HpglPending = 1;
    EXPECT_EQ(Draw(ModeWireFrame), 0);
    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.rfind("IN;SP1;\r\n", 0), 0u);
    // 6 faces of 4 edges, each edge a move and a stroke.
    std::size_t strokes = 0, moves = 0;
    for (std::size_t at = 0; (at = bytes.find("PD;PA", at)) != std::string::npos; ++at) ++strokes;
    for (std::size_t at = 0; (at = bytes.find("PU;PA", at)) != std::string::npos; ++at) ++moves;
    EXPECT_EQ(strokes, 24u);
    EXPECT_EQ(moves, 24u);
}

TEST_F(DrawPictureTest, WithoutASurfaceNothingIsDrawn) {
    LoadModel(CubeText);
    EXPECT_EQ(DrawPicture(main, nullptr, viewpoint, lastAction, ModeWireFrame), 1);
}

}  // namespace
