// Placing vertices with the left button in the grid-box display: the ground point snapped to
// the grid, the height dragged in grid steps with its title, the limits of the box, and no
// vertex on a position that is taken.
#include "shell/mouse.h"
#include "shell/recovery.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

class GridPlacementTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // Bare vertices are shown in their grid box: x and y 0..4, z 0..3, steps of 1.
        OpenText("1 0 0 0\n2 4 0 0\n3 0 4 3\nFaces:\n");
        ASSERT_EQ(displayState.DisplayMode, ModeGridBox);
        ASSERT_EQ(gridBox.dx, 1.0f);
        ASSERT_EQ(gridBox.dz, 1.0f);
        picture = Pixels();
    }
    POINT PixelOf(double x, double y, double z) const {
        const ProjectedPoint p = ProjectPoint(x, y, z);
        return ToPixels(POINT{ToLogicalX(p.X), ToLogicalY(p.Y)});
    }
    std::vector<std::uint32_t> picture;
};

TEST_F(GridPlacementTest, DraggingUpwardsPlacesAVertexAtTheSnappedHeight) {
    // Pressed a little off the grid point (2, 1): the ground point snaps to it.
    const POINT ground = PixelOf(2.2, 0.9, 0);
    host->MouseDown(ground.x, ground.y);
    Run();
    ASSERT_TRUE(mouseState.GridDragActive);
    EXPECT_DOUBLE_EQ(mouseState.GroundX, 2.0);
    EXPECT_DOUBLE_EQ(mouseState.GroundY, 1.0);

    for (int z : {1, 2}) {
        const POINT p = PixelOf(2, 1, z + 0.1);
        host->MouseMove(p.x, p.y);
        Run();
        char title[32];
        std::snprintf(title, sizeof title, "z = %4.2f", double(z));
        EXPECT_EQ(host->Title(), title);
    }
    // Far above and far below the box the height stays at its limits.
    host->MouseMove(ground.x, 0);
    Run();
    EXPECT_EQ(host->Title(), "z = 3.00");
    host->MouseMove(ground.x, 767);
    Run();
    EXPECT_EQ(host->Title(), "z = 0.00");

    const POINT release = PixelOf(2, 1, 2);
    host->MouseMove(release.x, release.y);
    host->MouseUp(release.x, release.y);
    Run();
    EXPECT_FALSE(mouseState.GridDragActive);
    EXPECT_EQ(host->Title(), DefaultTitle);
    ASSERT_EQ(nVertexSlots, 5);
    EXPECT_EQ(vertexTable.x[4], 2.0f);
    EXPECT_EQ(vertexTable.y[4], 1.0f);
    EXPECT_EQ(vertexTable.z[4], 2.0f);
    EXPECT_EQ(vertexTable.info[4].group, 0);
    // The new vertex has its screen position and a marker there.
    const POINT at = ToPixels(POINT{vertexTable.info[4].screenX, vertexTable.info[4].screenY});
    EXPECT_NEAR(at.x, release.x, 1);
    EXPECT_NEAR(at.y, release.y, 1);
    EXPECT_GT(Differences(picture), 0);
    EXPECT_FALSE(IsNewPosition(2, 1, 2));

    // The redraw shows the same picture the placement drew.
    const auto placed = Pixels();
    InvalidateMainWindow();
    Run();
    EXPECT_EQ(Differences(placed), 0);
}

// The height last shown is forgotten only by a vertex pick, not by a new placement: after a
// vertex placed at z = 2, a new one dragged straight to z = 2 writes no title.
TEST_F(GridPlacementTest, AHeightAlreadyShownIsNotWrittenAgainByTheNextPlacement) {
    const auto place = [this](double x, double y, int z) {
        const POINT ground = PixelOf(x, y, 0);
        host->MouseDown(ground.x, ground.y);
        const POINT top = PixelOf(x, y, z + 0.1);
        host->MouseMove(top.x, top.y);
        host->MouseUp(top.x, top.y);
        Run();
    };
    const auto shown = [this](const std::string& title) {
        int n = 0;
        for (const std::string& t : host->titleChanges) n += t == title;
        return n;
    };
    place(2, 1, 2);
    ASSERT_EQ(nVertexSlots, 5);
    ASSERT_EQ(shown("z = 2.00"), 1);
    place(3, 1, 2);
    ASSERT_EQ(nVertexSlots, 6);
    EXPECT_EQ(vertexTable.z[5], 2.0f);
    EXPECT_EQ(shown("z = 2.00"), 1);

    // A pick in between makes the next placement show its height again.
    RightClickVertex(1);
    place(1, 1, 2);
    ASSERT_EQ(nVertexSlots, 7);
    EXPECT_EQ(shown("z = 2.00"), 2);
}

TEST_F(GridPlacementTest, NoVertexWhereOneAlreadyIs) {
    // Vertex 2 sits at (4, 0, 0): pressing there and releasing at once adds nothing and leaves
    // no stalk behind.
    const POINT p = PixelOf(4, 0, 0);
    host->MouseDown(p.x, p.y);
    Run();
    ASSERT_TRUE(mouseState.GridDragActive);
    host->MouseUp(p.x, p.y);
    Run();
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_FALSE(mouseState.GridDragActive);

    // Vertex 3 at (0, 4, 3): dragged up to it from its ground point.
    const POINT base = PixelOf(0, 4, 0), top = PixelOf(0, 4, 3);
    host->MouseDown(base.x, base.y);
    host->MouseMove(base.x, (base.y + top.y) / 2);
    host->MouseMove(top.x, top.y);
    host->MouseUp(top.x, top.y);
    Run();
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(GridPlacementTest, AFullModelTakesNoMoreVertices) {
    std::string text = "1 0 0 0\n2 4 0 0\n3 0 4 3\n";
    for (int v = 4; v <= 32766; ++v) text += std::to_string(v) + " 1 1 1\n";
    OpenText(text + "Faces:\n");
    // The box shows as for any model without faces.
    ASSERT_EQ(displayState.DisplayMode, ModeGridBox);
    ASSERT_EQ(nVertexSlots, 32767);
    EXPECT_TRUE(host->messageBoxes.empty());
    picture = Pixels();
    host->messageBoxes.clear();
    const POINT p = PixelOf(2, 1, 0);
    host->MouseDown(p.x, p.y);
    Run();
    ASSERT_TRUE(mouseState.GridDragActive);
    host->MouseUp(p.x, p.y);
    Run();
    EXPECT_FALSE(FatalErrorOccurred());
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Too many vertices");
    EXPECT_EQ(nVertexSlots, 32767);
    EXPECT_FALSE(mouseState.GridDragActive);
    EXPECT_EQ(Differences(picture), 0);   // no stalk left behind
}

TEST_F(GridPlacementTest, APressThatSnapsOutsideTheBoxStartsNothing) {
    // x 4.6 snaps to 5, beyond xmax 4 (+0.001).
    const POINT p = PixelOf(4.6, 2, 0);
    host->MouseDown(p.x, p.y);
    Run();
    EXPECT_FALSE(mouseState.GridDragActive);
    host->MouseMove(p.x, p.y - 40);
    host->MouseUp(p.x, p.y - 40);
    Run();
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(Differences(picture), 0);
    EXPECT_TRUE(host->titleChanges.empty() || host->Title() == DefaultTitle);

    // Just inside the edge (4.4 snaps to 4) a drag starts.
    const POINT q = PixelOf(4.4, 2, 0);
    host->MouseDown(q.x, q.y);
    Run();
    EXPECT_TRUE(mouseState.GridDragActive);
    EXPECT_DOUBLE_EQ(mouseState.GroundX, 4.0);
}

TEST_F(GridPlacementTest, ARightClickPicksInTheGridBoxAndTheLeftButtonPlacesAgainAfterwards) {
    const POINT v1 = PixelOf(0, 0, 0);
    host->Click(v1.x, v1.y, true);
    Run();
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{1});
    EXPECT_FALSE(mouseState.GridDragActive);

    const POINT g = PixelOf(1, 1, 0);
    host->MouseDown(g.x, g.y);
    Run();
    EXPECT_TRUE(mouseState.GridDragActive);
    EXPECT_EQ(displayState.LastAction, ActionDrawnGridBox);
    const POINT up = PixelOf(1, 1, 1);
    host->MouseMove(up.x, up.y);
    host->MouseUp(up.x, up.y);
    Run();
    ASSERT_EQ(nVertexSlots, 5);
    EXPECT_EQ(vertexTable.z[4], 1.0f);
    // The selection marker of vertex 1 survived the stalk drawn for good.
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{1});
    const auto shown = Pixels();
    InvalidateMainWindow();
    Run();
    EXPECT_EQ(Differences(shown), 0);
}

// File | New, then the mouse: the new grid box takes vertices at once (the way to start an
// object), three of them here, each at the snapped height it was dragged to.
TEST_F(ScenarioTest, AfterNewTheMousePlacesVerticesInTheNewGridBox) {
    host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
    Command(CmdNew);
    ASSERT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_EQ(nVertexSlots, 1);
    EXPECT_TRUE(Grayed(CmdSave));
    auto pixelOf = [&](double x, double y, double z) {
        const ProjectedPoint p = ProjectPoint(x, y, z);
        return ToPixels(POINT{ToLogicalX(p.X), ToLogicalY(p.Y)});
    };
    const double places[3][3] = {{2, 3, 0}, {8, 3, 4}, {5, 7, 2}};
    int added = 0;
    for (const auto& at : places) {
        const POINT ground = pixelOf(at[0], at[1], 0);
        const POINT top = pixelOf(at[0], at[1], at[2]);
        host->MouseDown(ground.x, ground.y);
        host->MouseMove(top.x, top.y);
        host->MouseUp(top.x, top.y);
        Run();
        ++added;
        ASSERT_EQ(nVertexSlots, 1 + added);
        EXPECT_EQ(vertexTable.x[added], float(at[0]));
        EXPECT_EQ(vertexTable.y[added], float(at[1]));
        EXPECT_EQ(vertexTable.z[added], float(at[2]));
    }
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_FALSE(Grayed(CmdSave)) << "the first vertex enables the model commands";
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_TRUE(host->messageBoxes.empty());
}

}  // namespace
