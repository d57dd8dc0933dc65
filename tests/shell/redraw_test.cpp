// Esc during a long drawing: the hidden-line picture stops, the user is told, the outputs are
// finished with what was drawn, and the next redraw is the wire frame.

#include <gtest/gtest.h>

#include <string>

#include "files/plot_output.h"
#include "shell/redraw.h"
#include "shell/shell_state.h"
#include "tests/support/drawing.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/escape_poll.h"

namespace {

using draw_test::DrawTest;

// A flat 8 x 8 grid of quads facing upwards: 64 faces, each polled for Esc.
std::string GridModel() {
    std::string text;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i)
            text += std::to_string(j * 9 + i + 1) + " " + std::to_string(i) + " " +
                    std::to_string(j) + " 0\r\n";
    text += "Faces:\r\n";
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const int a = j * 9 + i + 1;
            text += " " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
                    std::to_string(a + 10) + " " + std::to_string(a + 9) + ".\r\n";
        }
    return text;
}

// The main window's redraw, as WM_REDRAW runs it.
class LongDrawingTest : public DrawTest {
protected:
    static std::size_t Count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    }
    int MenuCheck(int command) {
        return GetMenuState(GetMenu(main), command, MF_BYCOMMAND) & MF_CHECKED;
    }
};

TEST_F(LongDrawingTest, EscDuringHiddenLinesReturnsToWireFrameAndFinishesThePlotFile) {
    LoadModel(GridModel());
    displayState.DisplayMode = ModeHiddenLines;
    CheckDisplayMode(CmdHiddenLines);

    // Without Esc the hidden-line picture has strokes.
    const std::string full = TempPath("full.plt");
    plotRequests.hpglFileName = full;
    plotRequests.HpglPending = 1;
    Redraw();
    ASSERT_GT(Count(ReadFile(full), "PD;"), 0u);

    // The user presses Esc while the next drawing runs.
    const std::string partial = TempPath("partial.plt");
    plotRequests.hpglFileName = partial;
    plotRequests.HpglPending = 1;
    escapePoll.count = 0;
    host.InjectOnNextPump([this] { host.Key(VK_ESCAPE); });
    ValidateRect(main, nullptr);
    Redraw();

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_NE(MenuCheck(CmdWireFrame), 0);
    EXPECT_EQ(MenuCheck(CmdHiddenLines), 0);
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(main, &r, false));
    // The file was finished with what was drawn before the interruption: the header only.
    EXPECT_EQ(ReadFile(partial), "IN;SP1;\r\n");
    EXPECT_EQ(plotRequests.HpglPending, 0);
    EXPECT_FALSE(HpglOutputOpen());

    // The redraw that follows is the wire frame: every edge of the 64 quads.
    const std::string wire = TempPath("wire.plt");
    plotRequests.hpglFileName = wire;
    plotRequests.HpglPending = 1;
    Redraw();
    EXPECT_EQ(Count(ReadFile(wire), "PD;"), 64u * 4u);
}

TEST_F(LongDrawingTest, EscDuringAShadedPictureReturnsToWireFrame) {
    for (const std::int16_t mode : {ModeHiddenFaces, ModePainter}) {
        SCOPED_TRACE(mode);
        LoadModel(GridModel());
        displayState.DisplayMode = mode;
        CheckDisplayMode(DisplayModeOf(mode).command);
        host.messageBoxes.clear();
        escapePoll.count = 0;
        host.InjectOnNextPump([this] { host.Key(VK_ESCAPE); });
        ValidateRect(main, nullptr);
        Redraw();

        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
        EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
        EXPECT_NE(MenuCheck(CmdWireFrame), 0);
        EXPECT_EQ(MenuCheck(DisplayModeOf(mode).command), 0);
        RECT r{};
        EXPECT_TRUE(GetUpdateRect(main, &r, false));
    }
}

}  // namespace
