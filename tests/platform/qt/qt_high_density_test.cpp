// The desktop host on a high-density screen (Qt's offscreen platform at a device pixel ratio
// of 2): the program's client areas count device pixels, its pictures are shown one
// framebuffer pixel on one screen pixel (sharp, not scaled up), and mouse positions agree.
#include <QScreen>
#include <QTest>

#include "tests/support/qt_test_program.h"

using namespace tesmo_qt;
using namespace qt_test;

namespace {

// Sets a Qt scale factor of 2 before the shared application set-up runs.
class HighDensityApplication : public Application {
public:
    void SetUp() override {
        qputenv("QT_SCALE_FACTOR", "2");
        Application::SetUp();
    }
};
const auto* const application = ::testing::AddGlobalTestEnvironment(new HighDensityApplication);

// A checkerboard of single framebuffer pixels: any scaling or smoothing shows in it.
void DrawChecker(HDC dc, int left, int top, int size) {
    // Pixel (x, y) is white when x + y is even and black when odd: (0, 0) white, (1, 0) black.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            SetPixel(dc, left + x, top + y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

// Whether the image (device pixels) holds the checkerboard exactly.
bool CheckerShown(const QImage& image, int left, int top, int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            QRgb expected = (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            // Masking with 0xFFFFFF compares colour only and ignores alpha.
            if ((image.pixel(left + x, top + y) & 0xFFFFFF) != (expected & 0xFFFFFF)) return false;
        }
    return true;
}

LRESULT CheckerDialogProc(HWND d, UINT m, WPARAM wp, LPARAM) {
    switch (m) {
        case WM_INITDIALOG: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(d, &ps);
            DrawChecker(dc, 10, 10, 16);
            EndPaint(d, &ps);
            return 1;
        }
        case WM_COMMAND:
            // OK and Cancel (Esc sends IDCANCEL) end the dialog with their own id as its result.
            if (LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK) EndDialog(d, LOWORD(wp));
            return 1;
        default: return 0;
    }
}

}  // namespace

TEST(QtHighDensity, ClientAreasCountDevicePixelsAndPicturesAreSharp) {
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    MainView* view = host.Main();
    Canvas* canvas = view->GetCanvas();
    // A ratio of 2 confirms the scale factor took effect; every device-pixel check below depends
    // on it.
    ASSERT_DOUBLE_EQ(canvas->devicePixelRatioF(), 2.0);
    UserScript user;
    user.Then("shown", [&] { return host.Idle() && view->isVisible(); });
    user.Do("sizes and the screen in device pixels", [&] {
        // The client size is in device pixels, twice the canvas's logical size.
        EXPECT_EQ(main->clientWidth, 2 * canvas->width());
        EXPECT_EQ(main->clientHeight, 2 * canvas->height());
        EXPECT_EQ(main->framebuffer.width, main->clientWidth);
        QScreen* screen = view->screen();
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 2 * screen->geometry().width());
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 2 * screen->geometry().height());
        // 192 is 96 dots per inch times the ratio of 2.
        EXPECT_EQ(GetDpiForWindow(main), 192u);
        HDC dc = GetDC(main);
        // Odd offsets: a picture scaled, smoothed or shifted by a device pixel would fail the
        // exact check.
        DrawChecker(dc, 41, 33, 24);
        ReleaseDC(main, dc);
    });
    user.Then("the picture is shown at device resolution", [&] {
        if (!host.Idle()) return false;
        // grab() yields an image at the device ratio, so its width in pixels matches the client
        // width.
        QImage shown = canvas->grab().toImage();
        EXPECT_EQ(shown.width(), main->clientWidth);
        EXPECT_TRUE(CheckerShown(shown, 41, 33, 24));
        return true;
    });
    user.Do("the mouse at logical points", [&] {
        Input().clear();
        // Logical (30, 40) must arrive as device (60, 80), and the wheel at (12.5, 7.5) as (25,
        // 15).
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
        QWheelEvent wheel(QPointF(12.5, 7.5), canvas->mapToGlobal(QPointF(12.5, 7.5)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    });
    user.Then("arrives at the device pixels under it", [&] {
        if (!host.Idle() || !Last(WM_MOUSEWHEEL)) return false;
        EXPECT_EQ(LOWORD(Last(WM_LBUTTONDOWN)->lParam), 60);
        EXPECT_EQ(HIWORD(Last(WM_LBUTTONDOWN)->lParam), 80);
        EXPECT_EQ(LOWORD(Last(WM_MOUSEWHEEL)->lParam), 25);
        EXPECT_EQ(HIWORD(Last(WM_MOUSEWHEEL)->lParam), 15);
        return true;
    });
    int result = -100;
    user.Do("a dialog", [&] {
        DialogTemplate t;
        t.name = "HIDPICHECKER";
        t.caption = "Checker";
        t.cx = 120;
        t.cy = 60;
        t.controls.push_back({ControlKind::DefPushButton, IDOK, "OK", 80, 40, 30, 14, 0});
        RegisterDialogTemplate(t);
        // Run from the event loop on a zero timer, so this step returns before DialogBox starts
        // its modal loop.
        QTimer::singleShot(0, qApp, [&] { result = DialogBox(nullptr, "HIDPICHECKER", main, CheckerDialogProc); });
    });
    user.Then("its client area and drawing are in device pixels too", [&] {
        auto* dialog = qobject_cast<DialogView*>(TopModal());
        // Waits until the dialog is shown and painted, with its window no longer invalid.
        if (!dialog || !dialog->isVisible() || dialog->Window()->invalid) return false;
        HWND d = dialog->Window();
        DialogBaseUnits u = GetDialogBaseUnits();
        // A horizontal dialog unit is a quarter of the average character width, so 120 units give
        // the client width in device pixels.
        EXPECT_EQ(d->clientWidth, 120 * u.averageCharWidth / 4);
        // The tolerance of 2 absorbs rounding between the dialog's logical height and its
        // device-pixel client height.
        EXPECT_NEAR(d->clientHeight, 2 * dialog->height(), 2);
        QImage shown = dialog->GetCanvas()->grab().toImage();
        EXPECT_TRUE(CheckerShown(shown, 10, 10, 16));
        // The button sits where the template puts it, in logical pixels.
        QWidget* ok = dialog->WidgetFor(IDOK);
        // Halving turns the device-pixel position from the template into Qt's logical one.
        EXPECT_NEAR(ok->x(), 80 * u.averageCharWidth / 4 / 2, 1);
        // Esc cancels, so DialogBox returns, result leaves -100 and the last step can finish.
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
    user.Then("closed", [&] { return result != -100; });
    RunProgram(user, main);
}
