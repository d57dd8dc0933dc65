// Edit | Select all and Deselect all as the user meets them.
#include "model/axis_marks.h"
#include "model/point_list.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

class SelectionCommandsTest : public ScenarioTest {};

TEST_F(SelectionCommandsTest, SelectAllSelectsEveryVertexInUseInAscendingOrder) {
    // Vertices 2 and 5 are not in use; 3 is picked already and the square mark is on 1.
    OpenText("1 0 0 0\n3 1 0 0\n4 1 1 0\n6 0 1 0\n7 0 0 1\nFaces:\n1 3 4 6.\n");
    // Captured before the square mark and the pick, so a zero difference at the end shows that
    // both the selection markers and the square mark have been erased.
    const auto before = Pixels();
    Command(CmdSquareMark);
    RightClickVertex(1);
    ASSERT_TRUE(axisMarks.SquareMarkSet);
    RightClickVertex(3);
    ASSERT_EQ(Selection(), (std::vector<std::int16_t>{3}));
    // Undo, the title and the last action are each set to something else first, so the asserts
    // below show that Select all itself grays Undo, restores the default title and sets
    // ActionPicking.
    EnableUndo(true);
    SetStatusTitle("something else");
    displayState.LastAction = ActionDrawnWireFrame;

    Command(CmdSelectAll);
    // Vertices 2 and 5 are skipped, and 3 is listed in its place rather than first.
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1, 3, 4, 6, 7}));
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_FALSE(axisMarks.TriangleMarkSet);
    EXPECT_EQ(displayState.LastAction, ActionPicking);
    EXPECT_TRUE(chromeState.TitleIsDefault);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_GT(Differences(before), 0) << "the selection markers are drawn";

    EnableUndo(true);
    Command(CmdDeselectAll);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_EQ(Differences(before), 0) << "the markers are taken off again";
}

TEST_F(SelectionCommandsTest, SelectAllOnAModelWithoutVerticesLeavesTheLastActionAlone) {
    OpenText("1 0 0 0\n2 1 0 0\nFaces:\n1 2.\n");
    Command(CmdSelectAll);
    Command(CmdDelete);
    // One slot means the tables hold no vertex, since vertex numbers start at 1.
    ASSERT_EQ(nVertexSlots, 1);
    displayState.LastAction = ActionDrawnWireFrame;
    Command(CmdSelectAll);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_EQ(displayState.LastAction, ActionDrawnWireFrame);
}

}  // namespace
