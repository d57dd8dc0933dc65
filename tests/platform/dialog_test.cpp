// Modal dialogs from templates, driven as a user would through the headless host.
#include "tests/support/platform.h"

namespace {

using platform_test::Log;
using platform_test::WindowSystemTest;

// Runs a modal dialog built from the TestBox template and drives it through the headless host as a
// user would. TestDialogProc writes what it sees into the global dlog, which SetUp resets; a
// handler set with host.OnDialog gets a DialogDriver once the dialog is open and types, clicks,
// scrolls and ends it. After DialogBox returns, the tests check its result, dlog and host.dialogs.
// Template lookups ignore case, as "TestBox", "testbox" and "TESTBOX" all reach the same template.
// The enum holds the control ids placed in the template.
enum : int {
    kEdit = 101, kBar = 102, kRadio1 = 201, kRadio2 = 202, kRadio3 = 203, kAuto1 = 211,
    kAuto2 = 212, kAutoCheck = 301, kCheck = 302, kLabel = 401
};

void RegisterTestDialog() {
    // Positions are in dialog units, which MapDialogRect turns into pixels; the edit's 10,14 and
    // 60 by 12 give the rectangle 10,14,70,26 used in the units test.
    DialogTemplate t;
    t.name = "TestBox";
    t.caption = "Test parameters";
    t.x = 10;
    t.y = 10;
    t.cx = 160;
    t.cy = 120;
    // WS_GROUP starts a new group: the three radio buttons, the two automatic ones, and the two
    // check boxes are separate groups, so clicking in one group leaves the others alone.
    t.controls = {
        {ControlKind::CentredText, kLabel, "Value", 10, 4, 60, 8, 0},
        {ControlKind::Edit, kEdit, "", 10, 14, 60, 12, WS_TABSTOP},
        {ControlKind::HScrollBar, kBar, "", 10, 30, 100, 10, 0},
        {ControlKind::RadioButton, kRadio1, "One", 10, 44, 40, 10, WS_GROUP},
        {ControlKind::RadioButton, kRadio2, "Two", 10, 54, 40, 10, 0},
        {ControlKind::RadioButton, kRadio3, "Three", 10, 64, 40, 10, 0},
        {ControlKind::AutoRadioButton, kAuto1, "A", 60, 44, 40, 10, WS_GROUP},
        {ControlKind::AutoRadioButton, kAuto2, "B", 60, 54, 40, 10, 0},
        {ControlKind::AutoCheckBox, kAutoCheck, "Auto", 60, 64, 40, 10, WS_GROUP},
        {ControlKind::CheckBox, kCheck, "Manual", 60, 74, 40, 10, 0},
        {ControlKind::DefPushButton, IDOK, "OK", 110, 90, 40, 14, 0},
        {ControlKind::PushButton, IDCANCEL, "Cancel", 110, 105, 40, 14, 0},
    };
    // Registered again before each test, under the name DialogBox looks up.
    RegisterDialogTemplate(std::move(t));
}

// What the test dialog procedure saw.
struct DialogLog {
    int inits = 0;
    // The last value of the edit that parsed as an integer, kept when a later text does not parse.
    int value = 0;
    std::vector<int> editChanges;   // the value after each EN_CHANGE
    bool editSenderRight = true;    // lParam of every EN_CHANGE was the edit's HWND
    struct Scroll {
        WORD code;
        int pos;
        HWND bar;
    };
    std::vector<Scroll> scrolls;
    std::vector<int> clicks;
    int paints = 0;
    int sizes = 0;
    bool closeHandled = false;
};
// Global because a dialog procedure is a plain function with nowhere to hold test state.
DialogLog dlog;

LRESULT TestDialogProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        case WM_INITDIALOG:
            ++dlog.inits;
            // Setting the text sends EN_CHANGE, so editChanges already holds 5 when the handler
            // starts.
            SetDlgItemText(d, kEdit, "5");
            SetScrollRange(GetDlgItem(d, kBar), SB_CTL, 0, 360, false);
            SetScrollPos(GetDlgItem(d, kBar), SB_CTL, 180, false);
            // Checks kRadio1 and clears the other two, as plain radio buttons do not check
            // themselves.
            CheckRadioButton(d, kRadio1, kRadio3, kRadio1);
            CheckDlgButton(d, kCheck, BST_CHECKED);
            return 1;
        case WM_COMMAND: {
            int id = LOWORD(wp);
            // Edit changes return here and are not counted as clicks; "4x" fails to parse, which
            // is why the log reads 5, 42, 42.
            if (id == kEdit && HIWORD(wp) == EN_CHANGE) {
                bool ok = false;
                int v = GetDlgItemInt(d, kEdit, &ok, true);
                if (ok) dlog.value = v;
                if (reinterpret_cast<HWND>(lp) != GetDlgItem(d, kEdit)) dlog.editSenderRight = false;
                dlog.editChanges.push_back(dlog.value);
                return 1;
            }
            // Every other command is logged, including IDOK and IDCANCEL sent by Enter, Esc or
            // Close.
            dlog.clicks.push_back(id);
            if (id >= kRadio1 && id <= kRadio3) CheckRadioButton(d, kRadio1, kRadio3, id);
            // The result carries the value: 42 gives 142, and an untouched edit gives 105.
            if (id == IDOK) EndDialog(d, 100 + dlog.value);
            if (id == IDCANCEL) EndDialog(d, 0);
            return 1;
        }
        case WM_HSCROLL: {
            HWND bar = reinterpret_cast<HWND>(lp);
            WORD code = LOWORD(wp);
            // Starts from the bar's current position: line down adds 1, page up takes 10 (180 to
            // 170), a thumb moves to HIWORD(wp), and end-of-scroll leaves the bar as it is.
            int pos = GetScrollPos(bar, SB_CTL);
            dlog.scrolls.push_back({code, HIWORD(wp), bar});
            if (code == SB_LINEDOWN) pos += 1;
            if (code == SB_PAGEUP) pos -= 10;
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) pos = HIWORD(wp);
            if (code == SB_ENDSCROLL) return 0;
            // SetScrollPos keeps the position within 0 to 360, so a thumb at 1000 stops at 360.
            SetScrollPos(bar, SB_CTL, pos, true);
            return 1;
        }
        case WM_PAINT: {
            ++dlog.paints;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(d, &ps);
            // RGB(255, 0, 0) is read back from the framebuffer as 0x00FF0000, red in the high
            // byte.
            SetPixel(dc, 3, 4, RGB(255, 0, 0));
            EndPaint(d, &ps);
            return 1;
        }
        case WM_SIZE:
            ++dlog.sizes;
            return 1;
        case WM_CLOSE:
            // With closeHandled set the dialog ends with 77 and logs no click.
            if (dlog.closeHandled) {
                EndDialog(d, 77);
                return 1;
            }
            return 0;  // the dialog manager turns it into Cancel
        default:
            return 0;
    }
}

class Dialogs : public WindowSystemTest {
protected:
    // The base setup comes first; main is created and left idle so its start-up messages are
    // handled before the test clears the log.
    void SetUp() override {
        WindowSystemTest::SetUp();
        RegisterTestDialog();
        dlog = DialogLog{};
        main = CreateMainWindow();
        host.RunUntilIdle();
    }
    HWND main = nullptr;
};

TEST_F(Dialogs, ModalDialogDrivenFromItsTemplate) {
    HWND seenBar = nullptr;
    int mainPaintsDuringDialog = 0;
    host.OnDialog("TESTBOX", [&](HeadlessHost::DialogDriver& d) {
        // After WM_INITDIALOG: its own SetDlgItemText already notified the procedure.
        EXPECT_EQ(dlog.inits, 1);
        EXPECT_EQ(dlog.editChanges, std::vector<int>{5});
        EXPECT_EQ(d.Caption(), "Test parameters");
        EXPECT_EQ(d.Text(kLabel), "Value");
        EXPECT_TRUE(d.IsChecked(kRadio1));
        EXPECT_TRUE(d.IsChecked(kCheck));
        EXPECT_EQ(d.ScrollPos(kBar), 180);
        EXPECT_EQ(d.ScrollMax(kBar), 360);
        EXPECT_GE(dlog.paints, 1);  // the dialog was painted when it opened
        EXPECT_EQ(d.Pixels().At(3, 4), 0x00FF0000u);

        // Each Type sends one EN_CHANGE with the new text.
        d.Type(kEdit, "42");
        d.Type(kEdit, "4x");  // does not parse: the value stays
        seenBar = d.Control(kBar);
        d.Scroll(kBar, SB_LINEDOWN);
        d.Scroll(kBar, SB_THUMBTRACK, 300);
        d.Scroll(kBar, SB_ENDSCROLL);
        d.Click(kRadio3);
        d.Click(kAuto2);
        d.Click(kAutoCheck);
        d.Click(kCheck);  // not automatic: stays as the procedure left it

        // The main window keeps being painted while the dialog is open.
        Log().clear();
        InvalidateRect(main, nullptr, true);
        d.RunUntilIdle();
        mainPaintsDuringDialog = static_cast<int>(Messages(WM_PAINT).size());
        EXPECT_FALSE(d.Ended());
        // Ok sends IDOK, which ends the dialog with 100 + 42.
        d.Ok();
        EXPECT_TRUE(d.Ended());
    });
    int result = DialogBox(nullptr, "testbox", main, TestDialogProc);

    EXPECT_EQ(result, 142);
    EXPECT_EQ(dlog.editChanges, (std::vector<int>{5, 42, 42}));
    EXPECT_TRUE(dlog.editSenderRight);
    ASSERT_EQ(dlog.scrolls.size(), 3u);
    EXPECT_EQ(dlog.scrolls[0].code, SB_LINEDOWN);
    EXPECT_EQ(dlog.scrolls[0].pos, 180);  // the current position
    EXPECT_EQ(dlog.scrolls[0].bar, seenBar);
    EXPECT_EQ(dlog.scrolls[1].code, SB_THUMBTRACK);
    EXPECT_EQ(dlog.scrolls[1].pos, 300);
    EXPECT_EQ(dlog.scrolls[2].code, SB_ENDSCROLL);
    EXPECT_EQ(dlog.clicks, (std::vector<int>{kRadio3, kAuto2, kAutoCheck, kCheck, IDOK}));
    EXPECT_EQ(mainPaintsDuringDialog, 1);

    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].templateName, "TestBox");
    EXPECT_EQ(host.dialogs[0].caption, "Test parameters");
    EXPECT_EQ(host.dialogs[0].result, 142);
    // Once DialogBox returns, no dialog is open and the owner takes input again.
    EXPECT_EQ(GetOpenDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Dialogs, ControlStatesAfterClicks) {
    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        d.Click(kRadio3);
        EXPECT_FALSE(d.IsChecked(kRadio1));
        EXPECT_TRUE(d.IsChecked(kRadio3));
        d.Click(kAuto1);
        d.Click(kAuto2);
        EXPECT_FALSE(d.IsChecked(kAuto1));
        EXPECT_TRUE(d.IsChecked(kAuto2));
        EXPECT_TRUE(d.IsChecked(kRadio3));  // another group is left alone
        d.Click(kAutoCheck);
        EXPECT_TRUE(d.IsChecked(kAutoCheck));
        d.Click(kAutoCheck);
        EXPECT_FALSE(d.IsChecked(kAutoCheck));
        d.Click(kCheck);
        EXPECT_TRUE(d.IsChecked(kCheck));  // the procedure did not uncheck it

        d.Scroll(kBar, SB_PAGEUP);
        EXPECT_EQ(d.ScrollPos(kBar), 170);
        d.Scroll(kBar, SB_THUMBPOSITION, 1000);  // clamped by SetScrollPos
        EXPECT_EQ(d.ScrollPos(kBar), 360);

        // Input to a disabled control is dropped, so it stays unchecked.
        EnableWindow(d.Control(kAuto1), false);
        d.Click(kAuto1);  // disabled: nothing happens
        EXPECT_FALSE(d.IsChecked(kAuto1));
        d.Cancel();
    });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 0);
}

TEST_F(Dialogs, WithoutAHandlerTheDialogIsCancelled) {
    // Without a handler the host cancels: the procedure sees one IDCANCEL and the dialog is still
    // recorded.
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 0);
    ASSERT_EQ(dlog.clicks.size(), 1u);
    EXPECT_EQ(dlog.clicks[0], IDCANCEL);
    ASSERT_EQ(host.dialogs.size(), 1u);
}

TEST_F(Dialogs, CloseBecomesCancelUnlessTheProcedureHandlesIt) {
    host.OnDialog("TestBox", [](HeadlessHost::DialogDriver& d) { d.Close(); });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 0);
    EXPECT_EQ(dlog.clicks, std::vector<int>{IDCANCEL});

    dlog = DialogLog{};
    dlog.closeHandled = true;
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 77);
    EXPECT_TRUE(dlog.clicks.empty());
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscCancels) {
    // Enter presses the default OK button, giving 100 + 5; Esc sends IDCANCEL, giving 0.
    host.OnDialog("TestBox", [](HeadlessHost::DialogDriver& d) { d.Key(VK_RETURN); });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 105);
    host.OnDialog("TestBox", [](HeadlessHost::DialogDriver& d) { d.Key(VK_ESCAPE); });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, TestDialogProc), 0);
    EXPECT_EQ(dlog.clicks.back(), IDCANCEL);
}

TEST_F(Dialogs, DialogUnitsBecomePixelsWithTheDialogFont) {
    DialogBaseUnits u = GetDialogBaseUnits();
    ASSERT_GT(u.averageCharWidth, 0);
    ASSERT_GT(u.charHeight, 0);
    RECT r{10, 14, 70, 26};
    // With no dialog, the base units are used: x times averageCharWidth / 4, y times charHeight /
    // 8, e.g. left 10 becomes 10 * width / 4.
    MapDialogRect(nullptr, &r);
    EXPECT_EQ(r.left, 10 * u.averageCharWidth / 4);
    EXPECT_EQ(r.right, 70 * u.averageCharWidth / 4);
    EXPECT_EQ(r.top, 14 * u.charHeight / 8);
    EXPECT_EQ(r.bottom, 26 * u.charHeight / 8);

    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        RECT client;
        GetClientRect(d.Handle(), &client);
        EXPECT_EQ(client.right, 160 * u.averageCharWidth / 4);
        EXPECT_EQ(client.bottom, 120 * u.charHeight / 8);
        EXPECT_EQ(d.Pixels().width, client.right);
        EXPECT_EQ(d.Control(kEdit)->bounds.left, r.left);
        EXPECT_EQ(d.Control(kEdit)->bounds.bottom, r.bottom);
        // Resize sets the client size in pixels and sends one WM_SIZE.
        d.Resize(300, 200);
        EXPECT_EQ(dlog.sizes, 1);
        GetClientRect(d.Handle(), &client);
        EXPECT_EQ(client.right, 300);
        d.Ok();
    });
    DialogBox(nullptr, "TestBox", main, TestDialogProc);
}

TEST_F(Dialogs, MainWindowTakesNoInputWhileADialogIsOpen) {
    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        EXPECT_FALSE(IsWindowEnabled(main));
        Log().clear();
        // Clicks and keys aimed at the disabled main window produce no messages while the dialog
        // is open.
        host.Click(5, 5);
        host.Key(VK_F1);
        d.RunUntilIdle();
        EXPECT_TRUE(Messages(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(Messages(WM_KEYDOWN).empty());
        d.Ok();
    });
    DialogBox(nullptr, "TestBox", main, TestDialogProc);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Dialogs, UnknownTemplateAndBadHandlesFailQuietly) {
    // An unknown template gives -1 and leaves no record.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchBox", main, TestDialogProc), -1);
    EXPECT_TRUE(host.dialogs.empty());
    HWND stale = nullptr;
    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        stale = d.Handle();
        d.Ok();
    });
    DialogBox(nullptr, "TestBox", main, TestDialogProc);
    // After the dialog ends its handle is dead, and every call on it fails, giving zero, null or
    // empty text; the caller's buffer is emptied.
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(SetDlgItemText(stale, kEdit, "1"));
    EXPECT_EQ(GetDlgItemText(stale, kEdit), "");
    EXPECT_EQ(GetDlgItem(stale, kEdit), nullptr);
    EXPECT_FALSE(EndDialog(stale, 1));
    EXPECT_EQ(GetScrollPos(stale, SB_CTL), 0);
    char buffer[4] = "abc";
    EXPECT_EQ(GetDlgItemText(stale, kEdit, buffer, 4), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Dialogs, DialogItemIntegers) {
    host.OnDialog("TestBox", [](HeadlessHost::DialogDriver& d) {
        HWND dlg = d.Handle();
        struct Case {
            const char* text;
            bool isSigned;
            bool ok;
            int value;
        };
        const Case cases[] = {
            {"12", true, true, 12},       {"  -7 ", true, true, -7},  {"-7", false, false, 0},
            {"", true, false, 0},         {"3.5", true, false, 0},    {"99999999999", true, false, 0},
            {"2147483647", true, true, 2147483647},
        };
        for (const Case& c : cases) {
            SetDlgItemText(dlg, kEdit, c.text);
            // Starts as the opposite of the expected flag, so the check proves the call wrote it.
            bool ok = !c.ok;
            EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, c.isSigned), c.value) << c.text;
            EXPECT_EQ(ok, c.ok) << c.text;
        }
        SetDlgItemInt(dlg, kEdit, -15, true);
        EXPECT_EQ(d.Text(kEdit), "-15");
        char small[3];
        // Three bytes hold two characters and a zero; the count returned leaves out the zero.
        EXPECT_EQ(GetDlgItemText(dlg, kEdit, small, 3), 2);
        EXPECT_STREQ(small, "-1");
        d.Cancel();
    });
    DialogBox(nullptr, "TestBox", main, TestDialogProc);
}

TEST_F(Dialogs, DialogEndedDuringInitIsRecordedAndNotDriven) {
    bool handlerRan = false;
    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        handlerRan = true;
        d.Ok();
    });
    // A lambda with no captures converts to DLGPROC; ending during WM_INITDIALOG returns 9 without
    // calling the handler, yet the dialog is still recorded.
    DLGPROC endsAtOnce = [](HWND d, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_INITDIALOG) EndDialog(d, 9);
        return m == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, endsAtOnce), 9);
    EXPECT_FALSE(handlerRan);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].result, 9);
}

TEST_F(Dialogs, ProcedureRewritingItsEditOnEveryChangeDoesNotRecurseForEver) {
    // Static so the capture-free lambda can count; reset before each run.
    static int changes;
    changes = 0;
    DLGPROC rewrites = [](HWND d, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
            ++changes;
            // Each rewrite sends another EN_CHANGE; the count landing above 1 and below 100 shows
            // the host stops the chain.
            SetDlgItemText(d, kEdit, "again");
            return 1;
        }
        if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(d, 0);
        return 0;
    };
    // The handler leaves the dialog open, so it ends through IDCANCEL as it does with no handler.
    host.OnDialog("TestBox", [](HeadlessHost::DialogDriver& d) { d.Type(kEdit, "x"); });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", main, rewrites), 0);
    EXPECT_GT(changes, 1);
    EXPECT_LT(changes, 100);
}

TEST_F(Dialogs, NestedDialogsAreRecordedInTheOrderTheyOpened) {
    int inner = -5;
    host.OnDialog("TestBox", [&](HeadlessHost::DialogDriver& d) {
        // The handler runs for both dialogs; inits is 1 only in the outer one, as the inner one's
        // WM_INITDIALOG raises it to 2.
        if (dlog.inits == 1) {
            inner = DialogBox(nullptr, "TestBox", d.Handle(), TestDialogProc);
            EXPECT_TRUE(IsWindowEnabled(d.Handle()));  // enabled again after the inner one
            d.Ok();
        } else {
            // The inner dialog's owner, the outer dialog, is disabled while the inner one is open.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d.Handle(), kEdit)->parent->owner));
            d.Cancel();
        }
    });
    int outer = DialogBox(nullptr, "TestBox", main, TestDialogProc);
    EXPECT_EQ(outer, 105);
    EXPECT_EQ(inner, 0);
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(host.dialogs[0].result, 105);  // the outer one opened first
    EXPECT_EQ(host.dialogs[1].result, 0);
}

}  // namespace
