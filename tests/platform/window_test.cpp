// Windows: painting into the framebuffer, sizes, titles, class words and cursors.
#include "tests/support/platform.h"

#include <cstdio>

namespace {

using platform_test::Hook;
using platform_test::Log;
using platform_test::WindowSystemTest;

class Windows : public WindowSystemTest {};

// Fills the whole client area with one colour through a window DC.
void Fill(HWND w, COLORREF colour) {
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc;
    GetClientRect(w, &rc);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
}

TEST_F(Windows, BeginPaintErasesOnlyTheInvalidRectangleWithTheClassBrush) {
    HWND main = CreateMainWindow(100, 50);
    host.RunUntilIdle();
    Fill(main, RGB(0, 0, 255));
    EXPECT_EQ(host.Pixel(0, 0), 0x000000FFu);

    RECT part{10, 10, 20, 20};
    InvalidateRect(main, &part, true);
    RECT other{30, 5, 40, 8};
    InvalidateRect(main, &other, false);  // erasing, once asked, stays asked
    RECT update;
    ASSERT_TRUE(GetUpdateRect(main, &update, false));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 40);
    EXPECT_EQ(update.bottom, 20);

    RECT painted{};
    Hook() = [&](HWND w, UINT m, WPARAM, LPARAM) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        painted = ps.rcPaint;
        EndPaint(w, &ps);
        return true;
    };
    host.RunUntilIdle();
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.right, 40);
    EXPECT_EQ(host.Pixel(15, 15), 0x00FFFFFFu);  // erased (white class brush)
    EXPECT_EQ(host.Pixel(35, 6), 0x00FFFFFFu);
    EXPECT_EQ(host.Pixel(5, 5), 0x000000FFu);    // outside: kept
    EXPECT_EQ(host.Pixel(40, 15), 0x000000FFu);  // right edge excluded
    EXPECT_FALSE(GetUpdateRect(main, &update, false));
}

TEST_F(Windows, InvalidateWithoutEraseKeepsThePicture) {
    HWND main = CreateMainWindow(40, 30);
    host.RunUntilIdle();
    Fill(main, RGB(255, 0, 0));
    InvalidateRect(main, nullptr, false);
    host.RunUntilIdle();
    EXPECT_EQ(host.Pixel(20, 20), 0x00FF0000u);
}

TEST_F(Windows, ClassBackgroundCanBeChanged) {
    HWND main = CreateMainWindow(40, 30);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    SetClassWord(main, GCW_HBRBACKGROUND, black);
    EXPECT_EQ(GetClassBackground(main), black);
    host.RunUntilIdle();
    EXPECT_EQ(host.Pixel(1, 1), 0x00000000u);
}

TEST_F(Windows, UpdateWindowPaintsAtOnceAndOnlyWhenInvalid) {
    HWND main = CreateMainWindow();
    Log().clear();
    UpdateWindow(main);
    EXPECT_EQ(Messages(WM_PAINT).size(), 1u);
    UpdateWindow(main);
    EXPECT_EQ(Messages(WM_PAINT).size(), 1u);
}

TEST_F(Windows, HiddenWindowsAreNotPainted) {
    WNDCLASS wc;
    wc.lpfnWndProc = platform_test::RecordingProc;
    wc.lpszClassName = "Hidden";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("hidden", "t", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    InvalidateRect(w, nullptr, true);
    Log().clear();
    host.RunUntilIdle();
    EXPECT_TRUE(Messages(WM_PAINT).empty());
    ShowWindow(w, SW_SHOW);
    host.RunUntilIdle();
    EXPECT_EQ(Messages(WM_PAINT).size(), 1u);
}

TEST_F(Windows, HostResizeSendsSizeAndResizesTheFramebuffer) {
    HWND main = CreateMainWindow(100, 80);
    host.RunUntilIdle();
    Log().clear();
    host.Resize(320, 200);
    ASSERT_EQ(Messages(WM_SIZE).size(), 1u);
    const auto& size = Log()[0];
    EXPECT_EQ(LOWORD(size.lParam), 320);
    EXPECT_EQ(HIWORD(size.lParam), 200);
    EXPECT_EQ(host.MainFramebuffer()->width, 320);
    EXPECT_EQ(host.MainFramebuffer()->height, 200);
    host.RunUntilIdle();
    EXPECT_EQ(Messages(WM_PAINT).size(), 1u);  // the whole new area needs painting
    host.Resize(320, 200);                    // same size: nothing
    EXPECT_EQ(Messages(WM_SIZE).size(), 1u);
    (void)main;
}

TEST_F(Windows, CreationSizeIsLimitedToTheScreen) {
    host.screenWidth = 800;
    host.screenHeight = 600;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    HWND main = CreateMainWindow(5000, 5000);
    RECT rc;
    GetClientRect(main, &rc);
    EXPECT_EQ(rc.right, 800);
    EXPECT_EQ(rc.bottom, 600);
}

TEST_F(Windows, TitleChangesAreRecorded) {
    HWND main = CreateMainWindow();
    EXPECT_EQ(host.Title(), "Test");
    SetWindowText(main, "Use F6 to select a group");
    SetWindowText(main, "Tesmo");
    EXPECT_EQ(host.titleChanges, (std::vector<std::string>{"Use F6 to select a group", "Tesmo"}));
    char buffer[8];
    EXPECT_EQ(GetWindowText(main, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Tesmo");
    char tiny[4];
    EXPECT_EQ(GetWindowText(main, tiny, sizeof tiny), 3);
    EXPECT_STREQ(tiny, "Tes");
}

TEST_F(Windows, CursorsAndClassCursor) {
    HWND main = CreateMainWindow();
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(wait->stock, StockCursor::Wait);
    EXPECT_EQ(GetClassCursor(main), arrow);

    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);  // the previous one comes back
    EXPECT_EQ(host.CurrentCursor(), wait);

    EXPECT_EQ(LoadCursor(nullptr, "IDCURSOR"), nullptr);  // not registered yet
    RegisterCursorResource({"IdCursor", 1, 2, {"##", "#o"}});
    HCURSOR zoom = LoadCursor(nullptr, "idcursor");
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->isStock);
    EXPECT_EQ(zoom->resource->hotY, 2);
    SetClassWord(main, GCW_HCURSOR, zoom);
    EXPECT_EQ(GetClassCursor(main), zoom);
    Framebuffer image;
    POINT hot;
    ASSERT_TRUE(GetCursorImage(zoom, &image, &hot));
    EXPECT_EQ(hot.x, 1);
    EXPECT_EQ(image.At(0, 1), 0x00000000u);
    EXPECT_EQ(image.At(1, 1), 0x00FFFFFFu);
    SetClassWord(main, GCW_HCURSOR, LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(GetClassCursor(main)->stock, StockCursor::Cross);
}

TEST_F(Windows, IconsAreDrawnWithTransparency) {
    HWND main = CreateMainWindow(64, 48);
    host.RunUntilIdle();
    Fill(main, RGB(0, 0, 255));
    RegisterIconResource({"IdIcon", {"r.", ".g"}, {{'r', RGB(255, 0, 0)}, {'g', RGB(0, 255, 0)}}});
    HICON icon = LoadIcon(nullptr, "IDICON");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, "NoIcon"), nullptr);
    HDC dc = GetDC(main);
    EXPECT_TRUE(DrawIcon(dc, 2, 3, icon));
    EXPECT_TRUE(DrawIcon(dc, 62, 47, icon));  // clipped at the edge
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    ReleaseDC(main, dc);
    EXPECT_EQ(host.Pixel(2, 3), 0x00FF0000u);
    EXPECT_EQ(host.Pixel(3, 4), 0x0000FF00u);
    EXPECT_EQ(host.Pixel(3, 3), 0x000000FFu);  // transparent: the surface stays
    EXPECT_EQ(host.Pixel(62, 47), 0x00FF0000u);

    Framebuffer stock;
    ASSERT_TRUE(GetIconImage(LoadIcon(nullptr, IDI_APPLICATION), &stock));
    EXPECT_EQ(stock.width, 32);
    EXPECT_EQ(stock.height, 32);
    Framebuffer cursorImage;
    EXPECT_FALSE(GetCursorImage(LoadCursor(nullptr, IDC_WAIT), &cursorImage, nullptr));
}

TEST_F(Windows, TickCountComesFromTheHostClock) {
    DWORD now = 0xFFFFFFF0u;
    host.clock = [&] { return now; };
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    now += 0x20;  // wraps as the 32-bit counter
    EXPECT_EQ(GetTickCount(), 0x10u);
}

TEST_F(Windows, FramebufferIsWrittenAsPng) {
    HWND main = CreateMainWindow(16, 8);
    host.RunUntilIdle();
    Fill(main, RGB(0, 128, 0));
    std::string path = std::string(TESMO_BINARY_DIR) + "/platform_window_test.png";
    ASSERT_TRUE(host.SavePng(path));
    Framebuffer back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.At(3, 3), 0x00008000u);
    std::remove(path.c_str());
}

TEST_F(Windows, CreateFailsForUnknownClassesAndRefusedCreation) {
    EXPECT_EQ(CreateWindow("NoClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_CREATE ? -1 : DefWindowProc(w, m, wp, lp);
    };
    wc.lpszClassName = "Refuses";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_EQ(CreateWindow("Refuses", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetMainWindow(), nullptr);
    WNDCLASS noProc;
    noProc.lpszClassName = "NoProc";
    EXPECT_FALSE(RegisterClass(&noProc));
}

}  // namespace

TEST_F(Windows, StatusFieldsAreKeptAndReachTheHost) {
    HWND main = CreateMainWindow(200, 100);
    EXPECT_EQ(GetStatusFieldCount(main), 0);
    EXPECT_FALSE(SetStatusText(main, 0, "no bar yet"));
    ASSERT_TRUE(SetStatusFields(main, 3));
    EXPECT_EQ(host.statusChanges, 1);
    EXPECT_EQ(host.StatusTexts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(SetStatusText(main, 0, "tpiece.dat *"));
    EXPECT_TRUE(SetStatusText(main, 2, "rho 12.5"));
    EXPECT_EQ(host.statusChanges, 3);
    EXPECT_TRUE(SetStatusText(main, 2, "rho 12.5"));   // the same text: no notice
    EXPECT_EQ(host.statusChanges, 3);
    EXPECT_FALSE(SetStatusText(main, 3, "beyond"));
    EXPECT_FALSE(SetStatusText(main, -1, "before"));
    EXPECT_EQ(GetStatusText(main, 0), "tpiece.dat *");
    EXPECT_EQ(GetStatusText(main, 7), "");
    // Fewer fields keep the texts of those that remain.
    ASSERT_TRUE(SetStatusFields(main, 1));
    EXPECT_EQ(host.StatusTexts(), (std::vector<std::string>{"tpiece.dat *"}));
    EXPECT_FALSE(SetStatusFields(main, -1));
    // The title is not the status bar's.
    EXPECT_EQ(GetWindowText(main), "Test");
    EXPECT_FALSE(SetStatusFields(nullptr, 2));
    ASSERT_TRUE(SetStatusFields(main, 0));
    EXPECT_TRUE(host.StatusTexts().empty());
}
