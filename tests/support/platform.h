// Shared set-up of the window-system tests: a headless host, a fresh window system and a main
// window whose procedure records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"

namespace platform_test {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the recording window procedure saw, and an optional hook run for each message
// (return true when it handled the message itself).
inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}
inline std::function<bool(HWND, UINT, WPARAM, LPARAM)>& Hook() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM)> hook;
    return hook;
}

inline LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    Log().push_back({w, m, wp, lp});
    if (Hook() && Hook()(w, m, wp, lp)) return 0;
    return DefWindowProc(w, m, wp, lp);
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Log().clear();
        Hook() = nullptr;
    }
    void TearDown() override {
        ResetWindowSystem();
        Hook() = nullptr;
    }

    // Registers the class "TestWindow" (white background, optional menu) and creates a shown
    // main window of w x h client pixels.
    HWND CreateMainWindow(int w = 200, int h = 100, const char* menuName = nullptr) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = menuName;
        wc.lpszClassName = "TestWindow";
        EXPECT_TRUE(RegisterClass(&wc));
        HWND main = CreateWindow("TestWindow", "Test", WS_OVERLAPPEDWINDOW, 0, 0, w, h, nullptr,
                                 nullptr, nullptr, nullptr);
        EXPECT_NE(main, nullptr);
        ShowWindow(main, SW_SHOWNORMAL);
        return main;
    }

    std::vector<UINT> Messages(UINT only = 0) const {
        std::vector<UINT> out;
        for (const Received& r : Log())
            if (only == 0 || r.message == only) out.push_back(r.message);
        return out;
    }

    HeadlessHost host;
};

}  // namespace platform_test
