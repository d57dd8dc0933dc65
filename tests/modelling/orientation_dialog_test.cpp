// The face orientation dialog, opened by View | Show orientation and by Insert face.
#include "tests/support/scenario.h"

#include <functional>

#include "modelling/orientation_dialog.h"
#include "shell/shell_state.h"
#include "view/screen_turn.h"

namespace {

// Face 0 is the triangle 1, 2, 3; face 1 is the segment 1, 4, for the case where the dialog has
// nothing to flip.
const char* const Triangle = "1 0 0 0\n2 4 0 0\n3 2 3 0\n4 5 5 0\nFaces:\n1 2 3.\n1 4.\n";

class OrientationTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        Load(Triangle);
        // The tests below expect the record 1, 2, 3 to open as counter-clockwise, so the fixture
        // checks that it turns that way on screen.
        ASSERT_EQ(ScreenTurn(1, 2, 3), 1);
    }
    void ShowOrientation(std::initializer_list<int> vertices) {
        SelectOnly(vertices);
        Command(CmdShowOrientation);
    }
};

TEST_F(OrientationTest, FlipsLiveAndRestores) {
    std::vector<std::vector<std::int16_t>> seen;
    // The handler runs while the dialog is open, so each Record(0) read inside it sees the clicks
    // applied so far.
    host->OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Orientation of vertices");
        EXPECT_TRUE(d.IsChecked(IdCounterClockwise));
        EXPECT_FALSE(d.IsChecked(IdClockwise));
        // There is no Cancel: the record changes at each click, not at OK.
        EXPECT_EQ(d.Control(IDCANCEL), nullptr);
        d.Click(IdClockwise);
        EXPECT_TRUE(d.IsChecked(IdClockwise));
        EXPECT_FALSE(d.IsChecked(IdCounterClockwise));
        seen.push_back(Record(0));
        d.Click(IdClockwise);   // the same button again: nothing more
        seen.push_back(Record(0));
        d.Click(IdCounterClockwise);
        seen.push_back(Record(0));
        d.Click(IdClockwise);
        d.Ok();
    });
    ShowOrientation({1, 2, 3});
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].result, 1);
    ASSERT_EQ(seen.size(), 3u);
    // Clockwise reverses the triangle to 3, 2, 1, and counter-clockwise brings back 1, 2, 3.
    EXPECT_EQ(seen[0], (std::vector<std::int16_t>{3, 2, 1}));
    EXPECT_EQ(seen[1], (std::vector<std::int16_t>{3, 2, 1}));
    EXPECT_EQ(seen[2], (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{3, 2, 1})) << "the choice at OK stays";
}

TEST_F(OrientationTest, OnlyOkEndsTheDialog) {
    host->OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        d.Click(IdClockwise);
        // Escape, closing the window and an IDCANCEL command are each ignored, and the clockwise
        // flip made before them stays.
        d.Key(VK_ESCAPE);
        d.Close();
        d.Click(IDCANCEL);
        EXPECT_FALSE(d.Ended());
        d.Ok();
        EXPECT_TRUE(d.Ended());
    });
    ShowOrientation({1, 2, 3});
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{3, 2, 1}));
}

TEST_F(OrientationTest, AClockwiseFaceOpensWithClockwiseChecked) {
    // The same points in the other order, so the face opens clockwise; choosing counter-clockwise
    // then reverses it to 3, 2, 1.
    Load("1 0 0 0\n2 2 3 0\n3 4 0 0\nFaces:\n1 2 3.\n");
    bool checked = false;
    host->OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        checked = d.IsChecked(IdClockwise) && !d.IsChecked(IdCounterClockwise);
        d.Click(IdCounterClockwise);
        d.Ok();
    });
    ShowOrientation({1, 2, 3});
    EXPECT_TRUE(checked);
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{3, 2, 1}));
}

TEST_F(OrientationTest, NearlyStraightCornersCountAsCounterClockwise) {
    // The dialog reads the screen positions of the last drawing: a slight clockwise bend.
    const auto place = [](int v, int x, int y) {
        vertexTable.info[v].screenX = static_cast<std::int16_t>(x);
        vertexTable.info[v].screenY = static_cast<std::int16_t>(y);
    };
    place(1, 0, 0);
    place(2, 100, 2);
    place(3, 200, 0);
    // Two pixels off the line is a clockwise turn; at one pixel off ScreenTurn reports 0, and the
    // dialog must still open as counter-clockwise.
    ASSERT_EQ(ScreenTurn(1, 2, 3), -1);
    place(2, 100, 1);
    ASSERT_EQ(ScreenTurn(1, 2, 3), 0);
    bool checked = false;
    host->OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        checked = d.IsChecked(IdCounterClockwise) && !d.IsChecked(IdClockwise);
        d.Ok();
    });
    ShowOrientation({1, 2, 3});
    EXPECT_TRUE(checked);
}

TEST_F(OrientationTest, ASegmentClosesAtOnce) {
    ShowOrientation({1, 4});
    // Selecting 1 and 4 picks face 1, the segment: with nothing to orient, the dialog ends at once
    // with result 0 and the record stays as it was.
    ASSERT_EQ(orientationDialog.face, 1);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].result, 0);
    EXPECT_EQ(Record(1), (std::vector<std::int16_t>{1, 4}));
}

TEST_F(OrientationTest, InsertFaceOpensTheDialogOnTheNewFace) {
    host->OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        d.Click(IdClockwise);
        d.Ok();
    });
    // Insert face builds face 2 from 2, 4, 3 and opens the dialog on it; the clockwise click
    // leaves it reversed as 3, 4, 2.
    SelectOnly({2, 4, 3});
    Command(CmdInsertFace);
    ASSERT_EQ(host->dialogs.size(), 1u);
    ASSERT_EQ(nFaces, 3);
    EXPECT_EQ(Record(2), (std::vector<std::int16_t>{3, 4, 2}));
}

// Paints of the main window caused by a dialog run that ends with the orientation changed or
// not, in a display mode.
int PaintsAfter(ScenarioTest& test, HeadlessHost& host, int modeCommand, bool change,
                const std::function<void(int)>& command, const std::function<void()>& run) {
    // The display mode is chosen first, so only the paints presented during the orientation
    // command and the Run after it are counted.
    command(modeCommand);
    host.OnDialog("ShowOrientation", [&](HeadlessHost::DialogDriver& d) {
        // A change clicks whichever button is not checked, so the face is reversed whatever its
        // starting orientation.
        if (change) d.Click(d.IsChecked(IdClockwise) ? IdCounterClockwise : IdClockwise);
        d.Ok();
    });
    const int before = host.presentCount;
    command(CmdShowOrientation);
    run();
    (void)test;
    return host.presentCount - before;
}

TEST_F(OrientationTest, RepaintsOnlyWhereOrientationShows) {
    const auto command = [this](int id) { Command(id); };
    const auto run = [this] { Run(); };
    struct Case {
        int mode;
        bool repaints;
    };
    // Wire frame is the one mode expected to repaint no more for a changed orientation than for an
    // unchanged one.
    for (const Case c : {Case{CmdWireFrame, false}, Case{CmdHiddenFaces, true},
                         Case{CmdHiddenLines, true}, Case{CmdPainter, true}}) {
        SCOPED_TRACE(c.mode);
        SelectOnly({1, 2, 3});
        const int unchanged = PaintsAfter(*this, *host, c.mode, false, command, run);
        SelectOnly({1, 2, 3});
        const int changed = PaintsAfter(*this, *host, c.mode, true, command, run);
        if (c.repaints)
            EXPECT_GT(changed, unchanged);
        else
            EXPECT_EQ(changed, unchanged);
    }
}

}  // namespace
