// The real program on the desktop host (offscreen): start with a data file given on the command
// line, switch through the display modes the menu offers, open the dialogs that exist, exit.
//
// TESMO_QT_SMOKE_PAUSE=<seconds> holds the run at the interesting moments (drawing shown, menu
// open, dialog open) so that someone running it on a real display can look or take a
// screenshot; it changes nothing that is checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include <cstdio>
#include <memory>

#include "model/model_store.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_host_internal.h"
#include "shell/main_window.h"
#include "shell/program_reset.h"
#include "tests/support/qt_script.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "view/viewing.h"

using namespace tesmo_qt;

namespace {

// Every second pixel in both directions is sampled, a quarter of the image. The function returns
// true at the first sample that is not pure white.
bool HasInk(QWidget* canvas) {
    QImage image = canvas->grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

}  // namespace

TEST(QtDesktop, OpensAFileSwitchesDisplayModesAndExits) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // TESMO_BINARY_DIR comes from the build, and the example data file lies under it.
    std::string file = std::string(TESMO_BINARY_DIR) + "/examples/tpiece.dat";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << file;

    std::vector<std::string> messages;     // every message box: "caption: text"
    std::vector<std::string> dialogs;      // every dialog opened: its caption
    std::vector<int> modesDrawn;
    bool sawInk = false;
    int pauses = PauseSeconds();
    bool helpShown = false;
    // The help file lies beside the program; the host also looks in the working folder.
    QString appDir = QStringLiteral(TESMO_BINARY_DIR "/app");
    ASSERT_TRUE(QFileInfo::exists(appDir + QStringLiteral("/tesmo.html")))
        << "the help file is built beside the program";
    // The working folder is changed for the whole run and set back once RunDesktop has returned.
    QString previousDir = QDir::currentPath();
    QDir::setCurrent(appDir);

    char name[] = "tesmo";
    std::vector<char> fileArg(file.begin(), file.end());
    fileArg.push_back('\0');
    // argc is 2, so the program opens the file given as its first argument.
    char* argv[] = {name, fileArg.data(), nullptr};
    int code = RunDesktop(2, argv, [&](Host& h) {
        auto* host = dynamic_cast<QtHost*>(&h);
        EXPECT_NE(host, nullptr);
        if (!host) return 99;
        UserScript user;
        // A user who answers whatever pops up: message boxes with "No" where there is one (do
        // not save), else their default; dialogs with Esc.
        auto answerPopups = [&] {
            // Every visible box is logged. The click is posted through a timer, so the box is
            // answered after this step returns rather than inside it.
            if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                messages.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
                QAbstractButton* answer = box->button(QMessageBox::No);
                if (!answer) answer = box->defaultButton();
                if (!answer && !box->buttons().isEmpty()) answer = box->buttons().front();
                if (answer) QTimer::singleShot(0, answer, &QAbstractButton::click);
                return true;
            }
            // A dialog is logged by its caption and closed with Escape.
            if (auto* d = qobject_cast<DialogView*>(TopModal()); d && d->isVisible()) {
                dialogs.push_back(d->windowTitle().toStdString());
                QTest::keyClick(d, Qt::Key_Escape);
                return true;
            }
            return false;
        };
        auto settled = [&] {
            // While any popup was answered, the step reports false so that it is checked again.
            if (answerPopups()) return false;
            return host->Idle();
        };
        user.Then("the file is open and drawn", [&] {
            if (!settled() || !host->Main() || !host->Main()->isVisible()) return false;
            sawInk = HasInk(host->Main()->GetCanvas());
            // The window shows the program's icon resource.
            QImage icon = host->Main()->windowIcon().pixmap(32, 32).toImage();
            EXPECT_FALSE(icon.isNull());
            int opaque = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) opaque += qAlpha(icon.pixel(x, y)) > 0;
            EXPECT_GT(opaque, 100);
            return true;
        });
        Pause(user, "the drawing");
        for (int mode : {CmdWireFrame, CmdHiddenLines, CmdHiddenFaces, CmdPainter}) {
            // mode is captured by value because the loop variable is gone when the step runs. A
            // mode is recorded only if its action existed and was enabled.
            user.Do("choose display mode " + std::to_string(mode), [&, mode] {
                QAction* action = host->Main() ? host->Main()->ActionFor(mode) : nullptr;
                if (action && action->isEnabled()) {
                    action->trigger();
                    modesDrawn.push_back(mode);
                }
            });
            user.Then("mode drawn", settled);
        }
        if (pauses > 0) {
            user.Do("open the View menu", [&] {
                // The View menu is taken by its position as the second menu-bar entry. value(1)
                // yields nullptr when there is no such entry.
                QAction* view = host->Main()->menuBar()->actions().value(1);
                if (view && view->menu()) view->menu()->popup(host->Main()->mapToGlobal(QPoint(40, 20)));
            });
            Pause(user, "the open menu");
            user.Do("close the menu", [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            });
        }
        for (int command : {CmdViewpoint, CmdGridBox}) {
            user.Do("open the dialog of command " + std::to_string(command), [&, command] {
                QAction* action = host->Main()->ActionFor(command);
                if (action && action->isEnabled()) action->trigger();
            });
            if (pauses > 0) {
                user.Then("dialog up", [&] {
                    // The step ends either on the dialog or on an idle host, so a command that
                    // opens nothing does not stall the pause.
                    return qobject_cast<DialogView*>(TopModal()) != nullptr || host->Idle();
                });
                Pause(user, "the dialog");
            }
            user.Then("dialog answered", settled);
        }
        user.Do("Help", [&] {
            QAction* action = host->Main()->ActionFor(CmdHelp);
            if (action && action->isEnabled()) action->trigger();
        });
        user.Then("the help window is up", [&] {
            if (!settled()) return false;
            QTextBrowser* browser = host->HelpBrowser();
            // Help counts as shown only if its window is visible and the browser holds some text.
            helpShown = browser && browser->window()->isVisible() &&
                        !browser->toPlainText().trimmed().isEmpty();
            if (browser) browser->window()->close();
            return true;
        });
        user.Do("File | Exit", [&] { host->Main()->ActionFor(CmdExit)->trigger(); });
        user.Then("answer the question on leaving", [&] {
            answerPopups();
            return !host->Main();
        });
        user.onTimeout = [] { PostQuitMessage(3); };
        // The limit is 10 minutes when pauses are on and 2 minutes otherwise.
        user.Start(pauses > 0 ? 600000 : 120000);
        int result = TesmoMain(nullptr, file, SW_SHOWMAXIMIZED);
        // The last step may still wait for a question that never came: the program ended.
        EXPECT_TRUE(user.Finished() || user.Pending() == "answer the question on leaving")
            << "stuck at: " << user.Pending();
        EXPECT_FALSE(user.TimedOut());
        // After exit, the program must have cleared its main window.
        EXPECT_EQ(GetMainWindow(), nullptr);
        return result;
    });
    QDir::setCurrent(previousDir);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(helpShown) << "Help did not show the help file";
    EXPECT_TRUE(sawInk) << "the opened object was not drawn";
    EXPECT_FALSE(modesDrawn.empty());
    // The lists are printed for the log only. They are not checked.
    for (const std::string& m : messages) std::printf("message box: %s\n", m.c_str());
    for (const std::string& d : dialogs) std::printf("dialog: %s\n", d.c_str());
    std::printf("display modes chosen: %zu\n", modesDrawn.size());
}

namespace {

// The share of the canvas in the start screen's blue.
double BlueShare(QWidget* canvas) {
    // Every fourth pixel in both directions is sampled. A sample counts as blue when its blue is
    // above 200 and its red and green are below 60. A canvas with no pixels gives 0 rather than a
    // division by zero.
    QImage image = canvas->grab().toImage();
    long blue = 0, all = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++all) {
            QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    return all ? static_cast<double>(blue) / static_cast<double>(all) : 0;
}

}  // namespace

TEST(QtDesktop, TheStartScreenStaysWhenTheWindowChangesSizeUntilTheFirstKey) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    char name[] = "tesmo";
    char* argv[] = {name, nullptr};
    std::vector<double> shares;
    // A program that starts afresh (an earlier test in this process used up the start screen).
    ResetProgramState();
    int code = RunDesktop(1, argv, [&](Host& h) {
        auto* host = dynamic_cast<QtHost*>(&h);
        EXPECT_NE(host, nullptr);
        if (!host) return 99;
        UserScript user;
        // A step passes only when the main window exists, is visible and the host is idle.
        auto idle = [host] { return host->Main() && host->Main()->isVisible() && host->Idle(); };
        user.Then("the start screen", idle);
        user.Do("look", [&] { shares.push_back(BlueShare(host->Main()->GetCanvas())); });
        // What a window manager does after mapping (maximising), and a user restoring it.
        user.Do("restored", [&] { host->Main()->showNormal(); });
        user.Then("settled", idle);
        user.Do("look", [&] { shares.push_back(BlueShare(host->Main()->GetCanvas())); });
        user.Do("maximised again", [&] { host->Main()->showMaximized(); });
        user.Then("settled", idle);
        user.Do("look, then a key", [&] {
            shares.push_back(BlueShare(host->Main()->GetCanvas()));
            // The key goes to the canvas, which is where the start screen waits for the first key.
            QTest::keyClick(host->Main()->GetCanvas(), Qt::Key_Space);
        });
        user.Then("the key took it away", idle);
        user.Do("look", [&] { shares.push_back(BlueShare(host->Main()->GetCanvas())); });
        user.Do("File | Exit", [&] { host->Main()->ActionFor(CmdExit)->trigger(); });
        user.onTimeout = [] { PostQuitMessage(3); };
        user.Start(60000);
        int result = TesmoMain(nullptr, std::string(), SW_SHOWMAXIMIZED);
        EXPECT_TRUE(user.Finished()) << "stuck at: " << user.Pending();
        return result;
    });
    EXPECT_EQ(code, 0);
    // There must be one share for each of the four looks.
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_GT(shares[0], 0.9) << "shown";
    EXPECT_GT(shares[1], 0.9) << "restored";
    EXPECT_GT(shares[2], 0.9) << "maximised again";
    // After the key, less than a tenth of the canvas may still be the start screen's blue.
    EXPECT_LT(shares[3], 0.1) << "after the first key";
}

// The program's own use of the mouse and keys on the real host: a middle-button drag on the
// canvas turns the view by half a degree per pixel, the wheel moves the eye nearer, the status
// bar shows the viewpoint and the unsaved mark, Ctrl+Z takes a deletion back and Ctrl+Y makes
// it again.
TEST(QtDesktop, TheMouseTurnsTheViewAndCtrlZAndCtrlYWalkTheHistory) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string file = std::string(TESMO_BINARY_DIR) + "/examples/tpiece.dat";
    char name[] = "tesmo";
    char* argv[] = {name, nullptr};
    // Program state is reset so that this test starts fresh, whatever earlier tests left behind.
    ResetProgramState();
    float theta = 0, phi = 0, rho = 0, rhoAfterWheel = 0;
    int vertices = 0, afterDelete = 0, afterUndo = 0, afterRedo = 0;
    QString viewpointLabel, fileLabel;
    int code = RunDesktop(1, argv, [&](Host& h) {
        auto* host = dynamic_cast<QtHost*>(&h);
        EXPECT_NE(host, nullptr);
        if (!host) return 99;
        auto idle = [host] { return host->Main() && host->Main()->isVisible() && host->Idle(); };
        auto canvas = [host] { return host->Main()->GetCanvas(); };
        auto inUse = [] {
            int n = 0;
            // This counts vertex slots from 1 up to nVertexSlots - 1 that are in use. Slot 0 is
            // not counted.
            for (int v = 1; v < nVertexSlots; ++v) n += VertexInUse(v);
            return n;
        };
        UserScript user;
        user.Then("the file is drawn", idle);
        user.Do("a middle-button drag 40 pixels right and 20 down", [&] {
            // The angles are taken before the drag, so the expected turn can be computed from
            // them.
            theta = viewpoint.theta;
            phi = viewpoint.phi;
            QTest::mousePress(canvas(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 300));
            // The move event carries MiddleButton among its held buttons, as a real drag does.
            // With a 40-pixel x move and a 20-pixel y move, theta is expected to drop by 20 and
            // phi by 10.
            QMouseEvent move(QEvent::MouseMove, QPointF(340, 320),
                             canvas()->mapToGlobal(QPointF(340, 320)), Qt::NoButton,
                             Qt::MiddleButton, Qt::NoModifier);
            QApplication::sendEvent(canvas(), &move);
            QTest::mouseRelease(canvas(), Qt::MiddleButton, Qt::NoModifier, QPoint(340, 320));
        });
        user.Then("turned", [&] {
            if (!idle()) return false;
            EXPECT_FLOAT_EQ(viewpoint.theta, theta - 20);
            EXPECT_FLOAT_EQ(viewpoint.phi, phi - 10);
            rho = viewpoint.rho;
            // An angle delta of (0, 120) is one wheel notch forward. The end of the test expects
            // rho to shrink to 0.9 of its value.
            QWheelEvent wheel(QPointF(300, 300), canvas()->mapToGlobal(QPointF(300, 300)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas(), &wheel);
            return true;
        });
        user.Then("nearer", [&] {
            if (!idle()) return false;
            rhoAfterWheel = viewpoint.rho;
            const auto labels = host->Main()->StatusLabels();
            // The fourth status label holds the viewpoint text. Its index is guarded, so a shorter
            // bar leaves the string empty and the check after the run fails.
            if (labels.size() > 3) viewpointLabel = labels[3]->text();
            vertices = inUse();
            // A right-button pick of a vertex, then Delete.
            const POINT p{vertexTable.info[1].screenX, vertexTable.info[1].screenY};
            HDC dc = GetDC(GetMainWindow());
            SetScreenMapping(GetMainWindow(), dc);
            POINT px = p;
            LPtoDP(dc, &px, 1);
            ReleaseDC(GetMainWindow(), dc);
            QTest::mouseClick(canvas(), Qt::RightButton, Qt::NoModifier, QPoint(px.x, px.y));
            // Delete removes the vertex picked by the right click, so the count should drop by
            // exactly one.
            QTest::keyClick(canvas(), Qt::Key_Delete);
            return true;
        });
        user.Then("deleted", [&] {
            if (!idle()) return false;
            afterDelete = inUse();
            const auto labels = host->Main()->StatusLabels();
            // The first status label names the file, with " *" once there is an unsaved change.
            if (!labels.empty()) fileLabel = labels[0]->text();
            QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
            return true;
        });
        user.Then("undone", [&] {
            if (!idle()) return false;
            afterUndo = inUse();
            QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
            return true;
        });
        user.Then("redone", [&] {
            if (!idle()) return false;
            afterRedo = inUse();
            return true;
        });
        // Ctrl+Q quits. Because the model changed, the program asks about saving, and the next
        // step answers No.
        user.Do("Ctrl+Q, and No to saving", [&] {
            QTest::keyClick(canvas(), Qt::Key_Q, Qt::ControlModifier);
        });
        user.Then("answer the question on leaving", [&] {
            if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    QTimer::singleShot(0, no, &QAbstractButton::click);
                return true;
            }
            // The step ends only once the main window is gone.
            return !host->Main();
        });
        user.onTimeout = [] { PostQuitMessage(3); };
        user.Start(60000);
        int result = TesmoMain(nullptr, file, SW_SHOWMAXIMIZED);
        EXPECT_TRUE(user.Finished() || user.Pending() == "answer the question on leaving")
            << "stuck at: " << user.Pending();
        return result;
    });
    EXPECT_EQ(code, 0);
    // One wheel notch moves the eye to 0.9 of its distance.
    EXPECT_FLOAT_EQ(rhoAfterWheel, rho * 0.9f);
    char expected[96];
    // The label is expected as rho to two decimals, then theta and phi to one, with two spaces
    // between the parts.
    std::snprintf(expected, sizeof expected, "rho %.2f  theta %.1f  phi %.1f",
                  double(rhoAfterWheel), double(theta - 20), double(phi - 10));
    EXPECT_EQ(viewpointLabel.toStdString(), expected);
    EXPECT_GT(vertices, 0);
    EXPECT_EQ(afterDelete, vertices - 1);
    EXPECT_EQ(fileLabel.toStdString(), "tpiece.dat *");
    EXPECT_EQ(afterUndo, vertices);
    EXPECT_EQ(afterRedo, vertices - 1);
}
