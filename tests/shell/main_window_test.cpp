// The start screen, the input check before dispatch and the keyboard accelerators.
#include "shell/shell_state.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

// The top byte of each pixel is masked off, so only the RGB value is compared.
int CountPixels(const Framebuffer& fb, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : fb.pixels)
        if ((p & 0xFFFFFF) == colour) ++n;
    return n;
}

TEST_F(ScenarioTest, StartShowsTheStartScreenAndGraysTheModelCommands) {
    EXPECT_EQ(host->Title(), DefaultTitle);
    const Framebuffer& fb = *host->MainFramebuffer();
    // The main window starts at 1024 by 768 pixels.
    EXPECT_EQ(fb.width, 1024);
    EXPECT_EQ(fb.height, 768);
    // Blue background with yellow writing.
    EXPECT_EQ(host->Pixel(1, 1), 0x0000FFu);
    // More than half the window must be blue background.
    EXPECT_GT(CountPixels(fb, 0x0000FF), fb.width * fb.height / 2);
    EXPECT_GT(CountPixels(fb, 0xFFFF00), 100);
    EXPECT_TRUE(shellState.StartScreenShown);
    // The start screen has been drawn and is no longer pending.
    EXPECT_FALSE(shellState.StartScreenPending);

    for (int id : {CmdSave, CmdSaveAs, CmdImport, CmdExportHpgl, CmdExportDxf, CmdPrint, CmdUndo})
        EXPECT_TRUE(Grayed(id)) << id;
    for (int id : {CmdOpen, CmdNew, CmdExit, CmdWireFrame, CmdSelectAll})
        EXPECT_FALSE(Grayed(id)) << id;
    // No display mode is checked before a model exists.
    EXPECT_EQ(CheckedMode(), 0);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ScenarioTest, FirstKeyOnlyClearsTheStartScreen) {
    host->Key('A');
    Run();
    // The first key only erases the start screen; it draws nothing and starts no action.
    EXPECT_EQ(InkedPixels(), 0);
    EXPECT_FALSE(shellState.StartScreenShown);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_EQ(displayState.LastAction, ActionNone);
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(host->Title(), DefaultTitle);

    // With no model every further key and click only blanks the window.
    host->Click(100, 100);
    host->Char('z');
    Run();
    EXPECT_EQ(InkedPixels(), 0);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ScenarioTest, FirstMenuCommandClearsTheStartScreenAndRuns) {
    // A menu command clears the start screen and then runs, and Box select without points shows
    // its message.
    Command(CmdBoxSelect);
    EXPECT_EQ(InkedPixels(), 0);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Use Open or New of the File menu or use Create.");
    EXPECT_EQ(host->messageBoxes[0].caption, "No points defined");
}

TEST_F(ScenarioTest, AcceleratorKeysReachTheDispatcherUnlessTheItemIsGrayed) {
    // F4 reaches the dispatcher as Box select.
    host->Key(VK_F4);   // Box select
    Run();
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].caption, "No points defined");

    // Escape maps to Undo, which is grayed, so no second message appears and the program does not
    // quit.
    host->Key(VK_ESCAPE);   // Undo, grayed at start
    Run();
    EXPECT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_FALSE(host->quitReceived);
}

TEST_F(ScenarioTest, TheAboutScreenUsesUpTheNextInput) {
    // While the about screen is shown, the next command only dismisses it; the following one runs.
    shellState.AboutShown = true;
    Command(CmdBoxSelect);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_FALSE(shellState.AboutShown);

    Command(CmdBoxSelect);
    EXPECT_EQ(host->messageBoxes.size(), 1u);
}

TEST_F(ScenarioTest, EveryPaintEndsInARedraw) {
    const std::string path = WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces);
    Open(path);
    ASSERT_GT(InkedPixels(), 0);
    // A resize erases the window; the paint it causes must bring the picture back.
    host->Resize(600, 400);
    Run();
    // The client rectangle follows the resize.
    EXPECT_EQ(shellState.ClientRect.right, 600);
    EXPECT_EQ(shellState.ClientRect.bottom, 400);
    EXPECT_GT(InkedPixels(), 0);
}

}  // namespace
