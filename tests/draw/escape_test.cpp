// The Esc test of long drawings.

#include "hiddenline/line_picture.h"

#include <gtest/gtest.h>

#include "shell/command_ids.h"
#include "shell/menus.h"
#include "tests/draw/draw_test_support.h"

namespace {

using draw_test::DrawTest;

class EscapeTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        escapePollCount = 0;
        appState.DisplayMode = ModeHiddenLines;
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

TEST_F(EscapeTest, EscIsNoticedOnTheThirtySecondCallAndReturnsToWireFrame) {
    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 32);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Back to wire-frame mode");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    EXPECT_EQ(appState.DisplayMode, ModeWireFrame);
    EXPECT_NE(MenuCheck(CmdWireFrame), 0);
    EXPECT_EQ(MenuCheck(CmdHiddenLines), 0);
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(main, &r, false));
}

TEST_F(EscapeTest, AKeyPressedDuringTheDrawingIsSeenThroughThePoll) {
    // The key arrives while the drawing runs: the host delivers it when PeekMessage pumps.
    escapePollCount = 20;
    host.InjectOnNextPump([this] { host.Key(VK_ESCAPE); });
    EXPECT_EQ(CallsUntilEscape(100), 12);
    EXPECT_EQ(appState.DisplayMode, ModeWireFrame);
}

TEST_F(EscapeTest, OtherKeysAreTakenOutAndDiscarded) {
    host.Key('A');
    host.Key(VK_F2);
    EXPECT_EQ(CallsUntilEscape(64), -1);  // two polls, one key each
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, main, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(appState.DisplayMode, ModeHiddenLines);

    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 32);
}

TEST_F(EscapeTest, WithoutAKeyNothingHappensAndTheCounterKeepsRunning) {
    EXPECT_EQ(CallsUntilEscape(96), -1);
    EXPECT_EQ(escapePollCount, 96u);
    EXPECT_TRUE(host.messageBoxes.empty());
    // The count wraps around without missing the period.
    escapePollCount = 0xFFFFFFFFu - 30;
    host.Key(VK_ESCAPE);
    EXPECT_EQ(CallsUntilEscape(100), 31);
}

}  // namespace
