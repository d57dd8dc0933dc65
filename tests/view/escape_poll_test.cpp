// The Esc test of long drawings.

#include "hiddenline/line_picture.h"

#include <gtest/gtest.h>

#include "tests/support/drawing.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/escape_poll.h"

namespace {

using draw_test::DrawTest;

class EscapeTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        escapePoll.count = 0;
        displayState.DisplayMode = ModeHiddenLines;
        CheckDisplayMode(CmdHiddenLines);
        ValidateRect(main, nullptr);
    }
    // Calls EscapePressed until it says true (at most `limit` times); the number of calls.
    static int CallsUntilEscape(int limit) {
        for (int i = 1; i <= limit; ++i)
            if (EscapePressed()) return i;
        return -1;
    }
    int MenuCheck(int command) {
        return GetMenuState(GetMenu(main), command, MF_BYCOMMAND) & MF_CHECKED;
    }
};

TEST_F(EscapeTest, EscIsNoticedOnTheThirtySecondCallAndStopsTheDrawing) {
    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 32);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    EXPECT_TRUE(escapePoll.escaped);
    // From now on the drawing stops without looking at the queue again; the display mode is
    // the caller's to change.
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    // A new drawing starts without the stop.
    BeginEscapePolling();
    EXPECT_FALSE(escapePoll.escaped);
}

TEST_F(EscapeTest, AKeyPressedDuringTheDrawingIsSeenThroughThePoll) {
    // The key arrives while the drawing runs: the host delivers it when PeekMessage pumps.
    escapePoll.count = 20;
    host.InjectOnNextPump([this] { host.Key(VK_ESCAPE); });
    EXPECT_EQ(CallsUntilEscape(100), 12);
    EXPECT_TRUE(escapePoll.escaped);
}

TEST_F(EscapeTest, OtherKeysAreTakenOutAndDiscarded) {
    host.Key('A');
    host.Key(VK_F2);
    EXPECT_EQ(CallsUntilEscape(64), -1);  // two polls, one key each
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, main, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_FALSE(escapePoll.escaped);

    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 32);
}

TEST_F(EscapeTest, WithoutAKeyNothingHappensAndTheCounterKeepsRunning) {
    EXPECT_EQ(CallsUntilEscape(96), -1);
    EXPECT_EQ(escapePoll.count, 96u);
    EXPECT_TRUE(host.messageBoxes.empty());
    // The count wraps around without missing the period.
    escapePoll.count = 0xFFFFFFFFu - 30;
    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 31);
}

}  // namespace
