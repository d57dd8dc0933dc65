// The transform dialogs in the desktop program (offscreen): each opens with its caption and
// controls as real widgets, and a move typed into the dialog shows in the model.
//
// TESMO_OPS_SHOTS=<directory> saves a picture of each dialog there, for a person to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_host_internal.h"
#include "shell/main_window.h"
#include "tests/support/qt_script.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"

using namespace tesmo_qt;

namespace {

// The widget class each control id must turn out to be: Edit a QLineEdit, Spin a QScrollBar, Radio
// a QRadioButton and Check a QCheckBox, as IsKind tests.
enum class Kind { Edit, Spin, Radio, Check };

// One dialog to check: the command that opens it, the window title it must show, and the kind of
// widget each listed control id must be.
struct Expected {
    int command;
    std::string caption;
    std::map<int, Kind> controls;
};

// Opened in this order; the captions gathered on screen are compared at the end with the same
// three titles in the same order.
const Expected dialogs[] = {
    {CmdMoveCopySweep, "Move previously selected points",
     {{6101, Kind::Edit}, {6102, Kind::Edit}, {6103, Kind::Edit}, {31, Kind::Spin},
      {32, Kind::Spin}, {33, Kind::Spin}, {34, Kind::Radio}, {35, Kind::Radio},
      {36, Kind::Radio}}},
    {CmdStretchMirror, "STRETCH & MIRROR",
     {{6201, Kind::Edit}, {6202, Kind::Edit}, {6203, Kind::Edit}, {31, Kind::Spin},
      {32, Kind::Spin}, {33, Kind::Spin}, {6204, Kind::Check}, {6205, Kind::Check},
      {6206, Kind::Check}, {6104, Kind::Check}}},
    {CmdRotateRevSurf, "Rotate about axis",
     {{6301, Kind::Edit}, {6302, Kind::Edit}, {6303, Kind::Radio}, {6304, Kind::Radio},
      {6305, Kind::Radio}}},
};

bool IsKind(QWidget* w, Kind kind) {
    switch (kind) {
        case Kind::Edit: return qobject_cast<QLineEdit*>(w) != nullptr;
        case Kind::Spin: return qobject_cast<QScrollBar*>(w) != nullptr;
        case Kind::Radio: return qobject_cast<QRadioButton*>(w) != nullptr;
        case Kind::Check: return qobject_cast<QCheckBox*>(w) != nullptr;
    }
    // Reached only for a value outside the four enumerators.
    return false;
}

}  // namespace

TEST(TransformDialogsDesktop, DialogsOpenWithTheirControlsAndAMoveShows) {
    // An existing QT_QPA_PLATFORM is kept, so the test can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string file = std::string(TESMO_BINARY_DIR) + "/examples/tpiece.dat";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << file;
    const QString shots = qEnvironmentVariable("TESMO_OPS_SHOTS");

    std::vector<std::string> captions, problems;
    float xBefore = 0, xAfter = 0;
    char name[] = "tesmo";
    // argv entries must be writable char arrays, so the path is copied into a NUL-terminated
    // buffer; argc is 2 and argv ends with nullptr.
    std::vector<char> fileArg(file.begin(), file.end());
    fileArg.push_back('\0');
    char* argv[] = {name, fileArg.data(), nullptr};
    // The lambda's return value comes back as code, which must be 0; 99 marks a host that is not a
    // QtHost.
    int code = RunDesktop(2, argv, [&](Host& h) {
        auto* host = dynamic_cast<QtHost*>(&h);
        if (!host) return 99;
        UserScript user;
        // A Then step returns false while its condition does not hold yet; if the script times
        // out, Pending names the step it was stuck at.
        user.Then("the file is open", [&] { return host->Main() && host->Idle(); });
        user.Do("select all", [&] {
            host->Main()->ActionFor(CmdSelectAll)->trigger();
        });
        user.Then("selected", [&] { return host->Idle(); });
        for (const Expected& e : dialogs) {
            user.Do("open " + e.caption, [&, command = e.command] {
                // The marks as Sq Mark and Tr Mark leave them (a repaint takes them off).
                axisMarks = AxisMarks{1, 2, true, true};
                host->Main()->ActionFor(command)->trigger();
            });
            user.Then("look at " + e.caption, [&, e] {
                // A message box in place of the dialog is recorded as a problem and closed with
                // its first button, so the remaining dialogs are still tried.
                if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                    problems.push_back(e.caption + " not shown: " + box->text().toStdString());
                    // The click is queued for the next event loop turn instead of being made from
                    // inside this check.
                    QTimer::singleShot(0, box->buttons().front(), &QAbstractButton::click);
                    return true;
                }
                auto* d = qobject_cast<DialogView*>(TopModal());
                if (!d || !d->isVisible()) return false;
                captions.push_back(d->windowTitle().toStdString());
                for (const auto& [id, kind] : e.controls) {
                    QWidget* w = d->WidgetFor(id);
                    // A control fails when its id has no widget, the widget is of another class,
                    // or it is hidden.
                    if (!w || !IsKind(w, kind) || !w->isVisible())
                        problems.push_back(e.caption + ": control " + std::to_string(id));
                }
                if (!shots.isEmpty())
                    d->grab().save(shots + "/dialog_" + QString::number(e.command) + ".png");
                // Escape closes the dialog without applying it; the next step waits until no modal
                // is left and the program is idle.
                QTest::keyClick(d, Qt::Key_Escape);
                return true;
            });
            user.Then("closed", [&] { return TopModal() == nullptr && host->Idle(); });
        }
        user.Do("open Move again", [&] {
            // Vertex 1's x before the move; typing 2.5 into the x offset and confirming should
            // leave it 2.5 larger.
            xBefore = vertexTable.x[1];
            host->Main()->ActionFor(CmdMoveCopySweep)->trigger();
        });
        user.Then("type a move and press Enter", [&] {
            auto* d = qobject_cast<DialogView*>(TopModal());
            if (!d || !d->isVisible()) return false;
            auto* dx = qobject_cast<QLineEdit*>(d->WidgetFor(6101));
            auto* ok = qobject_cast<QPushButton*>(d->WidgetFor(IDOK));
            if (!dx || !ok) {
                problems.push_back("Move: no x edit or OK button");
                QTest::keyClick(d, Qt::Key_Escape);
                return true;
            }
            dx->selectAll();
            QTest::keyClicks(dx, "2.5");
            // Enter presses the default button, OK.
            QTest::keyClick(dx, Qt::Key_Return);
            return true;
        });
        user.Then("moved and drawn", [&] {
            if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                problems.push_back("after Move: " + box->text().toStdString());
                QTimer::singleShot(0, box->buttons().front(), &QAbstractButton::click);
                // Returning false keeps this step pending, so after the box is dismissed the step
                // is checked again.
                return false;
            }
            if (TopModal() != nullptr || !host->Idle()) return false;
            xAfter = vertexTable.x[1];
            return true;
        });
        user.Do("File | Exit", [&] { host->Main()->ActionFor(CmdExit)->trigger(); });
        // Exiting after the move asks about the changed model; No, or the default button if there
        // is no No, leaves without saving, and the step ends when the main window is gone.
        user.Then("leave without saving", [&] {
            if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                QAbstractButton* no = box->button(QMessageBox::No);
                if (!no) no = box->defaultButton();
                if (no) QTimer::singleShot(0, no, &QAbstractButton::click);
            }
            return !host->Main();
        });
        // On timeout the program is told to quit with 3, so TesmoMain returns and the test fails
        // instead of hanging.
        user.onTimeout = [] { PostQuitMessage(3); };
        user.Start(120000);
        // TesmoMain runs the program's loop, during which the script's steps are carried out; its
        // result becomes the lambda's result.
        int result = TesmoMain(nullptr, file, SW_SHOWNORMAL);
        EXPECT_FALSE(user.TimedOut()) << "stuck at: " << user.Pending();
        return result;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"Move previously selected points",
                                                  "STRETCH & MIRROR", "Rotate about axis"}));
    std::string missing;
    for (const std::string& p : problems) missing += p + "\n";
    EXPECT_EQ(missing, "");
    // Exact float comparison: the typed offset 2.5 is added to the x read before the move.
    EXPECT_EQ(xAfter, xBefore + 2.5f);
}
