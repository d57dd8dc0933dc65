// A picture that cannot be drawn is reported once; the program goes on with the model.
#include "tests/support/scenario.h"

#include "files/data_file.h"
#include "shell/recovery.h"
#include "shell/unsaved_changes.h"
#include "ui/window_chrome.h"

namespace {

const std::string BehindEye =
    "Object point O and a vertex on different sides of viewpoint E. Increase rho, using View | "
    "Viewpoint.";

class DrawingErrorTest : public ScenarioTest {
protected:
    int BoxesWith(const std::string& text) const {
        int n = 0;
        for (const auto& box : host->messageBoxes)
            if (box.text == text) {
                ++n;
                EXPECT_EQ(box.caption, "Error");
            }
        return n;
    }
    void Repaint() {
        InvalidateMainWindow();
        Run();
    }
};

TEST_F(DrawingErrorTest, AViewpointInsideTheObjectIsReportedOnceInEveryLineMode) {
    for (int mode : {CmdWireFrame, CmdHiddenLines, CmdHiddenFaces, CmdPainter}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        Open(WriteFile("cube.dat", CubeText));
        Command(mode);
        const Viewpoint drawn = viewpoint;
        const std::uint64_t model = ModelFingerprint();
        ASSERT_GT(InkedPixels(), 0);

        viewpoint.rho = 0.1f;   // the eye inside the cube
        Repaint();
        Repaint();
        Repaint();
        EXPECT_EQ(BoxesWith(BehindEye), 1);
        EXPECT_FALSE(FatalErrorOccurred());
        EXPECT_FALSE(host->quitReceived);
        EXPECT_EQ(ModelFingerprint(), model);
        EXPECT_EQ(viewpoint.rho, drawn.rho);   // back to the view that drew
        EXPECT_GT(InkedPixels(), 0);

        // The program still works: another command, another picture.
        Command(CmdSelectAll);
        EXPECT_EQ(PointList.selected, 8);
        EXPECT_EQ(BoxesWith(BehindEye), 1);
    }
}

TEST_F(DrawingErrorTest, AModelMovedBehindTheEyeFallsBackToItsDefaultView) {
    Open(WriteFile("cube.dat", CubeText));
    Repaint();
    // The viewpoint that drew last no longer draws: the model grew around the eye.
    const float rho = viewpoint.rho;
    for (int v = 1; v <= 8; ++v) {
        vertexTable.x[v] = vertexTable.x[v] * 100 - 50;
        vertexTable.y[v] = vertexTable.y[v] * 100 - 50;
        vertexTable.z[v] = vertexTable.z[v] * 100 - 50;
    }
    viewState.PrevRho = 0;
    Repaint();
    Repaint();
    EXPECT_EQ(BoxesWith(BehindEye), 1);
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_GT(viewpoint.rho, rho);
    EXPECT_GT(InkedPixels(), 0);
}

}  // namespace
