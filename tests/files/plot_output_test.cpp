// The pen output of line pictures: HP-GL bytes, the printed page, the screen strokes, and the
// Export HPGL and Print commands.

#include "files/plot_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "tests/support/drawing.h"
#include "tests/support/gdi.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

using draw_test::AddFace;
using draw_test::AddScreenVertex;
using draw_test::DrawTest;

// Colours as 0xRRGGBB; the canvas starts White, so counting Black pixels counts what the pen drew.
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;

// Every case fits one rule: add 16002 to the logical value in 16-bit arithmetic, then divide by 5,
// truncating toward zero; for example 4 gives 16006 / 5 = 3201 and -16010 gives -8 / 5 = -1.
TEST(PlotterUnits, LogicalCoordinatesBecomePlotterUnits) {
    struct Case {
        int logical;
        int plotter;
    };
    const Case cases[] = {
        {0, 3200},       {-16002, 0},      {16000, 6400},  {-16010, -1},  // -8 / 5 truncates
        {-16006, 0},     {1, 3200},        {4, 3201},      {16765, 6553},
        {16766, -6553},  // 32768 wraps to -32768 in 16 bits
        {-32768, -3353}, // -16766 / 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToPlotterUnits(static_cast<std::int16_t>(c.logical)), c.plotter) << c.logical;
}

// A move (first argument false) only sets the pen's position; a draw runs from that position to
// the given point, so x 2..10 at y 3 are nine pixels with both ends, and x 11 stays white.
TEST(PlotToScreen, DrawnStrokesIncludeTheirEndPixelAndMovesDrawNothing) {
    Canvas canvas(20, 20);
    PlotTo(false, canvas.dc, 2, 3);
    EXPECT_EQ(canvas.Count(Black), 0);
    PlotTo(true, canvas.dc, 10, 3);
    for (int x = 2; x <= 10; ++x) EXPECT_EQ(canvas.fb.At(x, 3), Black) << x;
    EXPECT_EQ(canvas.fb.At(11, 3), White);
    EXPECT_EQ(canvas.Count(Black), 9);

    // A stroke of length 0 is a dot.
    PlotTo(false, canvas.dc, 5, 12);
    // Moving to a point and drawing to that same point marks one pixel, so the black count goes
    // from 9 to 10.
    PlotTo(true, canvas.dc, 5, 12);
    EXPECT_EQ(canvas.fb.At(5, 12), Black);
    EXPECT_EQ(canvas.Count(Black), 10);
}

class PlotOutputTest : public DrawTest {
protected:
    // Four vertices at chosen logical positions and three faces: a triangle, a segment whose
    // second entry is hidden, and a single vertex.
    void MakeSmallModel() {
        AddScreenVertex(0, 0);
        AddScreenVertex(16000, 16000);
        AddScreenVertex(-16002, -16002);
        AddScreenVertex(-16010, 5);
        AddFace({1, 2, 3});
        // A negative entry hides the edge that leads into it, so face {1, -4} draws only the
        // closing edge 4 -> 1, and face {4} draws a dot at vertex 4.
        AddFace({1, -4});
        AddFace({4});
    }
};

TEST_F(PlotOutputTest, WireFrameExportWritesTheExactHpglBytes) {
    MakeSmallModel();
    const std::string base = TempPath("small");
    plotRequests.hpglFileName = base + ".PLT";
    plotRequests.HpglPending = 1;
    Canvas canvas(64, 64);
    EXPECT_EQ(DrawLinePicture(main, canvas.dc, ModeWireFrame), 0);
    tempFiles.push_back(base + ".PLT");

    // By the ToPlotterUnits rule vertex 1 is (3200, 3200), 2 is (6400, 6400), 3 is (0, 0) and 4 is
    // (-1, 3201); each stroke is a pen-up move to its start and a pen-down move to its end, even
    // where it starts at the previous stroke's end.
    EXPECT_EQ(ReadFile(base + ".PLT"),
              "IN;SP1;\r\n"
              "PU;PA3200,3200;PD;PA6400,6400;"
              "PU;PA6400,6400;PD;PA0,0;"
              "PU;PA0,0;PD;PA3200,3200;"
              "PU;PA-1,3201;PD;PA3200,3200;"
              "PU;PA-1,3201;PD;PA-1,3201;");
    // After the drawing the request is cleared and the file closed, and a successful write shows
    // no message box.
    EXPECT_EQ(plotRequests.HpglPending, 0);
    EXPECT_FALSE(HpglOutputOpen());
    EXPECT_TRUE(host.messageBoxes.empty());

    // The next drawing writes nothing: the request was used up.
    std::filesystem::remove(base + ".PLT");
    // The file is removed first, so its absence proves the second drawing did not write it again.
    DrawLinePicture(main, canvas.dc, ModeWireFrame);
    EXPECT_FALSE(std::filesystem::exists(base + ".PLT"));
}

// The stroke record of the vector pictures: every pen-down move of the HP-GL file, from where
// the pen was, in the same plotter units; only for the drawing it was asked for.
TEST_F(PlotOutputTest, StrokeRecordHoldsTheStrokesOfTheHpglFile) {
    MakeSmallModel();
    plotRequests.StrokesPending = 1;
    Canvas canvas(64, 64);
    EXPECT_EQ(DrawLinePicture(main, canvas.dc, ModeWireFrame), 0);

    // StrokesPending works like HpglPending: one drawing fills strokeRecord, then the request is
    // cleared and the record closed.
    EXPECT_TRUE(strokeRecord.recorded);
    EXPECT_EQ(plotRequests.StrokesPending, 0);
    EXPECT_FALSE(StrokeRecordOpen());
    // The same five strokes as the HP-GL file above, in the same order and units, the dot being a
    // stroke whose ends coincide.
    const std::vector<PlotStroke> expected = {
        {{3200, 3200}, {6400, 6400}}, {{6400, 6400}, {0, 0}},       {{0, 0}, {3200, 3200}},
        {{-1, 3201}, {3200, 3200}},   {{-1, 3201}, {-1, 3201}},
    };
    ASSERT_EQ(strokeRecord.strokes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(strokeRecord.strokes[i].from, expected[i].from) << i;
        EXPECT_EQ(strokeRecord.strokes[i].to, expected[i].to) << i;
    }

    // The next drawing records nothing: the request was used up, the record stays for its
    // owner.
    DrawLinePicture(main, canvas.dc, ModeWireFrame);
    EXPECT_EQ(strokeRecord.strokes.size(), expected.size());
    // Resetting the record shows that with no request a drawing neither sets recorded nor adds
    // strokes.
    strokeRecord = StrokeRecord{};
    DrawLinePicture(main, canvas.dc, ModeWireFrame);
    EXPECT_FALSE(strokeRecord.recorded);
    EXPECT_TRUE(strokeRecord.strokes.empty());
}

TEST_F(PlotOutputTest, DecliningToOverwriteDrawsOnTheScreenOnly) {
    AddScreenVertex(1, 1);
    AddScreenVertex(8, 1);
    AddFace({1, 2});
    const std::string path = TempPath("keep.plt");
    { std::ofstream(path) << "old"; }
    plotRequests.hpglFileName = path;
    plotRequests.HpglPending = 1;
    host.AnswerMessageBoxes({IDNO});
    Canvas canvas(16, 16);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    // The question names the full path, with a space before the question mark.
    EXPECT_EQ(host.messageBoxes[0].text, "Overwrite existing file " + path + " ?");
    EXPECT_EQ(ReadFile(path), "old");
    // The pixel at the segment's end shows the screen was still drawn after the file was declined.
    EXPECT_EQ(canvas.fb.At(8, 1), Black);
    EXPECT_EQ(plotRequests.HpglPending, 0);
}

TEST_F(PlotOutputTest, AFileThatCannotBeOpenedIsReportedAndTheScreenStillDrawn) {
    AddScreenVertex(1, 1);
    AddScreenVertex(8, 1);
    AddFace({1, 2});
    // The directory does not exist, so opening fails; the failure is reported once with an empty
    // caption and an OK button, and the request is still cleared.
    plotRequests.hpglFileName = "/nonexistent-tesmo-dir/picture.plt";
    plotRequests.HpglPending = 1;
    Canvas canvas(16, 16);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Cannot open HP-GL file");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    EXPECT_EQ(canvas.fb.At(8, 1), Black);
    EXPECT_EQ(plotRequests.HpglPending, 0);
}

TEST_F(PlotOutputTest, PrintingMapsThePictureOntoTheCentreOfThePage) {
    AddScreenVertex(0, 0);
    AddScreenVertex(15000, 10000);
    AddScreenVertex(-15000, 0);
    AddFace({1, 2});
    AddFace({3, -1});  // only 1 -> 3 is visible
    viewState.WindowExtX = 30000;
    viewState.WindowExtY = 20000;
    plotRequests.documentName = "cube.dat";
    // Page 1400 x 2100: viewport 1200 x -1800, so x limits the scale to 0.04 device units per
    // logical unit; the pen is 30 + 20 = 50 logical units, 2 device units wide.
    host.AnswerPrinter(1400, 2100);
    plotRequests.PrintPending = 1;
    Canvas canvas(16, 16);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    ASSERT_EQ(host.printJobs.size(), 1u);
    const PrinterJob& job = *host.printJobs[0];
    EXPECT_EQ(job.docName, "cube.dat");
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(job.pages.size(), 1u);
    std::vector<PrintedOp> lines;
    for (const PrintedOp& op : job.pages[0].ops)
        if (op.kind == PrintedOp::Kind::Line) lines.push_back(op);
    // The segment both ways, then 1 -> 3.
    ASSERT_EQ(lines.size(), 3u);
    // Worked numbers: logical (0, 0) lands on the page centre (700, 1050); vertex 2 at (15000,
    // 10000) moves 15000 * 0.04 = 600 right and 10000 * 0.04 = 400 up to (1300, 650), up being
    // smaller y on the page; vertex 3 moves 600 left to (100, 1050).
    const POINT expected[3][2] = {
        {{700, 1050}, {1300, 650}}, {{1300, 650}, {700, 1050}}, {{700, 1050}, {100, 1050}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].points[0].x, expected[i][0].x) << i;
        EXPECT_EQ(lines[i].points[0].y, expected[i][0].y) << i;
        EXPECT_EQ(lines[i].points[1].x, expected[i][1].x) << i;
        EXPECT_EQ(lines[i].points[1].y, expected[i][1].y) << i;
        // Every line carries the 2-unit solid black pen worked out above.
        EXPECT_EQ(lines[i].penWidth, 2) << i;
        EXPECT_EQ(lines[i].penStyle, PS_SOLID) << i;
        EXPECT_EQ(lines[i].penColour, RGB(0, 0, 0)) << i;
    }
    // The printer gets no end-point dots; the screen does.
    for (const PrintedOp& op : job.pages[0].ops) EXPECT_NE(op.kind, PrintedOp::Kind::Pixel);
    EXPECT_EQ(plotRequests.PrintPending, 0);
    // Once the job is finished the print request is cleared and the printer output closed.
    EXPECT_FALSE(PrinterOutputOpen());
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(PlotOutputTest, ACancelledPrinterDialogIsReportedAndTheScreenStillDrawn) {
    AddScreenVertex(1, 1);
    AddScreenVertex(8, 1);
    AddFace({1, 2});
    host.CancelPrinter();
    plotRequests.PrintPending = 1;
    Canvas canvas(16, 16);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Print attempt failed");
    // Unlike the HP-GL open failure, this report has the caption "Error".
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    EXPECT_EQ(plotRequests.PrintPending, 0);
    EXPECT_EQ(canvas.fb.At(8, 1), Black);
}

TEST_F(PlotOutputTest, BothOutputsAtOnceGetTheSameStrokes) {
    AddScreenVertex(0, 0);
    AddScreenVertex(5000, -5000);
    AddFace({1, 2});
    viewState.WindowExtX = 30000;
    viewState.WindowExtY = 20000;
    const std::string path = TempPath("both.plt");
    plotRequests.hpglFileName = path;
    plotRequests.HpglPending = 1;
    plotRequests.PrintPending = 1;
    host.AnswerPrinter(1400, 2100);
    Canvas canvas(16, 16);
    DrawLinePicture(main, canvas.dc, ModeWireFrame);

    // Vertex 2 at (5000, -5000) becomes (21002 / 5, 11002 / 5) = (4200, 2200) in plotter units;
    // the segment is drawn both ways, so the file holds two strokes and the page two lines.
    EXPECT_EQ(ReadFile(path), "IN;SP1;\r\nPU;PA3200,3200;PD;PA4200,2200;PU;PA4200,2200;PD;PA3200,3200;");
    ASSERT_EQ(host.printJobs.size(), 1u);
    int lines = 0;
    for (const PrintedOp& op : host.printJobs[0]->pages.at(0).ops) lines += op.kind == PrintedOp::Kind::Line;
    EXPECT_EQ(lines, 2);
}

// ---- the commands ---------------------------------------------------------------------------

class PlotCommandTest : public DrawTest {
protected:
    // Nonzero when the menu item of that command carries a check mark.
    int MenuCheck(int command) {
        return GetMenuState(GetMenu(main), command, MF_BYCOMMAND) & MF_CHECKED;
    }
    // True when the window has a region waiting to be repainted; the tests clear it with
    // ValidateRect first, so a true result comes from the command.
    bool Invalidated() {
        RECT r{};
        return GetUpdateRect(main, &r, false);
    }
};

// Export from the grid box changes the mode to hidden lines, clears PrevRho to force a new view,
// moves the menu check and invalidates the window; the dialog offers only *.plt and proposes the
// title with .plt in place of .dat.
TEST_F(PlotCommandTest, ExportHpglFromGridBoxSwitchesToHiddenLines) {
    displayState.DisplayMode = ModeGridBox;
    CheckDisplayMode(CmdGridBox);
    ValidateRect(main, nullptr);
    viewState.PrevRho = 50;
    SetNameBuffer(shellState.FileTitle, "tpiece.dat");
    const std::string path = TempPath("tpiece.plt");
    host.AnswerFileDialog(path);
    ExportHpglCommand();

    ASSERT_EQ(host.fileDialogs.size(), 1u);
    const FileDialogRequest& request = host.fileDialogs[0].request;
    EXPECT_TRUE(request.save);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].first, "HP-GL image (*.plt)");
    EXPECT_EQ(request.filters[0].second, "*.plt");
    EXPECT_EQ(request.proposedName, "tpiece.plt");
    EXPECT_EQ(std::string(shellState.ExportFileName), path);

    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EXPECT_EQ(displayState.LastAction, ActionDrawnHiddenLines);
    EXPECT_EQ(viewState.PrevRho, 0);
    EXPECT_EQ(plotRequests.HpglPending, 1);
    EXPECT_NE(MenuCheck(CmdHiddenLines), 0);
    EXPECT_EQ(MenuCheck(CmdGridBox), 0);
    EXPECT_TRUE(Invalidated());

    // The redraw that follows writes the hidden-line picture into the file.
    Canvas canvas(16, 16);
    // The command only requests the output: the file gets its HP-GL header, and the request is
    // cleared, only when this redraw runs.
    DrawLinePicture(main, canvas.dc, displayState.DisplayMode);
    EXPECT_EQ(ReadFile(path).rfind("IN;SP1;\r\n", 0), 0u);
    EXPECT_EQ(plotRequests.HpglPending, 0);
}

TEST_F(PlotCommandTest, ExportHpglFromWireFrameStaysInWireFrame) {
    displayState.DisplayMode = ModeWireFrame;
    CheckDisplayMode(CmdWireFrame);
    viewState.PrevRho = 50;
    host.AnswerFileDialog(TempPath("w.plt"));
    ExportHpglCommand();
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    // In wire frame the mode, PrevRho and menu check stay as they were, and LastAction only
    // records the request.
    EXPECT_EQ(displayState.LastAction, ActionHpglRequested);
    EXPECT_EQ(viewState.PrevRho, 50);
    EXPECT_NE(MenuCheck(CmdWireFrame), 0);
    EXPECT_EQ(plotRequests.HpglPending, 1);
    // With an empty FileTitle the proposed name is empty.
    EXPECT_EQ(host.fileDialogs.at(0).request.proposedName, "");  // no title yet
}

TEST_F(PlotCommandTest, CancellingTheFileDialogChangesNothing) {
    displayState.DisplayMode = ModePainter;
    displayState.LastAction = ActionDrawnPainter;
    ValidateRect(main, nullptr);
    host.CancelFileDialog();
    ExportHpglCommand();
    EXPECT_EQ(displayState.DisplayMode, ModePainter);
    EXPECT_EQ(displayState.LastAction, ActionDrawnPainter);
    EXPECT_EQ(plotRequests.HpglPending, 0);
    // A cancelled dialog leaves mode, last action and request untouched and asks for no repaint.
    EXPECT_FALSE(Invalidated());
}

TEST_F(PlotCommandTest, PrintFromPainterSwitchesToHiddenLinesAndRequestsTheRedraw) {
    displayState.DisplayMode = ModePainter;
    CheckDisplayMode(CmdPainter);
    ValidateRect(main, nullptr);
    viewState.PrevRho = 50;
    // Print asks for no file; it changes the mode like an export from the grid box but keeps
    // PrevRho.
    PrintCommand();
    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EXPECT_EQ(displayState.LastAction, ActionDrawnHiddenLines);
    EXPECT_EQ(viewState.PrevRho, 50);  // only leaving the grid box forces a new view
    EXPECT_NE(MenuCheck(CmdHiddenLines), 0);
    EXPECT_EQ(MenuCheck(CmdPainter), 0);
    EXPECT_EQ(plotRequests.PrintPending, 1);
    EXPECT_TRUE(Invalidated());
    EXPECT_TRUE(host.printJobs.empty());  // the printer is chosen during the redraw
}

}  // namespace
