// The shaded pictures and the viewpoint dialog in the real program on the desktop host: a
// sphere in hidden faces and in the painter's mode, then View | Viewpoint with its figure and
// the live diagram following a scroll step.
//
// TESMO_SHADE_SCREENSHOTS=<directory> writes what the user sees there as PNG files, so that a
// run under a real X server (xvfb-run with QT_QPA_PLATFORM=xcb) can be looked at.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/qt/qt_host.h"
#include "platform/qt/qt_host_internal.h"
#include "shell/main_window.h"
#include "tests/support/qt_script.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"

using namespace tesmo_qt;

namespace {

// A sphere of 16 slices as a data file.
std::string WriteSphere() {
    // The process id in the name keeps runs that happen at the same time from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tesmo-shade-sphere-" + std::to_string(::getpid()) + ".dat"))
                                 .string();
    std::ofstream out(path, std::ios::binary);
    // m is 16 slices and N is 32 points per ring, so psi is 2π/32, or 11.25°. The rings k = 1..15
    // then lie at polar angles from 11.25° to 168.75°.
    const int m = 16, N = 2 * m;
    const double psi = 2 * 3.14159265358979323846 / N;
    char line[128];
    int n = 1;
    const auto vertex = [&](double x, double y, double z) {
        // Vertices are numbered from 1 in the order they are written, one "number x y z" per line.
        std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f\n", n++, x, y, z);
        out << line;
    };
    // Vertex 1 is the pole at z = -1 and vertex 2 the pole at z = 1. The face lists below rely on
    // these two numbers.
    vertex(0, 0, -1);
    vertex(0, 0, 1);
    for (int k = 1; k <= m - 1; ++k)
        for (int j = 0; j < N; ++j)
            vertex(std::sin(k * psi) * std::cos(j * psi), std::sin(k * psi) * std::sin(j * psi),
                   std::cos(k * psi));
    // This gives the number of ring k's point j. R(1,0) is 3, R(2,0) is 35, and R(15,31) is 482,
    // the last of the 2 + 15·32 vertices.
    const auto R = [&](int k, int j) { return 3 + (k - 1) * N + j; };
    out << "Faces:\n";
    // This writes a fan of 32 triangles from vertex 2, the z = 1 pole, to ring 1. The % N closes
    // each ring by joining point 31 back to point 0.
    for (int j = 0; j < N; ++j) out << 2 << ' ' << R(1, j) << ' ' << R(1, (j + 1) % N) << ".\n";
    // This writes quads between neighbouring rings 1..15: 14·32 = 448 faces, each ending with ".".
    for (int k = 1; k <= m - 2; ++k)
        for (int j = 0; j < N; ++j)
            out << R(k, j) << ' ' << R(k + 1, j) << ' ' << R(k + 1, (j + 1) % N) << ' '
                << R(k, (j + 1) % N) << ".\n";
    // This writes the fan from ring 15 to vertex 1, which brings the total to 32 + 448 + 32 = 512
    // faces.
    for (int j = 0; j < N; ++j) out << R(m - 1, j) << " 1 " << R(m - 1, (j + 1) % N) << ".\n";
    return path;
}

struct Colours {
    int blue = 0, yellowish = 0, pureYellow = 0, black = 0, shades = 0;
};

// Exact blue, pure yellow and black are counted. Greys of yellow with red equal to green, a
// multiple of 15 and blue 0 count as yellowish. Pure yellow (255) is also yellowish, and its level
// 255/15 = 17 is the last index of the 18-slot table.
Colours Count(const QImage& image) {
    Colours c;
    std::vector<bool> shadeSeen(18, false);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r == 0 && g == 0 && b == 255) ++c.blue;
            if (r == 255 && g == 255 && b == 0) ++c.pureYellow;
            if (r == 0 && g == 0 && b == 0) ++c.black;
            if (b == 0 && r == g && r > 0 && r % 15 == 0) {
                ++c.yellowish;
                shadeSeen[r / 15] = true;
            }
        }
    }
    // shades is the number of distinct yellow levels present, not a pixel count.
    for (bool s : shadeSeen) c.shades += s ? 1 : 0;
    return c;
}

void Save(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("TESMO_SHADE_SCREENSHOTS");
    // Without the environment variable nothing is written, so normal runs leave no files.
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    image.save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

TEST(ShadeDesktop, SphereInBothShadedModesAndTheViewpointDialog) {
    // QT_QPA_PLATFORM is set only when it is empty, so a caller can still choose xcb.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string file = WriteSphere();

    Colours hidden, painter, dialog;
    QImage diagramBefore, diagramAfter;
    std::vector<std::string> messages;
    bool dialogSeen = false;

    char name[] = "tesmo";
    // argv needs writable, null-terminated char arrays, so the path is copied into a vector with a
    // trailing '\0'.
    std::vector<char> fileArg(file.begin(), file.end());
    fileArg.push_back('\0');
    char* argv[] = {name, fileArg.data(), nullptr};
    const int code = RunDesktop(2, argv, [&](Host& h) {
        // If the host is not the Qt host, returning 99 makes the final check on code fail.
        auto* host = dynamic_cast<QtHost*>(&h);
        EXPECT_NE(host, nullptr);
        if (!host) return 99;
        UserScript user;
        // This records a visible message box as "title: text" and picks No, else the default
        // button, else the first button. The click is posted through a timer, so it happens after
        // this step returns. It returns true when a box was there.
        const auto answerBoxes = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(TopModal()); box && box->isVisible()) {
                messages.push_back(box->windowTitle().toStdString() + ": " +
                                   box->text().toStdString());
                QAbstractButton* answer = box->button(QMessageBox::No);
                if (!answer) answer = box->defaultButton();
                if (!answer && !box->buttons().isEmpty()) answer = box->buttons().front();
                if (answer) QTimer::singleShot(0, answer, &QAbstractButton::click);
                return true;
            }
            return false;
        };
        // The program counts as settled only when no box is open and the host is idle. A box that
        // is open keeps the step waiting until it has been answered.
        const auto settled = [&] { return !answerBoxes() && host->Idle(); };
        const auto grabMain = [&] { return host->Main()->grab().toImage(); };
        // A missing or disabled action fails the expectation and is not triggered.
        const auto command = [&](int id) {
            QAction* action = host->Main()->ActionFor(id);
            EXPECT_TRUE(action && action->isEnabled()) << id;
            if (action && action->isEnabled()) action->trigger();
        };

        user.Then("the sphere is open", [&] { return settled() && host->Main() && host->Main()->isVisible(); });
        user.Do("hidden faces", [&] { command(CmdHiddenFaces); });
        user.Then("drawn", settled);
        user.Then("look", [&] {
            const QImage image = grabMain();
            Save(image, "hidden-faces.png");
            hidden = Count(image);
            return true;
        });
        user.Do("painter's algorithm", [&] { command(CmdPainter); });
        // Painter's mode raises a warning box. settled answers it and logs its text, which is
        // checked after the run.
        user.Then("drawn, warning answered", settled);
        user.Then("look", [&] {
            const QImage image = grabMain();
            Save(image, "painter.png");
            painter = Count(image);
            return true;
        });
        user.Do("View | Viewpoint", [&] { command(CmdViewpoint); });
        user.Then("the dialog is up", [&] {
            auto* d = qobject_cast<DialogView*>(TopModal());
            if (!d || !d->isVisible()) return false;
            dialogSeen = true;
            // The short wait lets pending paint events reach the dialog before it is grabbed.
            QTest::qWait(50);
            const QImage image = d->grab().toImage();
            dialog = Count(image);
            // Under load the dialog may show before its procedure has painted the figure:
            // look again later (the user's time limit catches a figure that never comes).
            if (dialog.blue <= 4 || dialog.pureYellow <= 4) return false;
            Save(image, "viewpoint-dialog.png");
            diagramBefore = d->GetCanvas()->grab().toImage();
            return true;
        });
        user.Then("a page on the theta bar", [&] {
            auto* d = qobject_cast<DialogView*>(TopModal());
            if (!d) return false;
            const QList<QScrollBar*> bars = d->findChildren<QScrollBar*>();
            EXPECT_EQ(bars.size(), 3);
            // Fewer than two bars has already failed the expectation, and the step then ends
            // without touching a bar that does not exist.
            if (bars.size() < 2) return true;
            // The bars are made in template order: rho, theta, phi.
            bars[1]->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        });
        user.Then("the diagram follows", [&] {
            auto* d = qobject_cast<DialogView*>(TopModal());
            if (!d) return false;
            // This waits so that the redraw caused by the page step is in the canvas before it is
            // grabbed.
            QTest::qWait(50);
            diagramAfter = d->GetCanvas()->grab().toImage();
            Save(d->grab().toImage(), "viewpoint-dialog-scrolled.png");
            QTest::keyClick(d, Qt::Key_Escape);
            return true;
        });
        user.Then("back in the main window", settled);
        user.Do("File | Exit", [&] { command(CmdExit); });
        user.Then("answer the question on leaving", [&] {
            answerBoxes();
            // The step is finished only once the main window is gone.
            return !host->Main();
        });
        // On timeout, a quit message makes TesmoMain's loop end with 3 instead of hanging.
        user.onTimeout = [] { PostQuitMessage(3); };
        user.Start(120000);
        // TesmoMain runs the program's own loop, and the script's steps run inside it until File |
        // Exit.
        const int result = TesmoMain(nullptr, file, SW_SHOWNORMAL);
        EXPECT_TRUE(user.Finished() || user.Pending() == "answer the question on leaving")
            << "stuck at: " << user.Pending();
        EXPECT_FALSE(user.TimedOut());
        return result;
    });
    // The temporary sphere file is removed after the run. The checks that follow use only the
    // counts gathered during it.
    std::filesystem::remove(file);
    EXPECT_EQ(code, 0);

    // Both pictures: the blue background and a sphere in many shades of yellow.
    for (const Colours& c : {hidden, painter}) {
        EXPECT_GT(c.blue, 1000);
        EXPECT_GT(c.yellowish, 1000);
        EXPECT_GE(c.shades, 10);
    }
    bool warned = false;
    for (const std::string& m : messages)
        warned = warned || m == "Check result.: If incorrect, use\nView | Hidden faces";
    EXPECT_TRUE(warned);

    // The figure's eye and object point, its lines, and a diagram that moved with theta.
    EXPECT_TRUE(dialogSeen);
    EXPECT_GT(dialog.blue, 4);
    EXPECT_GT(dialog.pureYellow, 4);
    // More than 100 black pixels is taken as the figure's lines.
    EXPECT_GT(dialog.black, 100);
    EXPECT_FALSE(diagramBefore.isNull());
    // A page step on theta must change the diagram on the dialog's canvas.
    EXPECT_NE(diagramBefore, diagramAfter);
}
