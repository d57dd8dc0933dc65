// The desktop host under Qt's offscreen platform, driven as a user does (Qt key and mouse
// events, menu choices, dialog controls) around a small window procedure of the test's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "platform/gdi/gdi.h"
#include "platform/qt/qt_host_internal.h"
#include "tests/support/qt_script.h"
#include "ui/display_modes.h"

using namespace tesmo_qt;

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    // An existing QT_QPA_PLATFORM choice is kept; only an unset one becomes offscreen.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qt_host_test";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Menu commands, plus CmdAccel, which only the accelerator table sends.
constexpr int CmdDialog = 500, CmdQuestion = 501, CmdGrayed = 502, CmdChecked = 503,
              CmdHelpTop = 504, CmdLong = 505, CmdAccel = 506;
// Control ids used by the test dialog's template and its procedure.
constexpr int IdEdit = 101, IdCheck = 102, IdRadio1 = 103, IdRadio2 = 104, IdScroll = 105,
              IdLongCheck = 106;
// The main procedure fills its top-left 100 by 100 pixels with Background; the dialog marks its
// own corner with DialogMark.
constexpr COLORREF Background = RGB(0, 0, 200);
constexpr COLORREF DialogMark = RGB(220, 0, 0);

// What the window procedures saw.
struct Seen {
    std::vector<MSG> input;   // keys, characters, mouse, commands
    std::vector<std::pair<int, int>> sizes;
    int mainPaints = 0;
    // Client size at the first paint; -1 until that paint happens.
    std::pair<int, int> firstPaintSize{-1, -1};
    int dialogResult = -100;
    std::string editTextAtOk;
    std::vector<std::string> editChanges;
    std::vector<WORD> scrollCodes;
    int messageBoxResult = -100;
    bool longDrawingStoppedByEsc = false;
    int longDrawingSteps = 0;
};
// Shared by the procedures and the script steps; the test resets it when it starts.
Seen seen;

void Record(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    MSG msg;
    msg.hwnd = w;
    msg.message = m;
    msg.wParam = wp;
    msg.lParam = lp;
    seen.input.push_back(msg);
}

// Searches from the newest entry, so it gives the latest message of that kind, or null if there is
// none.
const MSG* Last(UINT message) {
    for (auto it = seen.input.rbegin(); it != seen.input.rend(); ++it)
        if (it->message == message) return &*it;
    return nullptr;
}

LRESULT TestDialogProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_INITDIALOG:
            // The controls are set before the dialog shows: edit "12", the first radio button, and
            // a scroll range of 0 to 90 at 30.
            SetDlgItemText(d, IdEdit, "12");
            CheckRadioButton(d, IdRadio1, IdRadio2, IdRadio1);
            SetScrollRange(GetDlgItem(d, IdScroll), SB_CTL, 0, 90, false);
            SetScrollPos(GetDlgItem(d, IdScroll), SB_CTL, 30, false);
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(d, &ps);
            HBRUSH brush = CreateSolidBrush(DialogMark);
            RECT r{4, 4, 24, 24};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            EndPaint(d, &ps);
            return 1;
        }
        case WM_HSCROLL: {
            // Only a line step right (+5) and a thumb position move the bar; other codes are
            // recorded but leave it, so the thumb stays where the procedure put it.
            WORD code = LOWORD(wp);
            seen.scrollCodes.push_back(code);
            HWND bar = reinterpret_cast<HWND>(lp);
            int pos = GetScrollPos(bar, SB_CTL);
            if (code == SB_LINERIGHT) SetScrollPos(bar, SB_CTL, pos + 5, true);
            if (code == SB_THUMBPOSITION) SetScrollPos(bar, SB_CTL, HIWORD(wp), true);
            return 1;
        }
        case WM_COMMAND:
            // Each edit change is recorded with the text at that moment, so the last one holds the
            // text after typing.
            if (LOWORD(wp) == IdEdit && HIWORD(wp) == EN_CHANGE)
                seen.editChanges.push_back(GetDlgItemText(d, IdEdit));
            // CheckRadioButton checks Two and clears One, since both lie in the given id range.
            if (LOWORD(wp) == IdRadio2) CheckRadioButton(d, IdRadio1, IdRadio2, IdRadio2);
            if (LOWORD(wp) == IDOK) {
                // Read before EndDialog, so it is the edit's text at the moment OK ended the
                // dialog.
                seen.editTextAtOk = GetDlgItemText(d, IdEdit);
                EndDialog(d, IDOK);
            }
            if (LOWORD(wp) == IDCANCEL) EndDialog(d, IDCANCEL);
            return 1;
        default:
            return 0;
    }
}

void LongDrawing(HWND w) {
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
    // Strip after strip until Esc (or, should the key never come, a bounded amount of work).
    for (int i = 0; i < 20000000; ++i) {
        RECT r{i % 200, 300, i % 200 + 1, 320};
        FillRect(dc, &r, brush);
        ++seen.longDrawingSteps;
        MSG msg;
        // Only WM_KEYDOWN is polled; each poll lets the host pump input, which is where the
        // script's Esc reaches this loop.
        if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) &&
            msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            seen.longDrawingStoppedByEsc = true;
            break;
        }
    }
    DeleteObject(brush);
    ReleaseDC(w, dc);
}

LRESULT TestWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_SIZE:
            seen.sizes.emplace_back(LOWORD(lp), HIWORD(lp));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, &ps);
            HBRUSH brush = CreateSolidBrush(Background);
            RECT r{0, 0, 100, 100};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            EndPaint(w, &ps);
            // Recorded only for the first paint, to compare with the size the window keeps.
            if (seen.mainPaints == 0) seen.firstPaintSize = {w->clientWidth, w->clientHeight};
            ++seen.mainPaints;
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MOUSEMOVE:
            Record(w, m, wp, lp);
            return 0;
        case WM_COMMAND:
            Record(w, m, wp, lp);
            // DialogBox and MessageBox run modal loops inside this handler; their results go into
            // seen for the script to check.
            if (LOWORD(wp) == CmdDialog)
                seen.dialogResult = DialogBox(nullptr, "QTTESTDLG", w, TestDialogProc);
            if (LOWORD(wp) == CmdQuestion)
                seen.messageBoxResult = MessageBox(w, "Save the changes?", "Tesmo",
                                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
            if (LOWORD(wp) == CmdLong) LongDrawing(w);
            return 0;
        case WM_CLOSE:
            // Closing destroys the window, and WM_DESTROY posts quit code 0, which ends the
            // message loop at the bottom of the test.
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            // Every other message, WM_RBUTTONUP among them, goes to the default procedure.
            return DefWindowProc(w, m, wp, lp);
    }
}

void RegisterTestResources() {
    // The \b in an item's text marks off its shortcut label, which the host shows after a tab with
    // the spaces around it trimmed.
    RegisterMenuResource(MenuResource{
        "QTTESTMENU",
        {
            MenuPopup("&File",
                      {
                          MenuCommand(CmdDialog, "&Dialog..."),
                          MenuCommand(CmdQuestion, "&Question"),
                          MenuSeparator(),
                          MenuCommand(CmdGrayed, "&Grayed\bF5"),
                          MenuCommand(CmdChecked, "&Checked \b Ctrl+F6"),
                          MenuCommand(CmdLong, "&Long drawing"),
                      }),
            MenuCommand(CmdHelpTop, "&Help"),
        },
    });
    // Ctrl+F6 sends CmdAccel through TranslateAccelerator in the message loop.
    Accelerator accel;
    accel.key = VK_F6;
    accel.control = true;
    accel.command = CmdAccel;
    RegisterAcceleratorResource(AcceleratorResource{"QTTESTACCEL", {accel}});
    DialogTemplate t;
    t.name = "QTTESTDLG";
    t.caption = "Test dialog";
    t.cx = 200;
    t.cy = 122;
    t.x = 30;   // where the dialog goes, from the owner's client area
    t.y = 20;
    auto add = [&](ControlKind kind, int id, std::string text, int x, int y, int cx, int cy,
                   DWORD style = 0) {
        DialogControlTemplate c;
        c.kind = kind;
        c.id = id;
        c.text = std::move(text);
        c.x = x;
        c.y = y;
        c.cx = cx;
        c.cy = cy;
        c.style = style;
        t.controls.push_back(c);
    };
    // Texts a little wide for their boxes: one with free room to its right, one hemmed in by
    // the edit.
    add(ControlKind::LeftText, -1, "&Number of:", 40, 8, 40, 10);
    add(ControlKind::LeftText, -1, "Somewhat wider", 125, 24, 30, 10);
    add(ControlKind::Edit, IdEdit, "", 85, 6, 60, 12);
    add(ControlKind::AutoCheckBox, IdCheck, "&Auto", 40, 24, 60, 10);
    add(ControlKind::GroupBox, -1, "Mode", 36, 36, 110, 34);
    // WS_GROUP starts the group that One and Two share.
    add(ControlKind::RadioButton, IdRadio1, "&One", 42, 46, 40, 10, WS_GROUP);
    add(ControlKind::RadioButton, IdRadio2, "&Two", 90, 46, 40, 10);
    add(ControlKind::HScrollBar, IdScroll, "", 40, 74, 120, 10);
    add(ControlKind::DefPushButton, IDOK, "OK", 40, 90, 50, 14);
    add(ControlKind::PushButton, IDCANCEL, "Cancel", 110, 90, 50, 14);
    // A check box whose text is far wider than its box, with the dialog free to its right.
    add(ControlKind::AutoCheckBox, IdLongCheck, "&Remember this choice next time", 40, 108, 40, 10);
    // Registered under "QTTESTDLG", the name the window procedure's DialogBox call asks for.
    RegisterDialogTemplate(t);
}

QColor CanvasPixel(QWidget* canvas, int x, int y) {
    // Grabs the widget as shown, so the pixel is what is on screen rather than what the
    // framebuffer holds.
    return canvas->grab().toImage().pixelColor(x, y);
}

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

template <typename T>
T* ModalOfType() {
    // Gives the topmost modal widget when it is of type T, otherwise null.
    return qobject_cast<T*>(TopModal());
}

}  // namespace

TEST(QtHost, RunsAProgramWithMenusKeysMouseDialogsAndMessageBoxes) {
    // seen is global, so the test starts from an empty record.
    seen = Seen{};
    RegisterTestResources();
    QtHost host;
    // Constructing the host makes it the current one for the window-system calls below.
    ASSERT_EQ(GetCurrentHost(), &host);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Without scaling, the screen metrics equal the screen's Qt size.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen->geometry().width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen->geometry().height());

    WNDCLASS wc;
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszClassName = "QtTestWindow";
    wc.lpszMenuName = "QTTESTMENU";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    wc.hbrBackground = white;
    ASSERT_TRUE(RegisterClass(&wc));
    HWND main = CreateWindow("QtTestWindow", "Qt test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_SHOWNORMAL);
    // UpdateWindow asks for the first paint before the script starts; the check after UserScript
    // compares that paint's size with the canvas.
    UpdateWindow(main);
    // Used by TranslateAccelerator in the message loop at the end of the test.
    HACCEL accel = LoadAccelerators(nullptr, "QTTESTACCEL");
    MainView* view = host.Main();
    ASSERT_NE(view, nullptr);
    Canvas* canvas = view->GetCanvas();

    // The script's steps run in order while the message loop below pumps, once Start is called.
    UserScript user;
    // The size comes with being shown: the first painting is done at the size the window
    // keeps (a picture painted once, like a start screen, is not wiped by a resize after it).
    EXPECT_EQ(seen.firstPaintSize, std::make_pair(canvas->width(), canvas->height()));
    user.Then("maximised, with the client size told to the program", [&] {
        // Waits for the maximised view, for a last WM_SIZE matching the canvas, and for the window
        // to be painted since.
        return view->isMaximized() && !seen.sizes.empty() &&
               seen.sizes.back() == std::make_pair(canvas->width(), canvas->height()) &&
               main->clientWidth == canvas->width() && !main->invalid;
    });
    user.Do("the painted framebuffer is on screen at 1:1", [&] {
        EXPECT_EQ(CanvasPixel(canvas, 0, 0), Colour(Background));
        EXPECT_EQ(CanvasPixel(canvas, 99, 99), Colour(Background));
        // The procedure painted only 0 to 99, so (100, 100) shows the white class background at
        // 1:1 scale.
        EXPECT_EQ(CanvasPixel(canvas, 100, 100), QColor(Qt::white));
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Qt test"));
    });
    user.Do("the menu bar mirrors the menu", [&] {
        QList<QAction*> top = view->menuBar()->actions();
        ASSERT_EQ(top.size(), 2);
        EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
        EXPECT_EQ(top[1]->text(), QStringLiteral("&Help"));
        ASSERT_NE(top[0]->menu(), nullptr);
        QList<QAction*> file = top[0]->menu()->actions();
        ASSERT_EQ(file.size(), 6);
        EXPECT_TRUE(file[2]->isSeparator());
        // The \b separator becomes a tab, the character Qt menus use to set off a shortcut label.
        EXPECT_EQ(file[3]->text(), QStringLiteral("&Grayed\tF5"));
        EXPECT_EQ(file[4]->text(), QStringLiteral("&Checked\tCtrl+F6"));
        // No Qt shortcut: keys go through the program's accelerator table.
        EXPECT_TRUE(file[3]->shortcut().isEmpty());
        EnableMenuItem(GetMenu(main), CmdGrayed, MF_BYCOMMAND | MF_GRAYED);
        CheckMenuItem(GetMenu(main), CmdChecked, MF_BYCOMMAND | MF_CHECKED);
        EXPECT_FALSE(view->ActionFor(CmdGrayed)->isEnabled());
        EXPECT_TRUE(view->ActionFor(CmdChecked)->isChecked());
        EXPECT_FALSE(view->ActionFor(CmdQuestion)->isCheckable());
        view->ActionFor(CmdGrayed)->trigger();    // disabled: nothing
        view->ActionFor(CmdChecked)->trigger();   // the mark stays the program's
        EXPECT_TRUE(view->ActionFor(CmdChecked)->isChecked());
        view->ActionFor(CmdHelpTop)->trigger();
    });
    user.Then("menu choices arrive as WM_COMMAND", [&] {
        const MSG* c = Last(WM_COMMAND);
        if (!c || LOWORD(c->wParam) != CmdHelpTop) return false;
        int checked = 0, grayed = 0;
        for (const MSG& m : seen.input)
            if (m.message == WM_COMMAND) {
                if (LOWORD(m.wParam) == CmdChecked) ++checked;
                if (LOWORD(m.wParam) == CmdGrayed) ++grayed;
            }
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(grayed, 0);
        // A menu choice carries 0 in the high word of wParam; an accelerator command carries 1.
        EXPECT_EQ(HIWORD(c->wParam), 0);
        return true;
    });
    user.Do("keys", [&] {
        seen.input.clear();
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_A);
        // Ctrl+F6 matches the accelerator, so it arrives as a command instead of an F6 key-down.
        QTest::keyClick(canvas, Qt::Key_F6, Qt::ControlModifier);
    });
    user.Then("the accelerator's command came", [&] { return Last(WM_COMMAND) != nullptr; });
    user.Do("a character without a key of its own", [&] { QTest::keyClick(canvas, Qt::Key_Minus); });
    user.Then("keys arrive as WM_KEYDOWN, WM_CHAR and accelerator commands", [&] {
        if (!Last(WM_CHAR) || Last(WM_CHAR)->wParam != '-') return false;
        std::vector<std::pair<UINT, WPARAM>> got;
        for (const MSG& m : seen.input)
            if (m.message != WM_KEYUP) got.emplace_back(m.message, m.wParam);
        // Control's own key-down shows and F6's does not, while 'A' brings its key-down and 'a';
        // Minus has no virtual key and brings only its character.
        std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_CONTROL},
            {WM_COMMAND, MAKEWPARAM(CmdAccel, 1)}, {WM_CHAR, '-'}};
        EXPECT_EQ(got, expected);
        return true;
    });
    user.Do("mouse", [&] {
        seen.input.clear();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
        QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(7, 9));
    });
    user.Then("mouse buttons arrive with client positions", [&] {
        const MSG* down = Last(WM_LBUTTONDOWN);
        const MSG* up = Last(WM_LBUTTONUP);
        const MSG* right = Last(WM_RBUTTONDOWN);
        if (!down || !up || !right) return false;
        EXPECT_EQ(LOWORD(down->lParam), 30);
        EXPECT_EQ(HIWORD(down->lParam), 40);
        // Shift held during the click appears in the key state next to the button.
        EXPECT_EQ(down->wParam, MK_LBUTTON | MK_SHIFT);
        EXPECT_EQ(up->wParam & MK_LBUTTON, 0u);
        EXPECT_EQ(LOWORD(right->lParam), 7);
        EXPECT_EQ(right->wParam, MK_RBUTTON);
        return true;
    });
    user.Do("cursors follow the program", [&] {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // SetCursor changes the canvas cursor at once, and a new class cursor replaces it in turn.
        EXPECT_EQ(canvas->cursor().shape(), Qt::WaitCursor);
        SetClassWord(main, GCW_HCURSOR, LoadCursor(nullptr, IDC_CROSS));
        EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
    });
    user.Do("open the dialog", [&] { view->ActionFor(CmdDialog)->trigger(); });
    DialogView* dialog = nullptr;
    user.Then("the dialog shows its controls in their state", [&] {
        dialog = ModalOfType<DialogView>();
        if (!dialog || !dialog->isVisible()) return false;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Test dialog"));
        auto* edit = qobject_cast<QLineEdit*>(dialog->WidgetFor(IdEdit));
        auto* radio1 = qobject_cast<QRadioButton*>(dialog->WidgetFor(IdRadio1));
        auto* bar = qobject_cast<QScrollBar*>(dialog->WidgetFor(IdScroll));
        auto* ok = qobject_cast<QPushButton*>(dialog->WidgetFor(IDOK));
        EXPECT_TRUE(edit && radio1 && bar && ok);
        // A failed cast was already recorded by the EXPECT above, so the step ends rather than
        // dereferencing null.
        if (!edit || !radio1 || !bar || !ok) return true;
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        EXPECT_TRUE(radio1->isChecked());
        EXPECT_EQ(bar->maximum(), 90);
        EXPECT_EQ(bar->value(), 30);
        EXPECT_TRUE(ok->isDefault());
        // Laid out from dialog units with the dialog font's base units.
        DialogBaseUnits u = GetDialogBaseUnits();
        // Each edge is converted on its own and the size is their difference, so rounding matches
        // at both edges: with an average width of 8, OK spans 80 to 180.
        EXPECT_EQ(ok->geometry(), QRect(40 * u.averageCharWidth / 4, 90 * u.charHeight / 8,
                                        90 * u.averageCharWidth / 4 - 40 * u.averageCharWidth / 4,
                                        104 * u.charHeight / 8 - 90 * u.charHeight / 8));
        EXPECT_EQ(dialog->size(), QSize(200 * u.averageCharWidth / 4, 122 * u.charHeight / 8));
        // The template's x and y (30, 20) place the dialog relative to the owner's canvas.
        EXPECT_EQ(dialog->pos(),
                  canvas->mapToGlobal(QPoint(30 * u.averageCharWidth / 4, 20 * u.charHeight / 8)));
        // Check boxes and radio buttons show their whole text, inside the dialog and inside
        // the group box around them.
        QWidget* group = nullptr;
        // Keeps the last group box found; the template has just one.
        for (QWidget* w : dialog->findChildren<QGroupBox*>()) group = w;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            if (qobject_cast<QPushButton*>(b)) continue;
            // Buttons other than push buttons must be at least as wide as their text's size hint.
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            EXPECT_TRUE(dialog->rect().contains(b->geometry())) << b->text().toStdString();
            if (group && group->geometry().intersects(b->geometry())) {
                EXPECT_TRUE(group->geometry().contains(b->geometry())) << b->text().toStdString();
            }
        }
        QWidget* longCheck = dialog->WidgetFor(IdLongCheck);
        // The long check box must grow past its 40-unit template width.
        EXPECT_TRUE(longCheck && longCheck->width() > 40 * u.averageCharWidth / 4);
        // Every static text shows whole, inside the dialog, over no other control (a
        // mnemonic's mark is not drawn), in the dialog's font.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            QFontMetrics fm(label->font());
            EXPECT_EQ(label->font(), dialog->font()) << label->text().toStdString();
            // A label with a buddy draws its mnemonic as an underline, so its & takes no width;
            // without a buddy the text is measured as it stands.
            int flags = Qt::TextWordWrap | (label->buddy() ? Qt::TextShowMnemonic : 0);
            QRect needed = fm.boundingRect(QRect(0, 0, label->width(), 100000), flags,
                                           label->text());
            EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
            EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
            EXPECT_TRUE(dialog->rect().contains(label->geometry()));
            // No label may overlap the edit, including the one hemmed in by it.
            EXPECT_FALSE(label->geometry().intersects(edit->geometry()));
        }
        return true;
    });
    user.Then("the dialog's own painting shows beneath the controls", [&] {
        // The dialog procedure painted DialogMark from (4, 4) to (24, 24), so (10, 10) must show
        // it.
        return CanvasPixel(dialog->GetCanvas(), 10, 10) == Colour(DialogMark);
    });
    Pause(user, "the dialog");
    user.Do("the main window keeps painting while the dialog is open", [&] {
        seen.mainPaints = 0;
        // Invalidating the owner while the modal dialog runs shows whether the host still delivers
        // its paints.
        InvalidateRect(main, nullptr, true);
    });
    user.Then("main window painted", [&] { return seen.mainPaints > 0 && !main->invalid; });
    user.Do("use the controls", [&] {
        auto* edit = qobject_cast<QLineEdit*>(dialog->WidgetFor(IdEdit));
        edit->setFocus();
        // Moves the cursor to the end without selecting, so the typing appends.
        edit->end(false);
        QTest::keyClicks(edit, "3");
        EXPECT_EQ(GetDlgItemText(dialog->Window(), IdEdit), "123");
        // Where a user clicks: on the box or its text.
        QWidget* check = dialog->WidgetFor(IdCheck);
        // Clicked at x = 6, on the box itself rather than on its text.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        EXPECT_EQ(IsDlgButtonChecked(dialog->Window(), IdCheck), BST_CHECKED);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->WidgetFor(IdCheck))->isChecked());
        auto* radio2 = qobject_cast<QRadioButton*>(dialog->WidgetFor(IdRadio2));
        QTest::mouseClick(radio2, Qt::LeftButton, {}, QPoint(6, radio2->height() / 2));
        EXPECT_TRUE(radio2->isChecked());
        EXPECT_FALSE(qobject_cast<QRadioButton*>(dialog->WidgetFor(IdRadio1))->isChecked());
        auto* bar = qobject_cast<QScrollBar*>(dialog->WidgetFor(IdScroll));
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // One line step: the procedure's +5 moves 30 to 35, and the bar shows the procedure's
        // value.
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog->Window(), IdScroll), SB_CTL), 35);
        EXPECT_EQ(bar->value(), 35);
        // A page step the procedure ignores leaves the thumb where the procedure has it.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(bar->value(), 35);
        // Each action is followed by its own SB_ENDSCROLL.
        std::vector<WORD> codes = {SB_LINERIGHT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL};
        EXPECT_EQ(seen.scrollCodes, codes);
        EXPECT_EQ(seen.editChanges.back(), "123");
        // Return in the edit presses the default button, OK.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    user.Then("Enter pressed the default button after the typing", [&] {
        if (seen.dialogResult == -100) return false;
        EXPECT_EQ(seen.dialogResult, IDOK);
        EXPECT_EQ(seen.editTextAtOk, "123");
        return true;
    });
    user.Do("ask a question", [&] { view->ActionFor(CmdQuestion)->trigger(); });
    user.Then("the message box has the style's icon, buttons and default", [&] {
        auto* box = ModalOfType<QMessageBox>();
        if (!box || !box->isVisible()) return false;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tesmo"));
        EXPECT_EQ(box->text(), QStringLiteral("Save the changes?"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->buttons().size(), 2);
        // MB_DEFBUTTON2 makes the second button, No, the default.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        // Esc does not answer a Yes/No question.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        // Clicking Yes makes MessageBox return IDYES.
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        return true;
    });
    user.Then("the program got the answer", [&] {
        if (seen.messageBoxResult == -100) return false;
        EXPECT_EQ(seen.messageBoxResult, IDYES);
        return true;
    });
    user.Do("open the dialog again", [&] {
        seen.dialogResult = -100;
        view->ActionFor(CmdDialog)->trigger();
    });
    // The QPointer turns null if the dialog is deleted, which the next step allows for.
    QPointer<DialogView> clicked;
    user.Then("OK clicked with the mouse", [&] {
        clicked = ModalOfType<DialogView>();
        if (!clicked || !clicked->isVisible()) return false;
        QWidget* ok = clicked->WidgetFor(IDOK);
        EXPECT_NE(ok, nullptr);
        // Clicked at the button's centre, in the button's own coordinates.
        if (ok) QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        return true;
    });
    // Nothing else happens meanwhile: the click alone must end the dialog and take it away.
    user.Then("the click ended the dialog and hid it", [&] {
        if (seen.dialogResult == -100) return false;
        EXPECT_EQ(seen.dialogResult, IDOK);
        EXPECT_TRUE(!clicked || !clicked->isVisible());
        return true;
    });
    user.Do("a long drawing", [&] { view->ActionFor(CmdLong)->trigger(); });
    user.Then("shows its progress and stops on Esc", [&] {
        // Waits until the drawing has filled at least one strip.
        if (seen.longDrawingSteps == 0) return false;
        // The drawing is still running: this step runs from its input polling.
        EXPECT_FALSE(seen.longDrawingStoppedByEsc);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Escape);
        return true;
    });
    user.Then("drawing stopped", [&] { return seen.longDrawingStoppedByEsc; });
    QTemporaryDir helpDir;
    user.Do("help opens the bundled HTML in a browser window, and closes", [&] {
        ASSERT_TRUE(helpDir.isValid());
        QFile page(helpDir.filePath(QStringLiteral("qttest.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Test help</title></head><body>Use the menu.</body></html>");
        page.close();
        std::string name = helpDir.filePath(QStringLiteral("QTTEST.HLP")).toStdString();
        // The .HLP name resolves to the .html written beside it, shown in the host's browser with
        // the page's <title> as the window title.
        EXPECT_TRUE(WinHelp(main, name.c_str(), HELP_CONTENTS, 0));
        QTextBrowser* browser = host.HelpBrowser();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->window()->isVisible());
        EXPECT_EQ(browser->window()->windowTitle(), QStringLiteral("Test help"));
        EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Use the menu.")));
        // HELP_QUIT hides the browser window again.
        WinHelp(main, name.c_str(), HELP_QUIT, 0);
        EXPECT_FALSE(browser->window()->isVisible());
    });
    // Closing the view sends WM_CLOSE; the procedure destroys the window and WM_DESTROY posts quit
    // code 0.
    user.Do("close the window", [&] { view->close(); });
    // On a timeout the script posts quit code 3, so the loop still ends, and the wParam check
    // below fails along with TimedOut.
    user.onTimeout = [&] { PostQuitMessage(3); };
    user.Start();

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Accelerator keys become commands and skip TranslateMessage and DispatchMessage; every
        // other message goes through both.
        if (!TranslateAccelerator(main, accel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    EXPECT_FALSE(user.TimedOut()) << "stuck at: " << user.Pending();
    EXPECT_TRUE(user.Finished()) << "stuck at: " << user.Pending();
    // 0 is the code posted from WM_DESTROY, showing the loop ended by closing the window.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(host.Main(), nullptr);
    // Clears the window system for later tests; the brush is deleted only after the window that
    // used it is gone.
    ResetWindowSystem();
    DeleteObject(white);
}
