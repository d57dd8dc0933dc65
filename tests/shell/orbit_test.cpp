// Turning the view with the mouse: the middle button and Alt (or Shift+Alt) with the left
// button turn theta and phi, the wheel moves rho, all within the viewpoint dialog's ranges; the
// picture follows while dragging, as a wire frame when its mode is too slow.
#include "shell/orbit.h"

#include <cmath>

#include "shell/mouse.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "shell/status_line.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

class OrbitTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        OpenText(CubeText);
        ASSERT_FLOAT_EQ(viewpoint.theta, 20);
        ASSERT_FLOAT_EQ(viewpoint.phi, 70);
    }
    // The share of the window in the shaded modes' blue background.
    double BlueShare() const {
        const Framebuffer* fb = host->MainFramebuffer();
        long blue = 0;
        for (std::uint32_t p : fb->pixels) blue += (p & 0xFFFFFF) == 0x0000FF;
        return double(blue) / double(fb->pixels.size());
    }
};

struct Press {
    const char* name;
    bool middle;
    unsigned modifiers;
};

TEST_F(OrbitTest, ADragTurnsThetaAndPhiByHalfADegreePerPixelAndRedraws) {
    const Press presses[] = {
        {"middle button", true, 0},
        {"Alt + left button", false, MK_ALT},
        {"Shift + Alt + left button", false, MK_SHIFT | MK_ALT},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        viewpoint.theta = 20;
        viewpoint.phi = 70;
        InvalidateMainWindow();
        Run();
        const auto before = Pixels();
        const int presents = host->presentCount;
        if (p.middle) {
            host->MiddleDown(400, 300, p.modifiers);
        } else {
            host->MouseDown(400, 300, false, p.modifiers);
        }
        // 40 pixels right and 20 down: the object turns right (theta falls by 20 degrees) and
        // shows more of its top (phi falls by 10).
        host->MouseMove(420, 310, p.modifiers);
        Run();
        EXPECT_FLOAT_EQ(viewpoint.theta, 10);
        EXPECT_FLOAT_EQ(viewpoint.phi, 65);
        EXPECT_GT(Differences(before), 0) << "the picture follows the mouse";
        EXPECT_GT(host->presentCount, presents);
        host->MouseMove(440, 320, p.modifiers);
        Run();
        if (p.middle) {
            host->MiddleUp(440, 320, p.modifiers);
        } else {
            host->MouseUp(440, 320, false, p.modifiers);
        }
        Run();
        EXPECT_FLOAT_EQ(viewpoint.theta, 0);
        EXPECT_FLOAT_EQ(viewpoint.phi, 60);
        EXPECT_FALSE(orbitState.active);
        // The left button did not start a rectangle on the way.
        EXPECT_EQ(mouseState.MouseMode, 0);
        EXPECT_EQ(host->StatusTexts().at(3), "rho " + [] {
            char t[32];
            std::snprintf(t, sizeof t, "%.2f", double(viewpoint.rho));
            return std::string(t);
        }() + "  theta 0.0  phi 60.0");
        // The same picture as the viewpoint dialog would give.
        const auto turned = Pixels();
        viewState.PrevRho = 0;
        InvalidateMainWindow();
        Run();
        EXPECT_EQ(Differences(turned), 0);
    }
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(OrbitTest, PhiStaysWithinItsRangeAndThetaGoesRound) {
    host->MiddleDown(300, 300);
    host->MouseMove(300, 1000);   // 700 pixels down: phi would be -280
    Run();
    EXPECT_FLOAT_EQ(viewpoint.phi, 0);
    host->MouseMove(300, 0);      // 1000 pixels up
    Run();
    EXPECT_FLOAT_EQ(viewpoint.phi, 180);
    host->MouseMove(0, 0);        // 300 pixels left: theta 20 + 150 = 170
    Run();
    EXPECT_FLOAT_EQ(viewpoint.theta, 170);
    host->MouseMove(-40, 0);      // 20 degrees more: past 180, round to -170
    host->MiddleUp(-40, 0);
    Run();
    EXPECT_FLOAT_EQ(viewpoint.theta, -170);
    EXPECT_FALSE(FatalErrorOccurred());
}

TEST_F(OrbitTest, ADenserScreenTurnsAsMuchForTheSameHandMovement) {
    TurnViewpoint(80, 40, 192);
    EXPECT_FLOAT_EQ(viewpoint.theta, 0);
    EXPECT_FLOAT_EQ(viewpoint.phi, 60);
}

TEST_F(OrbitTest, TheWheelMovesTheEyeWithinTheDialogsRange) {
    const float rho = viewpoint.rho;
    const float minRho = viewState.MinRho;
    ASSERT_GT(minRho, 0);
    const auto before = Pixels();
    host->Wheel(400, 300, WHEEL_DELTA);   // one notch away from the user: nearer
    Run();
    EXPECT_FLOAT_EQ(viewpoint.rho, rho * 0.9f);
    EXPECT_GT(Differences(before), 0);
    host->Wheel(400, 300, -2 * WHEEL_DELTA);
    Run();
    EXPECT_NEAR(viewpoint.rho, rho / 0.9f, rho * 1e-5);
    // Half a notch (a touchpad) moves it part of the way.
    host->Wheel(400, 300, WHEEL_DELTA / 2);
    Run();
    EXPECT_NEAR(viewpoint.rho, rho / 0.9f * std::sqrt(0.9f), rho * 1e-5);
    for (int i = 0; i < 60; ++i) host->Wheel(400, 300, WHEEL_DELTA);
    Run();
    EXPECT_FLOAT_EQ(viewpoint.rho, minRho);
    for (int i = 0; i < 120; ++i) host->Wheel(400, 300, -WHEEL_DELTA);
    Run();
    EXPECT_FLOAT_EQ(viewpoint.rho, 100 * minRho);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(OrbitTest, ASlowModeIsTurnedAsAWireFrameAndDrawnInItsModeOnRelease) {
    Command(CmdHiddenFaces);
    ASSERT_GT(BlueShare(), 0.3);
    struct Case {
        const char* name;
        std::int32_t lastDrawing;
        bool wireFrameWhileTurning;
    };
    for (const Case c : {Case{"keeps up", OrbitDrawBudgetMs, false},
                         Case{"too slow", OrbitDrawBudgetMs + 1, true}}) {
        SCOPED_TRACE(c.name);
        displayState.DrawTimes[TimeHiddenFaces] = c.lastDrawing;
        host->MiddleDown(400, 300);
        host->MouseMove(410, 300);
        Run();
        EXPECT_EQ(BlueShare() < 0.1, c.wireFrameWhileTurning);
        // A picture drawn as a wire frame is no hidden-face drawing.
        EXPECT_EQ(displayState.DrawTimes[TimeHiddenFaces] == c.lastDrawing,
                  c.wireFrameWhileTurning);
        EXPECT_EQ(displayState.DisplayMode, ModeHiddenFaces);
        EXPECT_EQ(host->StatusTexts().at(1), "Hidden faces");
        host->MiddleUp(410, 300);
        Run();
        EXPECT_GT(BlueShare(), 0.3) << "in its own mode once the button is up";
    }
}

TEST_F(OrbitTest, ADrawingThatStopsKeepingUpTurnsTheRestOfTheDragAsAWireFrame) {
    Command(CmdPainter);
    host->messageBoxes.clear();
    displayState.DrawTimes[TimePainter] = 0;
    // Every reading of the clock is 50 ms later: the painter's picture takes longer than the
    // budget, the wire frame's few readings do not matter.
    auto now = std::make_shared<DWORD>(1000);
    host->clock = [now] { return *now += 50; };
    host->MiddleDown(400, 300);
    host->MouseMove(410, 300);
    Run();
    EXPECT_GT(BlueShare(), 0.3) << "the first picture is drawn in the mode";
    EXPECT_TRUE(orbitState.wireFramePreview);
    host->MouseMove(420, 300);
    Run();
    EXPECT_LT(BlueShare(), 0.1);
    host->MiddleUp(420, 300);
    Run();
    EXPECT_GT(BlueShare(), 0.3);
}

TEST_F(ScenarioTest, WithoutAPictureThereIsNothingToTurn) {
    host->MiddleDown(400, 300);
    host->MouseMove(450, 300);
    host->MiddleUp(450, 300);
    host->Wheel(400, 300, WHEEL_DELTA);
    Run();
    EXPECT_FALSE(orbitState.active);
    EXPECT_LT(viewpoint.rho, 0);
    EXPECT_FLOAT_EQ(viewpoint.theta, 20);
    EXPECT_FALSE(FatalErrorOccurred());
}

}  // namespace
