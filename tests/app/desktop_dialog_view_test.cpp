// The program's dialog templates as the desktop host shows them (Qt's offscreen platform), with
// real Qt keys: scroll bars move the way their keys point, the mnemonics of static texts work,
// every caption and text shows whole in one font, the title bar offers no minimise or
// maximise, and a message box without a caption says whose it is.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include "resources/resources.h"
#include "tests/support/qt_test_program.h"

using namespace tesmo_qt;
using namespace qt_test;

namespace {

const auto* const application = ::testing::AddGlobalTestEnvironment(new Application);

// The dialog procedures' part the tests need: a bar moves one step per line code, to its
// ends for SB_TOP/SB_BOTTOM, as the viewpoint dialog's procedure does.
std::vector<std::pair<int, WORD>> scrollCodes;   // (bar id, code)

// Every scroll bar in the dialog starts at 20 in a range of 0 to 40, so a step in either direction
// is visible. In Win32, SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_LEFT and SB_RIGHT
// have the same values as SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP and SB_BOTTOM.
// That is why one switch serves both horizontal and vertical bars. Example: SB_PAGERIGHT from 19
// gives 29. A message this procedure does not handle returns 0.
LRESULT ScrollingProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_INITDIALOG:
            // The loop looks at every control, but only scroll bars get a range and a position.
            // Other kinds of control are left as the template made them.
            for (auto& c : d->controls)
                if (c->controlKind == ControlKind::HScrollBar || c->controlKind == ControlKind::VScrollBar) {
                    // No redraw is asked for here, because the dialog is not on screen yet during
                    // WM_INITDIALOG.
                    SetScrollRange(c.get(), SB_CTL, 0, 40, false);
                    SetScrollPos(c.get(), SB_CTL, 20, false);
                }
            return 1;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // For a scroll-bar control, lParam carries that bar's handle. So the id and the
            // position below belong to the bar that sent the message.
            HWND bar = reinterpret_cast<HWND>(lp);
            WORD code = LOWORD(wp);
            // The code is recorded before the switch. Codes that move nothing, such as
            // SB_ENDSCROLL, are still logged, and the tests expect each of them.
            scrollCodes.emplace_back(GetDlgCtrlID(bar), code);
            // The current position is read on every message, so steps add up. Two SB_LINEUP
            // messages from 20 leave the bar at 18.
            int pos = GetScrollPos(bar, SB_CTL);
            switch (code) {
                case SB_LINEUP: SetScrollPos(bar, SB_CTL, pos - 1, true); break;
                case SB_LINEDOWN: SetScrollPos(bar, SB_CTL, pos + 1, true); break;
                case SB_PAGEUP: SetScrollPos(bar, SB_CTL, pos - 10, true); break;
                case SB_PAGEDOWN: SetScrollPos(bar, SB_CTL, pos + 10, true); break;
                case SB_TOP: SetScrollPos(bar, SB_CTL, 0, true); break;
                case SB_BOTTOM: SetScrollPos(bar, SB_CTL, 40, true); break;
                // SB_ENDSCROLL and thumb codes land here and leave the position as it is.
                default: break;
            }
            return 1;
        }
        case WM_COMMAND:
            // The pressed button's id becomes DialogBox's return value. The scroll test waits for
            // any value other than its -100 sentinel.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(d, LOWORD(wp));
            return 1;
        default:
            return 0;
    }
}

// Runs a modal request (a dialog, a message box) from its own timer, so the script's steps
// go on while it is open.
void Later(std::function<void()> request) { QTimer::singleShot(0, qApp, std::move(request)); }

// Returns the first control of the dialog's window whose id matches, or nullptr if there is none.
// This gives the procedure's side of a bar, next to the Qt widget.
HWND ControlOf(DialogView* view, int id) {
    for (auto& c : view->Window()->controls)
        if (c->id == id) return c.get();
    return nullptr;
}

}  // namespace

TEST(QtDialogs, ScrollBarsMoveTheWayTheirKeysPointAndMnemonicsReachThem) {
    RegisterTesmoResources();
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    // scrollCodes lives at namespace scope and outlives a test, so stale codes are dropped before
    // this dialog opens.
    scrollCodes.clear();
    // -100 is not a value any dialog ends with here, so the "closed" step can tell when DialogBox
    // has returned.
    int result = -100;
    UserScript user;
    user.Then("shown", [&] { return host.Idle(); });
    user.Do("open the viewpoint dialog", [&] {
        // DialogBox does not return until EndDialog. Posting it keeps this step from blocking, and
        // result is written only when the dialog closes.
        Later([&] { result = DialogBox(nullptr, "SCROLLPROC", main, ScrollingProc); });
    });
    DialogView* view = nullptr;
    QScrollBar* rho = nullptr;
    QScrollBar* theta = nullptr;
    QScrollBar* phi = nullptr;
    user.Then("the dialog is up", [&] {
        view = qobject_cast<DialogView*>(TopModal());
        if (!view || !view->isVisible()) return false;
        // Ids 10, 11 and 12 are the rho, theta and phi bars. The label checks below confirm this
        // pairing.
        rho = qobject_cast<QScrollBar*>(view->WidgetFor(10));
        theta = qobject_cast<QScrollBar*>(view->WidgetFor(11));
        phi = qobject_cast<QScrollBar*>(view->WidgetFor(12));
        return rho && theta && phi;
    });
    user.Do("each label shows its mnemonic and names the bar beside it", [&] {
        std::map<QString, QWidget*> buddies;
        // Labels are keyed by their raw text, ampersand included, and only labels that have a
        // buddy are kept.
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->buddy()) buddies[label->text()] = label->buddy();
        EXPECT_EQ(buddies[QStringLiteral("&rho")], rho);
        EXPECT_EQ(buddies[QStringLiteral("&theta")], theta);
        EXPECT_EQ(buddies[QStringLiteral("&phi")], phi);
        // Alt plus a mnemonic letter must move focus to the label's buddy bar. Checking all three
        // proves each label points at its own bar.
        QTest::keyClick(view, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(view->focusWidget(), theta);
        QTest::keyClick(view, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(view->focusWidget(), phi);
        QTest::keyClick(view, Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(view->focusWidget(), rho);
    });
    user.Do("arrows, Page Up/Down, Home and End on a horizontal bar", [&] {
        scrollCodes.clear();
        // bar is the procedure's handle for id 11. It is compared with theta->value(), so the
        // position the procedure sets and the position the widget shows must agree.
        HWND bar = ControlOf(view, 11);
        theta->setFocus();
        struct Case {
            Qt::Key key;
            WORD code;
            int position;   // afterwards
        };
        // The cases run in order from 20, and each expected position builds on the one before: 19,
        // 18, 19, 29, 19, 0, 40, 39. Key_Up on the horizontal bar yields SB_LINEUP, which has the
        // same value as SB_LINELEFT.
        const Case cases[] = {
            {Qt::Key_Left, SB_LINELEFT, 19},  {Qt::Key_Left, SB_LINELEFT, 18},
            {Qt::Key_Right, SB_LINERIGHT, 19}, {Qt::Key_PageDown, SB_PAGERIGHT, 29},
            {Qt::Key_PageUp, SB_PAGELEFT, 19}, {Qt::Key_Home, SB_LEFT, 0},
            {Qt::Key_End, SB_RIGHT, 40},       {Qt::Key_Up, SB_LINEUP, 39},
        };
        for (const Case& c : cases) {
            // Clearing before each key means every key is checked on its own pair of codes.
            scrollCodes.clear();
            QTest::keyClick(theta, c.key);
            // A key must produce exactly its own code and then SB_ENDSCROLL, both from bar 11, and
            // nothing else.
            std::vector<std::pair<int, WORD>> expected = {{11, c.code}, {11, SB_ENDSCROLL}};
            EXPECT_EQ(scrollCodes, expected) << c.key;
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.position) << c.key;
            EXPECT_EQ(theta->value(), c.position) << c.key;
        }
    });
    user.Do("the mouse on the bar's arrows as before", [&] {
        scrollCodes.clear();
        // triggerAction acts like a click on an arrow. phi goes from 20 to 19, then 20, then 21,
        // which is why 21 is expected below.
        phi->triggerAction(QAbstractSlider::SliderSingleStepSub);
        phi->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        phi->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        std::vector<std::pair<int, WORD>> expected = {{12, SB_LINELEFT}, {12, SB_ENDSCROLL},
                                                      {12, SB_LINERIGHT}, {12, SB_ENDSCROLL},
                                                      {12, SB_LINERIGHT}, {12, SB_ENDSCROLL}};
        EXPECT_EQ(scrollCodes, expected);
        EXPECT_EQ(phi->value(), 21);
        // Escape must end the dialog, so that result moves off -100 and the last step can finish.
        QTest::keyClick(view, Qt::Key_Escape);
    });
    user.Then("closed", [&] { return result != -100; });
    RunProgram(user, main);
}

TEST(QtDialogs, EveryDialogShowsItsWholeCaptionAndTextsInOneFontWithoutMinimiseOrMaximise) {
    RegisterTesmoResources();
    QtHost host;
    HWND main = CreateProgramWindow();
    ShowWindow(main, SW_SHOWMAXIMIZED);
    UserScript user;
    user.Then("shown", [&] { return host.Idle(); });
    for (const char* name : {"SCROLLPROC", "SHOWORIENTATION", "MOVEBOX", "STRETCHBOX",
                             "ROTATEBOX", "NEWBOX", "NBOX", "CREATEVERTEX"}) {
        // Each step's closure copies this pointer. Steps run after the loop iteration has ended,
        // but they still share one result cell per template.
        auto result = std::make_shared<int>(-100);
        std::string templateName = name;
        // Everything is captured by value, because name and templateName do not outlive this
        // iteration.
        user.Do("open " + templateName, [=] {
            Later([=] {
                *result = DialogBox(nullptr, templateName, main,
                                    [](HWND d, UINT m, WPARAM wp, LPARAM) -> LRESULT {
                                        // This procedure handles only Cancel, which Escape should
                                        // produce. It returns 1 to WM_INITDIALOG and 0 to
                                        // everything else.
                                        if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL)
                                            EndDialog(d, IDCANCEL);
                                        return m == WM_INITDIALOG ? 1 : 0;
                                    });
            });
        });
        user.Then(templateName + " is whole", [=] {
            auto* view = qobject_cast<DialogView*>(TopModal());
            // Returning false means the step is looked at again until the dialog is actually
            // visible.
            if (!view || !view->isVisible()) return false;
            // The caption in a bold title font, with room for an icon and a close button.
            QFont bold = view->font();
            bold.setBold(true);
            QFontMetrics title(bold);
            // The width must hold the caption's advance plus three line heights. For example, a
            // 200-pixel caption with a 16-pixel line height needs a width of at least 248.
            EXPECT_GE(view->width(), title.horizontalAdvance(view->windowTitle()) + 3 * title.height())
                << templateName;
            Qt::WindowFlags flags = view->windowFlags();
            // With CustomizeWindowHint set, Qt shows only the title-bar buttons whose hints are
            // set. This makes the two checks that follow meaningful.
            EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << templateName;
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                << templateName;
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << templateName;
            for (QLabel* label : view->findChildren<QLabel*>()) {
                // Empty labels have no text to measure.
                if (label->text().isEmpty()) continue;
                // QFontInfo reports the font that was actually resolved, so a label that asks for
                // another size shows up here even if its font request looks alike.
                EXPECT_EQ(QFontInfo(label->font()).pixelSize(), QFontInfo(view->font()).pixelSize())
                    << templateName << ": " << label->text().toStdString();
                // A label with a buddy treats its ampersand as a mnemonic, so its width is
                // measured without it. A label without a buddy shows the ampersand.
                int flags = Qt::TextWordWrap | (label->buddy() ? Qt::TextShowMnemonic : 0);
                // The rectangle is as wide as the label and 100000 pixels high, so word wrap
                // breaks lines at the label's width and the height the text needs can grow freely.
                QRect needed = QFontMetrics(label->font())
                                   .boundingRect(QRect(0, 0, label->width(), 100000), flags,
                                                 label->text());
                EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
                EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
                // The label must also lie wholly inside the dialog, not only fit its own text.
                EXPECT_TRUE(view->rect().contains(label->geometry())) << label->text().toStdString();
            }
            QTest::keyClick(view, Qt::Key_Escape);
            return true;
        });
        // The next template opens only after DialogBox has returned and the host is idle, so two
        // dialogs never overlap.
        user.Then(templateName + " closed", [result, &host] { return *result != -100 && host.Idle(); });
    }
    int answer = -100;
    user.Do("a message box without a caption", [&] {
        // The caption is empty, so the box has to supply a title of its own.
        Later([&] { answer = MessageBox(main, "Saved.", "", MB_OK); });
    });
    user.Then("says Tesmo in its title", [&] {
        auto* box = qobject_cast<QMessageBox*>(TopModal());
        if (!box || !box->isVisible()) return false;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tesmo"));
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // OK was clicked, so MessageBox must return IDOK.
    user.Then("answered", [&] { return answer == IDOK; });
    RunProgram(user, main);
}
