// Zoom in to a dragged rectangle, zoom restore, and the labels and dots of Show x/y/z/nr and
// Show vertices.
#include "shell/mouse.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

class ZoomTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        OpenText(CubeText);
    }
};

TEST_F(ZoomTest, ZoomFillsTheWindowWithTheRectangleAndGraysTheHiddenModes) {
    Command(CmdHiddenLines);
    ASSERT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EnableUndo(true);
    Command(CmdZoomIn);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_EQ(GetClassCursor(window)->resource->name, "IDCURSOR");

    const POINT from{400, 420}, to{560, 330};
    const POINT a = ToLogical(from), b = ToLogical(to);
    Drag(from, to);

    EXPECT_EQ(viewState.NormalView, 0);
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_TRUE(Checked(CmdWireFrame));
    EXPECT_FALSE(Checked(CmdHiddenLines));
    EXPECT_TRUE(Grayed(CmdHiddenFaces));
    EXPECT_TRUE(Grayed(CmdHiddenLines));
    EXPECT_EQ(host->Title(), "Press F3 to restore normal view");
    EXPECT_FALSE(chromeState.TitleIsDefault);
    EXPECT_TRUE(mouseState.BoxSelect);
    EXPECT_EQ(GetClassCursor(window)->stock, StockCursor::Arrow);

    // The zoomed region: the rectangle's centre plus and minus half its extent and one.
    const int xlo = std::min(a.x, b.x), xhi = std::max(a.x, b.x);
    const int ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
    const int cx = (xlo + xhi) / 2, cy = (ylo + yhi) / 2;
    const int extX = xhi - xlo + 1, extY = yhi - ylo + 1;
    EXPECT_EQ(viewState.WindowExtX, extX);
    EXPECT_EQ(viewState.WindowExtY, extY);
    EXPECT_EQ(viewState.ZoomLeft, cx - (extX / 2 + 1));
    EXPECT_EQ(viewState.ZoomRight, cx + (extX / 2 + 1));
    EXPECT_EQ(viewState.ZoomBottom, cy - (extY / 2 + 1));
    EXPECT_EQ(viewState.ZoomTop, cy + (extY / 2 + 1));

    // In the new mapping the rectangle's centre is the window's centre and its wider side (in
    // proportion to the window) spans the window.
    const POINT centre = ToPixels(POINT{cx, cy});
    EXPECT_NEAR(centre.x, 512, 2);
    EXPECT_NEAR(centre.y, 384, 2);
    const POINT left = ToPixels(POINT{xlo, cy}), right = ToPixels(POINT{xhi, cy});
    const POINT top = ToPixels(POINT{cx, yhi}), bottom = ToPixels(POINT{cx, ylo});
    const bool widthLimits = double(extX) / 1024 >= double(extY) / 768;
    if (widthLimits) {
        EXPECT_NEAR(right.x - left.x, 1024, 3);
    } else {
        EXPECT_NEAR(bottom.y - top.y, 768, 3);
    }

    // F3 brings the normal view back.
    host->Key(VK_F3);
    Run();
    EXPECT_EQ(viewState.NormalView, 1);
    EXPECT_FALSE(Grayed(CmdHiddenFaces));
    EXPECT_FALSE(Grayed(CmdHiddenLines));
    EXPECT_EQ(host->Title(), DefaultTitle);
    const POINT back = ToPixels(a);
    EXPECT_NEAR(back.x, from.x, 1);
    EXPECT_NEAR(back.y, from.y, 1);
}

TEST_F(ZoomTest, ARectangleWithoutWidthRestoresInsteadOfZooming) {
    Command(CmdHiddenLines);
    Command(CmdZoomIn);
    Drag(POINT{500, 300}, POINT{500, 450});
    EXPECT_EQ(viewState.NormalView, 1);
    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EXPECT_FALSE(Grayed(CmdHiddenLines));
    EXPECT_FALSE(Grayed(CmdHiddenFaces));
    EXPECT_TRUE(mouseState.BoxSelect);
    EXPECT_EQ(mouseState.MouseMode, 0);
    EXPECT_FALSE(TitleShown("Press F3 to restore normal view"));
}

TEST_F(ZoomTest, ZoomInIsRefusedWhileZoomedAndTheNextDragSelects) {
    Command(CmdZoomIn);
    Drag(POINT{300, 500}, POINT{700, 250});
    ASSERT_EQ(viewState.NormalView, 0);
    Command(CmdZoomIn);
    EXPECT_EQ(mouseState.MouseMode, 0);
    // A drag now selects what lies inside (everything of the zoomed cube here).
    Drag(POINT{1, 1}, POINT{1022, 766});
    EXPECT_EQ(viewState.NormalView, 0);
    EXPECT_GT(PointList.selected, 0);
}

TEST(CoordinateLabel, FormatsWithoutTrailingZerosOrPeriod) {
    struct Case {
        int kind;
        double value;
        const char* text;
    };
    const Case cases[] = {{0, 3.0, "  3"},   {1, 12.5, " 12.5"}, {2, 0.0, "  0"},
                          {0, 100.0, "100"}, {0, -2.5, " -2.5"}, {1, 1234.56, "1234.6"},
                          {2, -40.0, "-40"}, {3, 7, "  7"},      {3, 1234, "1234"}};
    for (const Case& c : cases) EXPECT_EQ(CoordinateLabel(c.kind, c.value), c.text) << c.value;
}

TEST_F(ZoomTest, ShowCoordinatesLabelsTheSelectedVerticesOnly) {
    Command(CmdShowX);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "No points selected");
    EXPECT_EQ(host->messageBoxes[0].caption, "Error");
    EXPECT_EQ(host->messageBoxes[0].style, MB_OK);

    RightClickVertex(7);
    const auto withMarker = Pixels();
    EnableUndo(true);
    Command(CmdShowNr);
    EXPECT_TRUE(Grayed(CmdUndo));
    // Black text below the vertex (aligned centred at the top); the marker is back on.
    const POINT at = VertexPixel(7);
    const Framebuffer* fb = host->MainFramebuffer();
    int black = 0, outside = 0;
    for (int y = 0; y < fb->height; ++y)
        for (int x = 0; x < fb->width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * fb->width + x;
            if (fb->pixels[i] == withMarker[i]) continue;
            if (std::abs(x - at.x) > 40 || y < at.y - 1 || y > at.y + 30) ++outside;
            if (fb->pixels[i] == 0x000000) ++black;
        }
    EXPECT_GT(black, 5);
    EXPECT_EQ(outside, 0);
}

TEST_F(ZoomTest, ShowVerticesDotsTheVerticesThatAreNotSelected) {
    RightClickVertex(2);
    Command(CmdShowVertices);
    for (int v = 1; v <= 8; ++v) {
        const POINT p = VertexPixel(v);
        const std::uint32_t centre = host->Pixel(p.x, p.y);
        if (v == 2) {
            EXPECT_NE(centre, 0x0000FFu) << v;
        } else {
            EXPECT_EQ(centre, 0x0000FFu) << v;
        }
    }
}

// Whatever ends a zoom gives back both display modes the zoom grayed: Open, Import, New (and
// Zoom restore, above), so Hidden lines can be chosen again and draws.
TEST_F(ZoomTest, OpenImportAndNewAfterAZoomGiveBackTheHiddenModes) {
    const std::string cube = WriteFile("cube.dat", CubeText);
    const std::string more = WriteFile("more.dat", "1 5 5 5\n2 6 5 5\n3 5 6 5\nFaces:\n1 2 3.\n");
    struct Case {
        const char* name;
        std::function<void()> endZoom;
        bool model;   // a model is left to draw in hidden lines (New leaves an empty grid box)
    };
    const Case cases[] = {
        {"Open", [&] { Open(cube); }, true},
        {"Import", [&] { Open(more, CmdImport); }, true},
        {"New",
         [&] {
             host->messageBoxAnswers.push_front(IDNO);   // the changed model is not saved
             host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
             Command(CmdNew);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(CubeText);
        Command(CmdHiddenLines);
        Command(CmdZoomIn);
        Drag(POINT{400, 420}, POINT{560, 330});
        ASSERT_EQ(viewState.NormalView, 0);
        ASSERT_TRUE(Grayed(CmdHiddenLines));
        ASSERT_TRUE(Grayed(CmdHiddenFaces));

        c.endZoom();
        EXPECT_EQ(viewState.NormalView, 1);
        EXPECT_FALSE(Grayed(CmdHiddenLines));
        EXPECT_FALSE(Grayed(CmdHiddenFaces));
        if (!c.model) continue;
        const int drawnBefore = host->presentCount;
        Command(CmdHiddenLines);
        EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
        EXPECT_TRUE(Checked(CmdHiddenLines));
        EXPECT_GT(host->presentCount, drawnBefore);
        EXPECT_GT(InkedPixels(), 0);
    }
}

}  // namespace
