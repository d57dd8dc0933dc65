// The viewpoint dialog on the headless host, opened through View | Viewpoint as a user does.
#include "view/viewpoint_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scenario.h"
#include "view/viewing.h"

namespace {

using Driver = HeadlessHost::DialogDriver;

// The box, viewpoint, viewState and host come from ScenarioTest; each test sets the box and
// viewpoint before opening the dialog, since the dialog derives its bar ranges from them when it
// opens.
class ViewpointDialogTest : public ScenarioTest {
protected:
    // The initial 10 x 10 x 10 grid box with the default view.
    void DefaultBox() {
        gridBox = GridBox{};
        // Theta 20 and phi 70 are the angles the Default button restores; rho is this box's
        // default distance, 51.96 for the 10-unit box, which in both tests below equals four times
        // MinRho.
        viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
    }
    // Registers the handler before sending the command because the dialog opens and runs inside
    // Command; after the user's steps the handler presses Ok unless they ended the dialog, so a
    // test that only scrolls still commits.
    void RunDialog(std::function<void(Driver&)> user) {
        host->OnDialog(ViewpointDialogName, [user](Driver& d) {
            user(d);
            if (!d.Ended()) d.Ok();
        });
        Command(CmdViewpoint);
        // The host records each dialog it opened; the newest entry holds the caption and, once
        // closed, the result.
        ASSERT_FALSE(host->dialogs.empty());
        EXPECT_EQ(host->dialogs.back().caption, "Viewpoint parameters");
    }
    // A file with a model, drawn; then a red mark in the picture's corner that only a redraw
    // of the main window removes.
    void OpenCubeAndMark() {
        Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
        // Stops the mark tests early if the cube file did not load with the expected slot count.
        ASSERT_EQ(nVertexSlots, 9);
        // Paints the mark straight onto the window with GDI; MM_TEXT makes (1,1) a device pixel,
        // the same one host->Pixel reads.
        HDC dc = GetDC(window);
        SetMapMode(dc, MM_TEXT);
        SetPixel(dc, 1, 1, RGB(255, 0, 0));
        ReleaseDC(window, dc);
        // Drains pending messages so any repaint caused by the open happens now; the assert then
        // proves the mark survived, so a later loss of it can only come from a new redraw.
        Run();
        ASSERT_EQ(host->Pixel(1, 1), 0xFF0000u);
    }
    bool Redrawn() const { return host->Pixel(1, 1) != 0xFF0000u; }

    struct Bar {
        int id;
        int min, pos, max;
        const char* minText;
        const char* posText;
        const char* maxText;
    };
    // The min, position and max labels sit at ids 3, 6 and 9 past the bar, so the theta position
    // label checked as Text(17) is IdThetaBar + 6.
    static void ExpectBar(Driver& d, const Bar& b) {
        EXPECT_EQ(d.ScrollMin(b.id), b.min) << b.id;
        EXPECT_EQ(d.ScrollPos(b.id), b.pos) << b.id;
        EXPECT_EQ(d.ScrollMax(b.id), b.max) << b.id;
        EXPECT_EQ(d.Text(b.id + 3), b.minText) << b.id;
        EXPECT_EQ(d.Text(b.id + 6), b.posText) << b.id;
        EXPECT_EQ(d.Text(b.id + 9), b.maxText) << b.id;
    }
};

TEST_F(ViewpointDialogTest, RangesForTheTenUnitBoxAndOneThetaLineStep) {
    DefaultBox();
    // The rho bar shows whole units: minimum 12 (MinRho truncated), maximum 1299 (100 times
    // MinRho, truncated) and start 51 (rho 51.96 truncated).
    ASSERT_FLOAT_EQ(viewState.MinRho, 12.990381f);
    RunDialog([](Driver& d) {
        ExpectBar(d, {IdRhoBar, 12, 51, 1299, "12", "51", "1299"});
        // The theta bar runs 0..360 with position = theta + 180, so theta 20 sits at 200; phi maps
        // straight onto 0..180.
        ExpectBar(d, {IdThetaBar, 0, 200, 360, "-180", "20", "180"});
        ExpectBar(d, {IdPhiBar, 0, 70, 180, "0", "70", "180"});
        // Six blanks mean the rho bar is unscaled; the large box shows "(x 10)" here.
        EXPECT_EQ(d.Text(IdRhoScale), "      ");

        d.Scroll(IdThetaBar, SB_LINERIGHT);
        EXPECT_EQ(d.ScrollPos(IdThetaBar), 201);
        EXPECT_EQ(d.Text(17), "21");
        // Every step takes all three values from the bars: rho loses its fraction.
        EXPECT_EQ(viewpoint.theta, 21.0f);
        EXPECT_EQ(viewpoint.rho, 51.0f);
        EXPECT_EQ(viewpoint.phi, 70.0f);
        d.Scroll(IdThetaBar, SB_LINELEFT);
        d.Scroll(IdThetaBar, SB_LINELEFT);
        EXPECT_EQ(viewpoint.theta, 19.0f);
        EXPECT_EQ(d.Text(17), "19");
        // End-of-scroll only finishes the drag and leaves position 199 and theta 19.
        d.Scroll(IdThetaBar, SB_ENDSCROLL);
        EXPECT_EQ(d.ScrollPos(IdThetaBar), 199);
        d.Ok();
    });
    // The recorded result is 0 after Ok, and theta keeps the scrolled 19.
    EXPECT_EQ(host->dialogs.back().result, 0);
    EXPECT_EQ(viewpoint.theta, 19.0f);
}

TEST_F(ViewpointDialogTest, LargeBoxScalesTheRhoBarByTen) {
    gridBox = GridBox{};
    gridBox.xmin = 0;
    gridBox.xmax = 534;
    gridBox.ymin = gridBox.ymax = gridBox.zmin = gridBox.zmax = 0;
    viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
    // A 534 by 0 by 0 box gives MinRho 400.5 and default rho 1602, so the rho bar's numbers are
    // divided by ten.
    ASSERT_EQ(viewState.MinRho, 400.5f);
    ASSERT_EQ(viewpoint.rho, 1602.0f);
    RunDialog([](Driver& d) {
        // 400.5, 1602 and 40050 divided by ten and truncated give 40, 160 and 4005.
        ExpectBar(d, {IdRhoBar, 40, 160, 4005, "40", "160", "4005"});
        EXPECT_EQ(d.Text(IdRhoScale), "(x 10)");
        d.Scroll(IdThetaBar, SB_LINERIGHT);
        // A theta step rereads rho from the bar: 160 times 10 is 1600, so 2 units are lost.
        EXPECT_EQ(viewpoint.rho, 1600.0f);
        EXPECT_EQ(viewpoint.theta, 21.0f);
        d.Scroll(IdRhoBar, SB_LINERIGHT);
        // One line on the scaled bar is 10 units: position 161, rho 1610.
        EXPECT_EQ(viewpoint.rho, 1610.0f);
        EXPECT_EQ(d.Text(16), "161");
        // A page on the rho bar is a twentieth of its range.
        d.Scroll(IdRhoBar, SB_PAGERIGHT);
        // (4005 - 40) / 20 = 198, so the page lands at 359.
        EXPECT_EQ(d.ScrollPos(IdRhoBar), 161 + (4005 - 40) / 20);
    });
}

TEST_F(ViewpointDialogTest, PagesAndOtherScrollCodesStayWithinTheBars) {
    DefaultBox();
    // Theta 175 is position 355 and phi 175 is 5 short of the top, so a page passes the ends of
    // both bars.
    viewpoint.theta = 175;
    viewpoint.phi = 175;
    RunDialog([](Driver& d) {
        d.Scroll(IdThetaBar, SB_PAGERIGHT);
        // A page from 355 would pass 360 and is held at the end, theta 180.
        EXPECT_EQ(d.ScrollPos(IdThetaBar), 360);
        EXPECT_EQ(viewpoint.theta, 180.0f);
        EXPECT_EQ(d.Text(17), "180");
        d.Scroll(IdPhiBar, SB_PAGERIGHT);
        EXPECT_EQ(viewpoint.phi, 180.0f);
        d.Scroll(IdPhiBar, SB_PAGELEFT);
        // A phi page left from 180 gives 170, a step of 10.
        EXPECT_EQ(viewpoint.phi, 170.0f);

        // (1299 - 12) / 20 is 64 in integer arithmetic, so the page would reach -13 and is held at
        // the minimum 12.
        d.Scroll(IdRhoBar, SB_PAGELEFT);  // 51 - 64
        EXPECT_EQ(d.ScrollPos(IdRhoBar), 12);
        EXPECT_EQ(viewpoint.rho, 12.0f);
        // SB_BOTTOM and SB_TOP jump to a bar's max and min; theta's min 0 means -180.
        d.Scroll(IdRhoBar, SB_BOTTOM);
        EXPECT_EQ(viewpoint.rho, 1299.0f);
        d.Scroll(IdThetaBar, SB_TOP);
        EXPECT_EQ(viewpoint.theta, -180.0f);
        // Thumb codes carry the position: 300 - 180 = 120 for theta, while phi's 500 is held at
        // 180.
        d.Scroll(IdThetaBar, SB_THUMBTRACK, 300);
        EXPECT_EQ(viewpoint.theta, 120.0f);
        d.Scroll(IdPhiBar, SB_THUMBPOSITION, 500);
        EXPECT_EQ(viewpoint.phi, 180.0f);
        EXPECT_EQ(d.Text(18), "180");
    });
}

TEST_F(ViewpointDialogTest, ARhoPositionOfZeroBecomesATinyDistanceAndTheDiagramStillDraws) {
    gridBox = GridBox{};
    gridBox.xmax = gridBox.ymax = gridBox.zmax = 0.5f;
    viewpoint = Viewpoint{DefaultViewDistance(), 20, 70};
    RunDialog([](Driver& d) {
        // With a half-unit box MinRho is below one, so the rho bar starts at 0.
        EXPECT_EQ(d.ScrollMin(IdRhoBar), 0);
        d.Scroll(IdRhoBar, SB_TOP);
        // Position 0 becomes 1e-9 instead of a zero distance.
        EXPECT_EQ(viewpoint.rho, 1e-9f);
        d.RunUntilIdle();
        const Framebuffer& fb = d.Pixels();
        int black = 0;
        // Counts black pixels in the lower-right part of the dialog (below 5/9 of the height,
        // right half), where the live diagram is drawn.
        for (int y = fb.height * 5 / 9; y < fb.height; ++y)
            for (int x = fb.width / 2; x < fb.width; ++x) black += fb.At(x, y) == 0 ? 1 : 0;
        EXPECT_GT(black, 20);
    });
}

TEST_F(ViewpointDialogTest, CancelRestoresTheViewpointAndNothingIsRedrawn) {
    OpenCubeAndMark();
    // Scrolling changes viewpoint live, as the EXPECT_NE shows, so this copy is what Cancel must
    // bring back.
    const Viewpoint before = viewpoint;
    RunDialog([](Driver& d) {
        d.Scroll(IdThetaBar, SB_PAGERIGHT);
        d.Scroll(IdRhoBar, SB_LINERIGHT);
        EXPECT_NE(viewpoint.theta, 20.0f);
        d.Cancel();
    });
    EXPECT_EQ(viewpoint.rho, before.rho);
    EXPECT_EQ(viewpoint.theta, before.theta);
    EXPECT_EQ(viewpoint.phi, before.phi);
    // The mark at (1,1) survives, so Cancel did not redraw the main window.
    EXPECT_FALSE(Redrawn());
}

TEST_F(ViewpointDialogTest, OkRedrawsOnlyWhenTheViewpointChanged) {
    OpenCubeAndMark();
    // Ok without a change leaves the mark: no redraw.
    RunDialog([](Driver& d) { d.Ok(); });
    EXPECT_FALSE(Redrawn());

    // RunDialog's automatic Ok after one theta step commits a change, so the main window redraws.
    RunDialog([](Driver& d) { d.Scroll(IdThetaBar, SB_LINERIGHT); });
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(viewState.PrevTheta, 21.0f);  // the picture was computed for the new view
}

TEST_F(ViewpointDialogTest, DefaultClosesAtOnceWithTheDefaultView) {
    OpenCubeAndMark();
    // Values away from the defaults, so each check after Default shows a change.
    viewpoint = Viewpoint{50, 100, 30};
    gridBox.xmax = 4;  // the default distance follows the current box
    RunDialog([](Driver& d) {
        // Default ends the dialog itself, so RunDialog skips its own Ok because Ended is true.
        d.Click(IdDefault);
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(host->dialogs.back().result, 0);
    const float rho = viewpoint.rho;
    // Compared with DefaultViewDistance called after xmax changed, so the dialog used the current
    // box.
    EXPECT_EQ(rho, DefaultViewDistance());
    EXPECT_EQ(viewpoint.theta, 20.0f);
    EXPECT_EQ(viewpoint.phi, 70.0f);
    EXPECT_TRUE(Redrawn());
}

TEST_F(ViewpointDialogTest, FigureAndLiveDiagramLeaveTheMainViewAlone) {
    OpenCubeAndMark();
    const ViewState before = viewState;
    // Copies the lower-right part of the dialog's framebuffer, where the live diagram is, to
    // compare pictures before and after a scroll.
    const auto pictureOf = [](const Framebuffer& fb) {
        std::vector<std::uint32_t> part;
        for (int y = fb.height * 5 / 9; y < fb.height; ++y)
            for (int x = fb.width / 2; x < fb.width; ++x) part.push_back(fb.At(x, y));
        return part;
    };
    RunDialog([&](Driver& d) {
        d.RunUntilIdle();
        const Framebuffer& fb = d.Pixels();
        int blue = 0, yellow = 0, black = 0;
        // Blue, yellow and black pixels anywhere in the dialog show that the eye, the object point
        // and the lines were drawn.
        for (std::uint32_t p : fb.pixels) {
            blue += p == 0x0000FF ? 1 : 0;
            yellow += p == 0xFFFF00 ? 1 : 0;
            black += p == 0x000000 ? 1 : 0;
        }
        EXPECT_GT(blue, 4);    // the eye
        EXPECT_GT(yellow, 4);  // the object point
        EXPECT_GT(black, 100);
        const auto first = pictureOf(fb);

        d.Scroll(IdThetaBar, SB_PAGERIGHT);
        d.RunUntilIdle();
        EXPECT_NE(pictureOf(d.Pixels()), first);
        // Scrolling redraws the dialog's diagram but leaves the main view's transform, window,
        // scale and target as they were when the dialog opened.
        const ViewState& now = viewState;
        EXPECT_EQ(now.m11, before.m11);
        EXPECT_EQ(now.m43, before.m43);
        EXPECT_EQ(now.Ox, before.Ox);
        EXPECT_EQ(now.Xmin, before.Xmin);
        EXPECT_EQ(now.EyeZMax, before.EyeZMax);
        EXPECT_EQ(now.Scale, before.Scale);
        EXPECT_EQ(now.Xc, before.Xc);
        EXPECT_EQ(now.target, before.target);
        d.Cancel();
    });
    // Cancel after all that leaves the mark, so the main window was not redrawn.
    EXPECT_FALSE(Redrawn());
}

}  // namespace
