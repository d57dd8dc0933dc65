// The desktop host's main window under Qt's offscreen platform, driven with real Qt events:
// menus and the keyboard, the size it is shown and restored at, the mouse's middle button,
// wheel and Alt, files dropped on it, the status bar and the standard Ctrl keys.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include "tests/support/qt_test_program.h"

using namespace tesmo_qt;
using namespace qt_test;

namespace {

// Registers the environment with googletest once, during static initialisation, so that googletest
// sets it up before the first test; the pointer is kept only so that the call runs at namespace
// scope.
const auto* const application = ::testing::AddGlobalTestEnvironment(new Application);

// Waits until the program has handled everything and the window has the keyboard.
UserScript::Step Settled(QtHost& host) {
    // The host is captured by reference, so it must outlive the script. The step reports false
    // while there is no main view yet, and true only once the program is idle, the window is
    // active and the canvas holds the keyboard focus.
    return [&host] {
        MainView* view = host.Main();
        return view && host.Idle() && view->isActiveWindow() &&
               QApplication::focusWidget() == view->GetCanvas();
    };
}

// A key pressed where the keyboard is now (the focus widget, as a real key goes).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // With no focus widget the key goes to the active window instead. If neither exists, the
    // ASSERT ends only this helper, not the calling test.
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

}  // namespace

// Each of the two menus is opened with a click and closed with Esc. Then F2 and F8 must each give
// their command, with no second Esc, no WM_KEYDOWN reaching the program and the focus back on the
// canvas.
TEST(QtMainWindow, AMenuClosedWithEscGivesTheKeysBackAtOnce) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    UserScript user;
    user.Then("shown, with the keyboard", Settled(host));
    for (const char* menuTitle : {"&View", "&Edit"}) {
        // The title is copied into a std::string so that the click lambda, which runs later, holds
        // its own copy captured by value.
        std::string title = menuTitle;
        user.Do(std::string("open ") + title + " with the mouse", [&host, title] {
            QMenuBar* bar = host.Main()->menuBar();
            // Clicks the centre of the menu-bar entry whose text matches, mnemonic ampersand
            // included. If no entry matches, nothing is clicked and the next step simply keeps
            // waiting.
            for (QAction* a : bar->actions())
                if (a->text() == QString::fromStdString(title))
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
        });
        // Returns false until the popup is visible, so Esc is sent exactly once, in the same call
        // that returns true.
        user.Then("the menu is open; Esc closes it", [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return false;
            QTest::keyClick(menu, Qt::Key_Escape);
            return true;
        });
        // Keys the user presses next arrive through the event queue, after the focus has come
        // back; the test's keys are sent at once, so it waits for that.
        user.Then("closed, the keys back with the picture", [&host] {
            return QApplication::activePopupWidget() == nullptr &&
                   QApplication::focusWidget() == host.Main()->GetCanvas();
        });
        user.Do("F2 and F8 at once", [] {
            // Clearing the recorded input makes Commands() and Count(WM_KEYDOWN) reflect only
            // these two keys, and not the clicks or Esc before them.
            Input().clear();
            PressKey(Qt::Key_F2);
            PressKey(Qt::Key_F8);
        });
        user.Then("both commands came, with no second Esc", [&host] {
            if (!host.Idle()) return false;
            // F2 maps to CmdZoom and F8 to CmdSelectAll, in the order they were pressed.
            EXPECT_EQ(Commands(), (std::vector<int>{CmdZoom, CmdSelectAll}));
            EXPECT_EQ(Count(WM_KEYDOWN), 0) << "the keys went to the accelerators";
            EXPECT_EQ(QApplication::focusWidget(), host.Main()->GetCanvas());
            return true;
        });
    }
    RunProgram(user, main);
}

// The window is first shown maximised and then restored. After the restore it must be two thirds
// of the screen's free area, centred and wholly inside it, and the program's client size must
// follow the canvas each time.
TEST(QtMainWindow, ShownMaximisedItRestoresToANormalWindowInsideTheScreen) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    MainView* view = host.Main();
    ASSERT_NE(view, nullptr);
    // The free area is read once, before the script runs, and both phases are compared against it.
    QRect available = view->screen()->availableGeometry();
    UserScript user;
    user.Then("maximised", [&] { return view->isMaximized() && host.Idle(); });
    user.Do("the program's size is the whole screen's free area", [&] {
        EXPECT_EQ(view->frameGeometry().width(), available.width());
        EXPECT_EQ(main->clientWidth, view->GetCanvas()->width());
        EXPECT_EQ(main->clientHeight, view->GetCanvas()->height());
        view->showNormal();
    });
    user.Then("restored", [&] { return !view->isMaximized() && host.Idle(); });
    user.Do("to two thirds of the screen, centred, the program told its size", [&] {
        QRect normal = view->geometry();
        // Two pixels of slack allow for rounding. For example, a free area 1920 wide expects a
        // width between 1278 and 1282, because 1920 * 2 / 3 = 1280.
        EXPECT_NEAR(normal.width(), available.width() * 2 / 3, 2);
        EXPECT_NEAR(normal.height(), available.height() * 2 / 3, 2);
        EXPECT_NEAR(normal.center().x(), available.center().x(), 2);
        EXPECT_NEAR(normal.center().y(), available.center().y(), 2);
        // The frame, window decorations included, must also fit, not only the inner geometry.
        EXPECT_TRUE(available.contains(view->frameGeometry()));
        EXPECT_EQ(main->clientWidth, view->GetCanvas()->width());
        EXPECT_EQ(main->clientHeight, view->GetCanvas()->height());
        EXPECT_LT(main->clientWidth, available.width());
    });
    RunProgram(user, main);
}

// Every mouse message the program receives is checked against an exact list, covering message
// type, key state, position and wheel delta.
TEST(QtMainWindow, MiddleButtonWheelAndAltDragReachTheProgram) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    Canvas* canvas = host.Main()->GetCanvas();
    UserScript user;
    user.Then("shown", Settled(host));
    user.Do("a middle-button drag, the wheel both ways, an Alt+left drag", [&] {
        Input().clear();
        QTest::mousePress(canvas, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 120));
        QTest::mouseMove(canvas, QPoint(130, 110));
        QTest::mouseRelease(canvas, Qt::MiddleButton, Qt::NoModifier, QPoint(130, 110));
        // 120 is one wheel notch away from the user; -240 is two notches back. Ctrl is held on
        // both so that MK_CONTROL can be checked.
        for (int delta : {120, -240}) {
            QWheelEvent wheel(QPointF(40, 50), canvas->mapToGlobal(QPointF(40, 50)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            // The event is sent directly rather than through QTest, which lets it carry the Ctrl
            // modifier.
            QApplication::sendEvent(canvas, &wheel);
        }
        QTest::mousePress(canvas, Qt::LeftButton, Qt::AltModifier, QPoint(200, 210));
        // A move with Alt held (QTest's moves carry no modifiers).
        QMouseEvent move(QEvent::MouseMove, QPointF(220, 230), canvas->mapToGlobal(QPointF(220, 230)),
                         Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::AltModifier, QPoint(220, 230));
    });
    user.Then("they arrive with positions, buttons, deltas and key state", [&] {
        // The Alt+left button-up is the last event sent, so its arrival means the whole sequence
        // has been handled.
        if (!host.Idle() || !Last(WM_LBUTTONUP)) return false;
        std::vector<MSG> mouse;
        // Only mouse messages are kept, so any keyboard messages do not shift the indices of the
        // list.
        for (const MSG& m : Input())
            if (IsMouseMessage(m.message)) mouse.push_back(m);
        struct Expected {
            UINT message;
            unsigned state;
            int x, y, delta;
        };
        // A button-up carries the key state after the release, so the button's own flag is gone.
        // For example, WM_MBUTTONUP has state 0, and WM_LBUTTONUP keeps only MK_ALT.
        const Expected expected[] = {
            {WM_MBUTTONDOWN, MK_MBUTTON, 100, 120, 0},
            {WM_MOUSEMOVE, MK_MBUTTON, 130, 110, 0},
            {WM_MBUTTONUP, 0, 130, 110, 0},
            {WM_MOUSEWHEEL, MK_CONTROL, 40, 50, 120},
            {WM_MOUSEWHEEL, MK_CONTROL, 40, 50, -240},
            {WM_LBUTTONDOWN, MK_LBUTTON | MK_ALT, 200, 210, 0},
            {WM_MOUSEMOVE, MK_LBUTTON | MK_ALT, 220, 230, 0},
            {WM_LBUTTONUP, MK_ALT, 220, 230, 0},
        };
        EXPECT_EQ(mouse.size(), std::size(expected));
        // Bounding the loop by the shorter length avoids indexing past either array when the
        // counts differ; that mismatch is already reported on its own.
        for (std::size_t i = 0; i < std::min(mouse.size(), std::size(expected)); ++i) {
            EXPECT_EQ(mouse[i].message, expected[i].message) << i;
            EXPECT_EQ(GET_KEYSTATE_WPARAM(mouse[i].wParam), expected[i].state) << i;
            // The coordinates are cast to signed 16 bits, so that a negative position would
            // compare as negative rather than as a large unsigned value.
            EXPECT_EQ(static_cast<std::int16_t>(LOWORD(mouse[i].lParam)), expected[i].x) << i;
            EXPECT_EQ(static_cast<std::int16_t>(HIWORD(mouse[i].lParam)), expected[i].y) << i;
            if (expected[i].message == WM_MOUSEWHEEL) {
                EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(mouse[i].wParam), expected[i].delta) << i;
            }
        }
        return true;
    });
    // Checks that after Alt has been held and released, the next function key still produces its
    // command.
    user.Do("after the Alt drag, F2 still goes to the program", [&] {
        Input().clear();
        PressKey(Qt::Key_F2);
    });
    user.Then("it did", [&] {
        if (!host.Idle()) return false;
        EXPECT_EQ(Commands(), std::vector<int>{CmdZoom});
        return true;
    });
    RunProgram(user, main);
}

// Local files dropped on the window reach the program as paths, together with the point in canvas
// coordinates. A web address is refused, and so is any drop once the program stops accepting
// files.
TEST(QtMainWindow, FilesDroppedOnTheWindowReachTheProgramThatTakesThem) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    MainView* view = host.Main();
    UserScript user;
    user.Then("shown", Settled(host));
    // Sends drag-enter and sends the drop only when the enter is accepted. It returns whether the
    // enter was accepted, so a refusal shows up in the result.
    auto drop = [view](const QList<QUrl>& urls, QPoint at) {
        QMimeData data;
        data.setUrls(urls);
        // The point is given in canvas coordinates but the events go to the main view, so it is
        // mapped into the view first. The program is then expected to report the original canvas
        // point.
        QPoint inView = view->GetCanvas()->mapTo(view, at);
        QDragEnterEvent enter(inView, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        bool accepted = enter.isAccepted();
        if (accepted) {
            QDropEvent dropEvent(QPointF(inView), Qt::CopyAction, &data, Qt::LeftButton,
                                 Qt::NoModifier);
            QApplication::sendEvent(view, &dropEvent);
        }
        return accepted;
    };
    user.Do("drop two files, then a web address", [&] {
        // The path containing a space checks that the path arrives whole, not split or escaped.
        EXPECT_TRUE(drop({QUrl::fromLocalFile(QStringLiteral("/home/user/my model.dat")),
                          QUrl::fromLocalFile(QStringLiteral("/tmp/b.dat"))},
                         QPoint(30, 40)));
        EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/x.dat"))}, QPoint(5, 5)));
    });
    user.Then("the program read the paths and the point", [&] {
        // Exactly one drop is expected, which shows that the refused web address left no record
        // behind.
        if (!host.Idle() || Drops().empty()) return false;
        EXPECT_EQ(Drops().size(), 1u);
        EXPECT_EQ(Drops()[0], (std::vector<std::string>{"/home/user/my model.dat", "/tmp/b.dat"}));
        EXPECT_EQ(DropPoints()[0].x, 30);
        EXPECT_EQ(DropPoints()[0].y, 40);
        return true;
    });
    user.Do("a program that stops taking files gets none", [&] {
        // With file acceptance turned off, the drag-enter itself must be refused.
        DragAcceptFiles(main, false);
        EXPECT_FALSE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/c.dat"))}, QPoint(1, 1)));
    });
    RunProgram(user, main);
}

// A status bar with three fields sits below the canvas, and the program's client area is the
// canvas alone. Field texts follow the program, and a field does not narrow again. Removing all
// fields hides the bar and gives its height back to the canvas.
TEST(QtMainWindow, StatusFieldsShowUnderTheDrawingWhichEndsAboveThem) {
    QtHost host;
    HWND main = CreateProgramWindow();
    // Before the window is shown, so the first painting has the bar's room already.
    ASSERT_TRUE(SetStatusFields(main, 3));
    // Field 2 is left without text; only the count of three labels is checked for it.
    SetStatusText(main, 0, "tpiece.dat *");
    SetStatusText(main, 1, "Hidden faces");
    SetWindowText(main, "Program title");
    ShowWindow(main, SW_SHOWMAXIMIZED);
    MainView* view = host.Main();
    UserScript user;
    user.Then("shown", Settled(host));
    int fieldWidth = 0;
    user.Do("the bar is under the canvas, the client area the canvas alone", [&] {
        QStatusBar* bar = view->statusBar();
        ASSERT_TRUE(bar->isVisible());
        Canvas* canvas = view->GetCanvas();
        // QRect::bottom() is top + height - 1, so a canvas whose last row sits directly above the
        // bar's first row still passes.
        EXPECT_LE(canvas->geometry().bottom(), bar->geometry().top());
        EXPECT_EQ(main->clientHeight, canvas->height());
        EXPECT_EQ(main->clientWidth, canvas->width());
        ASSERT_EQ(view->StatusLabels().size(), 3u);
        EXPECT_EQ(view->StatusLabels()[0]->text(), QStringLiteral("tpiece.dat *"));
        EXPECT_EQ(view->StatusLabels()[1]->text(), QStringLiteral("Hidden faces"));
        EXPECT_TRUE(view->StatusLabels()[0]->isVisible());
        // The title is the program's own.
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Program title"));
        // The longer text widens field 1. Its minimum width is recorded, and then a shorter text
        // is set to check that the width does not drop back.
        SetStatusText(main, 1, "Wire frame, a longer text");
        fieldWidth = view->StatusLabels()[1]->minimumWidth();
        SetStatusText(main, 1, "Wire");
    });
    user.Then("texts follow the program; a field does not shrink back", [&] {
        EXPECT_EQ(view->StatusLabels()[1]->text(), QStringLiteral("Wire"));
        EXPECT_GE(view->StatusLabels()[1]->minimumWidth(), fieldWidth);
        // Hovering a menu item (a status tip) leaves the fields alone.
        QStatusTipEvent tip(QString{});
        // An empty status tip, as sent when a menu item is hovered, must leave the first label
        // visible.
        QApplication::sendEvent(view, &tip);
        EXPECT_TRUE(view->StatusLabels()[0]->isVisible());
        return true;
    });
    int heightWithBar = 0;
    user.Do("without fields the bar goes and the drawing takes its room", [&] {
        // The height is recorded before the bar is removed, so the next step can wait for the
        // client area to grow past it.
        heightWithBar = main->clientHeight;
        SetStatusFields(main, 0);
    });
    user.Then("the client area grew", [&] {
        if (!host.Idle() || main->clientHeight <= heightWithBar) return false;
        EXPECT_FALSE(view->statusBar()->isVisible());
        EXPECT_EQ(main->clientHeight, view->GetCanvas()->height());
        return true;
    });
    RunProgram(user, main);
}

// Menu items show their keys as text after a tab and carry no Qt shortcut, so the Ctrl and
// Ctrl+Shift keys reach the program's accelerators. A Ctrl key the program has no accelerator for
// arrives as a plain key-down.
TEST(QtMainWindow, CtrlAndCtrlShiftKeysReachTheAcceleratorsAndShowInTheMenus) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    MainView* view = host.Main();
    UserScript user;
    user.Then("shown", Settled(host));
    user.Do("the menus show the keys, with no Qt shortcut to take them", [&] {
        EXPECT_EQ(view->ActionFor(CmdSaveAs)->text(), QStringLiteral("Save &as...\tCtrl+Shift+S"));
        EXPECT_EQ(view->ActionFor(CmdUndo)->text(), QStringLiteral("&Undo\tCtrl+Z"));
        // An empty shortcut keeps Qt from triggering the action itself, so each key must go
        // through the program to become a command.
        for (int command : {CmdOpen, CmdSaveAs, CmdUndo, CmdRedo})
            EXPECT_TRUE(view->ActionFor(command)->shortcut().isEmpty()) << command;
        Input().clear();
        PressKey(Qt::Key_O, Qt::ControlModifier);
        PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        PressKey(Qt::Key_Y, Qt::ControlModifier);
        // Ctrl+Y and Ctrl+Shift+Z both give CmdRedo, as the expected list shows.
        PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        PressKey(Qt::Key_S, Qt::ControlModifier);   // no such key: a plain key for the program
    });
    user.Then("each key gave its command", [&] {
        // Only the final Ctrl+S produces a WM_KEYDOWN, so waiting for one means every key has been
        // handled.
        if (!host.Idle() || Count(WM_KEYDOWN) == 0) return false;
        EXPECT_EQ(Commands(),
                  (std::vector<int>{CmdOpen, CmdSaveAs, CmdUndo, CmdUndo, CmdRedo, CmdRedo}));
        const MSG* key = Last(WM_KEYDOWN);
        // The key-down carries 'S', the same value as the letter's uppercase character code.
        EXPECT_EQ(key->wParam, static_cast<WPARAM>('S'));
        return true;
    });
    RunProgram(user, main);
}
