// A small program for the desktop host's tests: the QApplication they share, and a main
// window with a menu and an accelerator table whose procedure records the input it gets.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/qt/qt_host_internal.h"
#include "tests/support/qt_script.h"

namespace qt_test {

// One QApplication for the whole test program, made before the first test (Qt's options,
// such as QT_SCALE_FACTOR, come from the environment).
class Application : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        tesmo_qt::ConfigureApplication();
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

constexpr int CmdOpen = 700, CmdSaveAs = 701, CmdZoom = 702, CmdUndo = 703, CmdRedo = 704,
              CmdSelectAll = 705, CmdView = 706;

// Everything the window procedure got, in order.
inline std::vector<MSG>& Input() {
    static std::vector<MSG> input;
    return input;
}
inline const MSG* Last(UINT message) {
    for (auto it = Input().rbegin(); it != Input().rend(); ++it)
        if (it->message == message) return &*it;
    return nullptr;
}
inline int Count(UINT message) {
    int n = 0;
    for (const MSG& m : Input()) n += m.message == message;
    return n;
}
// The commands that arrived, in order.
inline std::vector<int> Commands() {
    std::vector<int> out;
    for (const MSG& m : Input())
        if (m.message == WM_COMMAND) out.push_back(LOWORD(m.wParam));
    return out;
}
// The paths of every WM_DROPFILES, read and finished as a program does.
inline std::vector<std::vector<std::string>>& Drops() {
    static std::vector<std::vector<std::string>> drops;
    return drops;
}
inline std::vector<POINT>& DropPoints() {
    static std::vector<POINT> points;
    return points;
}

inline LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_CREATE:
            DragAcceptFiles(w, true);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            return 0;
        }
        case WM_DROPFILES: {
            HDROP drop = reinterpret_cast<HDROP>(wp);
            std::vector<std::string> paths;
            for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0); ++i)
                paths.push_back(DragQueryFile(drop, i));
            POINT p{};
            DragQueryPoint(drop, &p);
            DragFinish(drop);
            Drops().push_back(paths);
            DropPoints().push_back(p);
            break;
        }
        case WM_CLOSE:
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    if (m == WM_SIZE || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_COMMAND ||
        m == WM_DROPFILES || IsMouseMessage(m)) {
        MSG msg;
        msg.hwnd = w;
        msg.message = m;
        msg.wParam = wp;
        msg.lParam = lp;
        Input().push_back(msg);
    }
    return DefWindowProc(w, m, wp, lp);
}

inline void RegisterProgramResources() {
    RegisterMenuResource(MenuResource{
        "QTPROGRAMMENU",
        {
            MenuPopup("&File", {MenuCommand(CmdOpen, "&Open...\tCtrl+O"),
                                MenuCommand(CmdSaveAs, "Save &as...\tCtrl+Shift+S")}),
            MenuPopup("&View", {MenuCommand(CmdView, "&Wire frame"),
                                MenuCommand(CmdZoom, "Zoom &in\bF2")}),
            MenuPopup("&Edit", {MenuCommand(CmdUndo, "&Undo\tCtrl+Z"),
                                MenuCommand(CmdRedo, "&Redo\tCtrl+Y"),
                                MenuCommand(CmdSelectAll, "&Select all\bF8")}),
        },
    });
    auto key = [](int vk, int command, bool control = false, bool shift = false) {
        Accelerator a;
        a.key = vk;
        a.command = command;
        a.control = control;
        a.shift = shift;
        return a;
    };
    RegisterAcceleratorResource(AcceleratorResource{
        "QTPROGRAMACCEL",
        {key(VK_F2, CmdZoom), key(VK_F8, CmdSelectAll), key('O', CmdOpen, true),
         key('S', CmdSaveAs, true, true), key('Z', CmdUndo, true), key('Y', CmdRedo, true),
         key('Z', CmdRedo, true, true)},
    });
}

// The recording program's main window on the host, shown as the program shows it.
inline HWND CreateProgramWindow() {
    Input().clear();
    Drops().clear();
    DropPoints().clear();
    RegisterProgramResources();
    WNDCLASS wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "QtProgramWindow";
    wc.lpszMenuName = "QTPROGRAMMENU";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(RegisterClass(&wc));
    HWND main = CreateWindow("QtProgramWindow", "Program", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_NE(main, nullptr);
    return main;
}

// Runs the program's message loop (with the accelerators) while the user's steps run; ends
// when the window is closed or the watchdog fires. Fails the test on a step that never ends.
inline void RunProgram(UserScript& user, HWND main) {
    HACCEL accel = LoadAccelerators(nullptr, "QTPROGRAMACCEL");
    user.Do("close the window", [] {
        if (tesmo_qt::QtHost* host = dynamic_cast<tesmo_qt::QtHost*>(GetCurrentHost()))
            if (host->Main()) host->Main()->close();
    });
    user.onTimeout = [] { PostQuitMessage(3); };
    user.Start(30000);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (IsWindow(main) && TranslateAccelerator(main, accel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_FALSE(user.TimedOut()) << "stuck at: " << user.Pending();
    EXPECT_TRUE(user.Finished()) << "stuck at: " << user.Pending();
    ResetWindowSystem();
}

}  // namespace qt_test
