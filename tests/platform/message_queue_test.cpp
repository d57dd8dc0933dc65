// The message queue: order of posted messages, paints and quit; the message loop's end.
#include "tests/support/platform.h"

namespace {

using platform_test::Hook;
using platform_test::Log;
using platform_test::WindowSystemTest;

// WM_USER + 1 keeps it clear of every system message, so the queue must pass it through like any
// posted message without giving it meaning.
constexpr UINT kRedraw = WM_USER + 1;  // 1025: the program's own message

// Each test gets the fixture's window system, reads the procedure calls it logged through Log()
// and Messages(), and drives input through host.
class MessageQueue : public WindowSystemTest {};

TEST_F(MessageQueue, CreationSendsCreateThenSize) {
    // Creating a 300 by 150 main window logs its creation and sizing before any test code runs, so
    // they are the first two entries.
    HWND main = CreateMainWindow(300, 150);
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_SIZE));
    // WM_SIZE packs the client width into the low word of lParam and the height into the high
    // word, so 300 and 150 come back out here.
    EXPECT_EQ(LOWORD(Log()[1].lParam), 300);
    EXPECT_EQ(HIWORD(Log()[1].lParam), 150);
    EXPECT_EQ(GetMainWindow(), main);
    RECT rc;
    ASSERT_TRUE(GetClientRect(main, &rc));
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 150);
    // The framebuffer is sized to the client area at creation, before any paint.
    EXPECT_EQ(main->framebuffer.width, 300);
    EXPECT_EQ(main->framebuffer.height, 150);
}

TEST_F(MessageQueue, PostedMessagesComeBeforeThePaintAndQuitEndsGetMessage) {
    HWND main = CreateMainWindow();
    InvalidateRect(main, nullptr, true);  // already invalid from ShowWindow; stays one paint
    PostMessage(main, WM_COMMAND, 1001, 0);
    PostMessage(main, kRedraw, 7, 9);

    MSG msg;
    // Posted messages come out in the order posted, and the pending paint only after both of them,
    // once nothing posted is left.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msg.wParam, 1001u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kRedraw);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, main);
    // Dispatching lets the default procedure validate the window, so no paint is pending when the
    // quit is posted.
    DispatchMessage(&msg);  // DefWindowProc validates

    PostQuitMessage(3);
    // GetMessage returns false for WM_QUIT but still fills msg, with the exit code 3 in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, PaintIsRepeatedUntilTheWindowIsValidated) {
    HWND main = CreateMainWindow();
    MSG msg;
    // Showing left the window invalid, so a paint is due with nothing posted.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // Not dispatched: still due.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // Only validation ends the repeated paint; after it the queue is empty and PeekMessage returns
    // false.
    ValidateRect(main, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, UserMessagePostedDuringPaintArrivesAfterThatPaintUntouched) {
    HWND main = CreateMainWindow();
    int paints = 0;
    Hook() = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            ++paints;
            EndPaint(w, &ps);
            // Posted from inside the paint: the queue must hand it over after this paint ends,
            // with both parameters unchanged, and must not start a second paint first.
            PostMessage(w, kRedraw, 0x1234, 0x5678);
            return true;
        }
        if (m == kRedraw) {
            EXPECT_EQ(wp, 0x1234u);
            EXPECT_EQ(lp, 0x5678);
            return true;
        }
        return false;
    };
    Log().clear();
    // With the log cleared just before, it holds only what this run delivers: one paint, then the
    // redraw that paint posted.
    ASSERT_TRUE(host.RunUntilIdle());
    std::vector<UINT> seen = Messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(seen[1], kRedraw);
    EXPECT_EQ(paints, 1);

    // Invalidating again gives exactly one more paint and one more redraw.
    InvalidateRect(main, nullptr, false);
    // Two invalidations, without and with erasing, merge into one dirty state and so one paint.
    InvalidateRect(main, nullptr, true);
    host.RunUntilIdle();
    EXPECT_EQ(paints, 2);
    // The log was cleared only once, so this counts both runs: 2 means one redraw per paint.
    EXPECT_EQ(Messages(kRedraw).size(), 2u);
}

TEST_F(MessageQueue, PaintThatNeverValidatesDoesNotRepeatForEver) {
    CreateMainWindow();
    // Taking every paint without BeginPaint leaves the window invalid; the host must still deliver
    // that paint once per idle run instead of looping on it.
    Hook() = [](HWND, UINT m, WPARAM, LPARAM) { return m == WM_PAINT; };
    Log().clear();
    // RunUntilIdle returns true here because no quit was posted; in the close test below it
    // returns false.
    EXPECT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Messages(WM_PAINT).size(), 1u);
}

TEST_F(MessageQueue, QuitIsTakenBeforePendingPaints) {
    HWND main = CreateMainWindow();
    InvalidateRect(main, nullptr, true);
    PostQuitMessage(0);
    MSG msg;
    // Even with a paint due, the posted quit ends GetMessage first.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(MessageQueue, PeekWithoutRemovalLeavesTheMessage) {
    HWND main = CreateMainWindow();
    // Validating first removes the paint that showing left pending, so only the key is in the
    // queue.
    ValidateRect(main, nullptr);
    PostMessage(main, WM_KEYDOWN, VK_ESCAPE, 1);
    MSG msg;
    // PM_NOREMOVE returns a copy and leaves the key queued, so the filtered PM_REMOVE below still
    // finds it and the last peek finds nothing.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PeekPumpsInputFirstSoLongWorkSeesEsc) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    // The key is injected only when the host next pumps its input, which PeekMessage does before
    // searching the queue; that is how a loop polling with PeekMessage sees Esc.
    host.InjectOnNextPump([&] { host.Key(VK_ESCAPE); });
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
}

TEST_F(MessageQueue, GetMessageEndsWhenScriptedInputRunsOut) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    // One scripted input step: the command 4006, which arrives as a WM_COMMAND.
    host.QueueInput([&] { host.Command(4006); });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(LOWORD(msg.wParam), 4006);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));  // no more input: ends like WM_QUIT
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MessageQueue, TranslateMessageTurnsKeysIntoCharacters) {
    struct Case {
        int key;
        unsigned modifiers;
        int expectedChar;  // -1: no character
    };
    // Shift gives the capital, Control with 'C' the control code 3 (67 minus 64), Return and Esc
    // their control codes, and F1 and Delete no character at all.
    const Case cases[] = {
        {'A', 0, 'a'}, {'A', MK_SHIFT, 'A'}, {'C', MK_CONTROL, 3}, {'7', 0, '7'},
        {VK_RETURN, 0, '\r'}, {VK_ESCAPE, 0, 0x1B}, {VK_F1, 0, -1}, {VK_DELETE, 0, -1},
    };
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    for (const Case& c : cases) {
        host.Key(c.key, c.modifiers);
        MSG msg;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
        // TranslateMessage returns true only when it queued a WM_CHAR, which then comes before the
        // key's WM_KEYUP.
        EXPECT_EQ(TranslateMessage(&msg), c.expectedChar >= 0) << c.key;
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        if (c.expectedChar >= 0) {
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR)) << c.key;
            EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.expectedChar)) << c.key;
            ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        }
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP)) << c.key;
    }
}

TEST_F(MessageQueue, KeyStateFollowsTheMessageBeingHandled) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    bool controlSeen = false;
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM) {
        // A negative GetKeyState means the key is down, as recorded for the message being handled.
        if (m == WM_KEYDOWN) controlSeen = GetKeyState(VK_CONTROL) < 0;
        return false;
    };
    host.Key(VK_F6, MK_CONTROL);
    host.RunUntilIdle();
    EXPECT_TRUE(controlSeen);
    // The same key without Control: the state must drop back rather than stay latched from the
    // first press.
    host.Key(VK_F6);
    host.RunUntilIdle();
    EXPECT_FALSE(controlSeen);
}

TEST_F(MessageQueue, MouseMessagesCarryPositionAndButtons) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    host.MouseDown(10, 20);
    host.MouseMove(15, 25);
    host.MouseUp(30, 40);
    // The true argument makes this a right-button press, as the WM_RBUTTONDOWN checked last shows.
    host.MouseDown(5, 6, true);
    Log().clear();
    host.RunUntilIdle();
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    // Button state travels in wParam: the left button is held for the press and the move, and
    // already released in WM_LBUTTONUP's own state.
    EXPECT_EQ(Log()[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(LOWORD(Log()[0].lParam), 10);
    EXPECT_EQ(HIWORD(Log()[0].lParam), 20);
    EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(Log()[1].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(Log()[2].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(Log()[2].wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(HIWORD(Log()[2].lParam), 40);
    EXPECT_EQ(Log()[3].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(Log()[3].wParam & MK_RBUTTON, static_cast<WPARAM>(MK_RBUTTON));
}

TEST_F(MessageQueue, MiddleButtonWheelAndAltReachTheProcedureWithTheirState) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    bool middleSeenDown = false, altSeen = false;
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_MOUSEMOVE) {
            middleSeenDown = GetKeyState(VK_MBUTTON) < 0;
            altSeen = GetKeyState(VK_MENU) < 0;
        }
        return false;
    };
    // Alt comes along as MK_ALT in the key state and must also read as VK_MENU down through
    // GetKeyState during the move.
    host.MiddleDown(10, 20, MK_ALT);
    host.MouseMove(12, 22, MK_ALT);
    host.MiddleUp(14, 24);
    // One notch down with Control, then three notches up with no modifiers.
    host.Wheel(50, 60, -WHEEL_DELTA, MK_CONTROL);
    host.Wheel(51, 61, 3 * WHEEL_DELTA);
    host.MouseDown(5, 6, false, MK_ALT);
    Log().clear();
    host.RunUntilIdle();
    ASSERT_EQ(Log().size(), 6u);
    struct Expected {
        UINT message;
        unsigned state;   // LOWORD of wParam (the key state)
        int x, y;
    };
    const Expected expected[] = {
        {WM_MBUTTONDOWN, MK_MBUTTON | MK_ALT, 10, 20},
        {WM_MOUSEMOVE, MK_MBUTTON | MK_ALT, 12, 22},
        {WM_MBUTTONUP, 0, 14, 24},
        {WM_MOUSEWHEEL, MK_CONTROL, 50, 60},
        {WM_MOUSEWHEEL, 0, 51, 61},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_ALT, 5, 6},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Log()[i].message, expected[i].message) << i;
        // GET_KEYSTATE_WPARAM reads the low word only, so the wheel delta in the high word does
        // not disturb the state.
        EXPECT_EQ(GET_KEYSTATE_WPARAM(Log()[i].wParam), expected[i].state) << i;
        EXPECT_EQ(LOWORD(Log()[i].lParam), expected[i].x) << i;
        EXPECT_EQ(HIWORD(Log()[i].lParam), expected[i].y) << i;
    }
    // The high word is read as signed, so -WHEEL_DELTA survives as a negative delta.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Log()[3].wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Log()[4].wParam), 3 * WHEEL_DELTA);
    EXPECT_TRUE(middleSeenDown);
    EXPECT_TRUE(altSeen);
}

TEST_F(MessageQueue, DroppedFilesReachAWindowThatTakesThemOnly) {
    HWND main = CreateMainWindow();
    ValidateRect(main, nullptr);
    std::vector<std::string> paths;
    POINT point{};
    UINT count = 0, firstLength = 0;
    char shortBuffer[5] = {};
    Hook() = [&](HWND, UINT m, WPARAM wp, LPARAM) {
        if (m != WM_DROPFILES) return false;
        HDROP drop = reinterpret_cast<HDROP>(wp);
        // An index of 0xFFFFFFFF asks for the number of files instead of a name.
        count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        // The buffer holds 4 characters plus the terminator, so the copy is cut to "/hom" while
        // the return is the full length of the path.
        firstLength = DragQueryFile(drop, 0, shortBuffer, sizeof shortBuffer);
        // The overload without a buffer returns the whole path as a std::string, spaces included.
        for (UINT i = 0; i < count; ++i) paths.push_back(DragQueryFile(drop, i));
        DragQueryPoint(drop, &point);
        DragFinish(drop);
        // Finished: the handle is stale now.
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
        return true;
    };
    // Not taken before the window asks for drops.
    EXPECT_FALSE(host.DropFiles({"/tmp/a.dat"}, 3, 4));
    EXPECT_FALSE(AcceptsDroppedFiles(main));
    // DragAcceptFiles opts the window in; DropFiles then reports whether the host took the drop.
    ASSERT_TRUE(DragAcceptFiles(main, true));
    EXPECT_FALSE(host.DropFiles({}, 3, 4));   // nothing to drop
    // Dropped at client point (30, 40), which DragQueryPoint gives back.
    ASSERT_TRUE(host.DropFiles({"/home/u/my model.dat", "/tmp/b.dat"}, 30, 40));
    host.RunUntilIdle();
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(firstLength, std::string("/home/u/my model.dat").size());
    EXPECT_STREQ(shortBuffer, "/hom");
    EXPECT_EQ(paths, (std::vector<std::string>{"/home/u/my model.dat", "/tmp/b.dat"}));
    EXPECT_EQ(point.x, 30);
    EXPECT_EQ(point.y, 40);
    // A window disabled by a dialog takes none; the handle of one that arrives then is freed.
    ASSERT_TRUE(host.DropFiles({"/tmp/c.dat"}, 1, 1));
    // The drop above is queued before the window is disabled, so the run below must discard it
    // without the hook seeing any path.
    EnableWindow(main, false);
    EXPECT_FALSE(AcceptsDroppedFiles(main));
    EXPECT_FALSE(host.DropFiles({"/tmp/d.dat"}, 1, 1));
    paths.clear();
    host.RunUntilIdle();
    EXPECT_TRUE(paths.empty());
    EnableWindow(main, true);
    // Enabled again but no longer opted in, so drops are refused once more.
    DragAcceptFiles(main, false);
    EXPECT_FALSE(host.DropFiles({"/tmp/e.dat"}, 1, 1));
    // Stale handles are harmless.
    DragFinish(nullptr);
    EXPECT_EQ(DragQueryFile(nullptr, 0), "");
    EXPECT_FALSE(DragQueryPoint(nullptr, &point));
}

TEST_F(MessageQueue, CloseByDefaultDestroysTheWindow) {
    HWND main = CreateMainWindow();
    Hook() = [](HWND, UINT m, WPARAM, LPARAM) {
        if (m == WM_DESTROY) PostQuitMessage(5);
        return false;
    };
    // The hook leaves WM_CLOSE to the default procedure, which destroys the window; WM_DESTROY
    // then posts quit code 5, and RunUntilIdle returns false on the quit.
    host.Close();
    EXPECT_FALSE(host.RunUntilIdle());
    EXPECT_TRUE(host.quitReceived);
    EXPECT_EQ(host.exitCode, 5);
    EXPECT_FALSE(IsWindow(main));
    // Destroying the main window also clears the host's record of it.
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(Messages(WM_DESTROY).size(), 1u);
}

TEST_F(MessageQueue, StaleAndNullHandlesAreHarmless) {
    HWND main = CreateMainWindow();
    DestroyWindow(main);
    // Each call on the destroyed handle returns its usual failure value instead of reaching the
    // freed window.
    EXPECT_FALSE(PostMessage(main, WM_COMMAND, 1, 0));
    EXPECT_EQ(SendMessage(main, WM_COMMAND, 1, 0), 0);
    EXPECT_FALSE(InvalidateRect(main, nullptr, true));
    EXPECT_EQ(BeginPaint(main, nullptr), nullptr);
    EXPECT_EQ(GetDC(main), nullptr);
    RECT rc;
    EXPECT_FALSE(GetClientRect(main, &rc));
    EXPECT_FALSE(SetWindowText(main, "x"));
    EXPECT_EQ(GetMenu(main), nullptr);
    EXPECT_EQ(DispatchMessage(nullptr), 0);
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));  // nothing pending, no more input
}

}  // namespace
