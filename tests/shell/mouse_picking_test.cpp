// Right-button picking, box select, the square and triangle marks and the reversible markers,
// driven by mouse events at pixel positions on the headless host.
#include "model/axis_marks.h"
#include "shell/mouse.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

class PickingTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        OpenText(CubeText);
        picture = Pixels();
    }
    // Moves every vertex's cached screen position far away from the picture, so that only the
    // vertices a test places near its target can be picked.
    void ParkAllVertices() {
        for (int v = 1; v < nVertexSlots; ++v) {
            vertexTable.info[v].screenX = -32000;
            vertexTable.info[v].screenY = -32000;
        }
    }
    void Place(int v, POINT logical) {
        vertexTable.info[v].screenX = static_cast<std::int16_t>(logical.x);
        vertexTable.info[v].screenY = static_cast<std::int16_t>(logical.y);
    }
    POINT Centre() const { return POINT{512, 384}; }

    std::vector<std::uint32_t> picture;
};

TEST_F(PickingTest, PicksWithinTheHalfSumDistanceBelow400) {
    // Each half is truncated on its own: (1, 799) is 0 + 399, not (1 + 799) / 2 = 400.
    struct Case {
        int dx, dy;
        bool picked;
    };
    const Case cases[] = {{799, 0, true},   {800, 0, false},  {0, -799, true}, {0, 800, false},
                          {401, 399, true}, {401, 401, false}, {1, 799, true},  {-799, -1, true},
                          {-802, 0, false}};
    const POINT pixel = Centre();
    const POINT target = ToLogical(pixel);
    for (const Case& c : cases) {
        ParkAllVertices();
        Place(4, POINT{target.x + c.dx, target.y + c.dy});
        RightClick(pixel);
        EXPECT_EQ(PointList.selected, c.picked ? 1 : 0) << c.dx << "," << c.dy;
        if (c.picked) {
            EXPECT_EQ(Selection(), std::vector<std::int16_t>{4});
            // A second click on the same place deselects it.
            RightClick(pixel);
            EXPECT_EQ(PointList.selected, 0);
        }
        EXPECT_EQ(displayState.LastAction, ActionPicking);
    }
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(PickingTest, EqualDistancesPickTheLowestVertexNumber) {
    const POINT pixel = Centre();
    const POINT target = ToLogical(pixel);
    ParkAllVertices();
    Place(6, POINT{target.x + 100, target.y});
    Place(2, POINT{target.x - 100, target.y});
    Place(3, POINT{target.x + 101, target.y});   // 101 / 2 is 50 as well
    RightClick(pixel);
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{2});

    // The nearer vertex wins regardless of its number.
    Place(7, POINT{target.x, target.y + 99});
    RightClick(pixel);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{2, 7}));
}

TEST_F(PickingTest, MarkerComesAndGoesWithTheSelection) {
    RightClickVertex(3);
    ASSERT_EQ(Selection(), std::vector<std::int16_t>{3});
    EXPECT_EQ(MarkerBitmapSize(), 2 * viewState.MarkSize);
    const int changed = Differences(picture);
    EXPECT_GT(changed, 10);
    // Only pixels within the marker's box around the vertex change.
    const POINT at = VertexPixel(3);
    const Framebuffer* fb = host->MainFramebuffer();
    const int s = viewState.MarkSize;
    for (int y = 0; y < fb->height; ++y)
        for (int x = 0; x < fb->width; ++x)
            if (fb->At(x, y) != picture[static_cast<std::size_t>(y) * fb->width + x]) {
                EXPECT_GE(x, at.x - s);
                EXPECT_LT(x, at.x + s);
                EXPECT_GE(y, at.y - s);
                EXPECT_LT(y, at.y + s);
            }

    RightClickVertex(3);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(PickingTest, MarkersDrawnTwiceLeaveThePictureAsItWas) {
    RightClickVertex(1);
    RightClickVertex(6);
    Command(CmdSquareMark);
    RightClickVertex(2);
    Command(CmdTriangleMark);
    RightClickVertex(8);
    ASSERT_TRUE(axisMarks.SquareMarkSet && axisMarks.TriangleMarkSet);
    const auto shown = Pixels();
    ASSERT_GT(Differences(picture), 0);

    // Taking everything off by drawing it again gives the bare picture back.
    DrawSelectionMarks();
    EXPECT_EQ(Differences(picture), 0);
    DrawSelectionMarks();
    EXPECT_EQ(Differences(shown), 0);

    // What the clicks drew bit by bit is exactly what a full redraw draws.
    InvalidateMainWindow();
    Run();
    EXPECT_EQ(Differences(shown), 0);
}

TEST_F(PickingTest, BoxSelectTogglesTheVerticesInsideTheRectangle) {
    // A rectangle around vertices 1 and 2 only.
    const POINT a = VertexPixel(1), b = VertexPixel(2);
    const POINT from{std::min(a.x, b.x) - 3, std::max(a.y, b.y) + 3};
    const POINT to{std::max(a.x, b.x) + 3, std::min(a.y, b.y) - 3};
    for (int v = 3; v <= 8; ++v) {
        const POINT p = VertexPixel(v);
        ASSERT_FALSE(p.x >= from.x && p.x <= to.x && p.y <= from.y && p.y >= to.y) << v;
    }
    RightClickVertex(2);   // already selected before the box

    Command(CmdBoxSelect);
    EXPECT_EQ(mouseState.MouseMode, 1);
    EXPECT_EQ(GetClassCursor(window)->stock, StockCursor::Cross);
    Drag(from, to);
    EXPECT_EQ(mouseState.MouseMode, 0);
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{1});
    EXPECT_EQ(GetClassCursor(window)->stock, StockCursor::Arrow);

    // Box select stays on: the next drag toggles again. Everything inside a box around the whole
    // picture is toggled, and with it every marker: 1 goes, the rest come.
    Drag(POINT{2, 760}, POINT{1020, 4});
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{2, 3, 4, 5, 6, 7, 8}));
    Drag(POINT{2, 760}, POINT{1020, 4});
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{1});
    RightClickVertex(1);
    // No trace of rubber rectangles or markers is left.
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(PickingTest, AMarkIsSetByTheNextPickInsteadOfASelection) {
    Command(CmdSquareMark);
    EXPECT_TRUE(mouseState.SquarePending);
    EXPECT_EQ(host->Title(), "Use right mouse button to mark a vertex");
    EXPECT_EQ(GetClassCursor(window)->stock, StockCursor::UpArrow);

    RightClickVertex(5);
    EXPECT_FALSE(mouseState.SquarePending);
    EXPECT_TRUE(axisMarks.SquareMarkSet);
    EXPECT_EQ(axisMarks.SquareMark, 5);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_EQ(host->Title(), DefaultTitle);
    EXPECT_EQ(GetClassCursor(window)->stock, StockCursor::Arrow);
    EXPECT_GT(Differences(picture), 0);

    Command(CmdTriangleMark);
    RightClickVertex(7);
    EXPECT_TRUE(axisMarks.TriangleMarkSet);
    EXPECT_EQ(axisMarks.TriangleMark, 7);

    // Sq mark while the square mark exists takes both marks away.
    Command(CmdSquareMark);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_FALSE(axisMarks.TriangleMarkSet);
    EXPECT_FALSE(mouseState.SquarePending);
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(PickingTest, CoincidentMarksAreBothRemovedWithAMessage) {
    // Vertex 6 projects to where vertex 4 is. The square goes on 6 while 4 is out of the way,
    // then the triangle on 4 (the lower number of the two at that place).
    const POINT at{vertexTable.info[4].screenX, vertexTable.info[4].screenY};
    const POINT pixel = VertexPixel(4);
    Place(6, at);
    Place(4, POINT{-32000, -32000});
    Command(CmdSquareMark);
    RightClick(pixel);
    ASSERT_TRUE(axisMarks.SquareMarkSet);
    ASSERT_EQ(axisMarks.SquareMark, 6);
    Place(4, at);
    Command(CmdTriangleMark);
    RightClick(pixel);

    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_FALSE(axisMarks.TriangleMarkSet);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Use two distinct points");
    EXPECT_EQ(host->messageBoxes[0].caption, "Square and triangle marks must not coincide");
    EXPECT_EQ(host->messageBoxes[0].style, MB_OK);
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(PickingTest, DeselectAllTakesMarkersAndMarksOffTheWindow) {
    RightClickVertex(2);
    RightClickVertex(3);
    Command(CmdSquareMark);
    RightClickVertex(8);
    ASSERT_GT(Differences(picture), 0);
    Command(CmdDeselectAll);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_EQ(Differences(picture), 0);

    // Select all shows every marker; Deselect all takes them away again.
    Command(CmdSelectAll);
    EXPECT_EQ(PointList.selected, 8);
    EXPECT_GT(Differences(picture), 0);
    Command(CmdDeselectAll);
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(PickingTest, APickFarFromEveryVertexDoesNothing) {
    RightClick(POINT{3, 3});
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_EQ(Differences(picture), 0);
    EXPECT_TRUE(host->messageBoxes.empty());
}

}  // namespace
