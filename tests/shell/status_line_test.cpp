// The status bar below the drawing: the file with a mark for unsaved changes, the display mode,
// the counts, the viewpoint and the last drawing's time; the title keeps its own texts.
#include "shell/status_line.h"

#include "shell/shell_state.h"
#include "tests/support/scenario.h"
#include "ui/window_chrome.h"

namespace {

TEST_F(ScenarioTest, TheStatusBarTellsFileModeCountsViewpointAndDrawingTime) {
    ASSERT_EQ(host->StatusTexts().size(), static_cast<std::size_t>(StatusFieldCount));
    EXPECT_EQ(host->StatusTexts()[0], "Untitled");
    EXPECT_EQ(host->StatusTexts()[3], "No view");
    EXPECT_EQ(host->StatusTexts()[4], "") << "no picture drawn yet";

    Open(WriteFile("cube.dat", CubeText));
    char viewpointText[96];
    std::snprintf(viewpointText, sizeof viewpointText, "rho %.2f  theta 20.0  phi 70.0",
                  double(viewpoint.rho));
    EXPECT_EQ(host->StatusTexts(), (std::vector<std::string>{"cube.dat", "Wire frame",
                                                             "8 vertices, 6 faces", viewpointText,
                                                             "Drawn in 0 ms"}));
    // A change is marked until it is saved; the title is not touched.
    RightClickVertex(2);
    Command(CmdDelete);
    EXPECT_EQ(host->StatusTexts()[0], "cube.dat *");
    EXPECT_EQ(host->StatusTexts()[2], "7 vertices, 3 faces");
    EXPECT_EQ(host->Title(), DefaultTitle);
    host->AnswerMessageBoxes({IDYES});
    Command(CmdSave);
    EXPECT_EQ(host->StatusTexts()[0], "cube.dat");

    Command(CmdHiddenFaces);
    EXPECT_EQ(host->StatusTexts()[1], "Hidden faces");
    // The drawing's time as the clock measured it.
    auto now = std::make_shared<DWORD>(1000);
    host->clock = [now] { return *now += 7; };
    InvalidateMainWindow();
    Run();
    const std::string drawn = host->StatusTexts()[4];
    EXPECT_EQ(drawn, "Drawn in " + std::to_string(shellState.lastDrawingMs) + " ms");
    EXPECT_GE(shellState.lastDrawingMs, 7);

    host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
    host->AnswerMessageBoxes({IDNO});
    Command(CmdNew);
    EXPECT_EQ(host->StatusTexts()[0], "Untitled");
    EXPECT_EQ(host->StatusTexts()[1], "Grid box");
    EXPECT_EQ(host->StatusTexts()[2], "0 vertices, 0 faces");
}

}  // namespace
