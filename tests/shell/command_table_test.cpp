// The command table: refusals, display modes, cursors, the export commands and Exit.
#include "tests/support/scenario.h"

#include "files/plot_output.h"
#include "modelling/grid_box_dialog.h"
#include "shell/file_commands.h"
#include "shell/mouse.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/drawing_objects.h"

namespace {


// How much state a refusal case starts from: nothing opened, the cube opened, or the cube opened
// with all eight vertices selected.
enum class Setup { NoModel, Model, ModelWithSelection };

// A command that must refuse to act: the test name suffix, the starting state, the command, the
// exact message text and caption, and whether the refusal still sets LastAction to
// ActionModelChanged.
struct Refusal {
    const char* name;
    Setup setup;
    int command;
    const char* text;
    const char* caption;
    bool changesLastActionToModelChanged;
};

const char* const NoPointsDefined = "Use Open or New of the File menu or use Create.";
const char* const NoPointsSelected = "No points selected";

// The three refusals without a model leave LastAction as it was. The four with a model set it to
// ActionModelChanged, even though nothing else changes.
const Refusal Refusals[] = {
    {"BoxSelectWithoutModel", Setup::NoModel, CmdBoxSelect, NoPointsDefined, "No points defined",
     false},
    {"UnifyWithoutModel", Setup::NoModel, CmdUnify, NoPointsDefined, "No points defined", false},
    {"ViewpointWithoutView", Setup::NoModel, CmdViewpoint,
     "Use Create or File|Open or define vertices in grid box", "No vertices", false},
    {"MoveWithoutSelection", Setup::Model, CmdMoveCopySweep, NoPointsSelected, "Error", true},
    {"StretchWithoutSelection", Setup::Model, CmdStretchMirror, NoPointsSelected, "Error", true},
    {"RotateWithoutSelection", Setup::Model, CmdRotateRevSurf, NoPointsSelected, "Error", true},
    {"RotateWithoutAxisMarks", Setup::ModelWithSelection, CmdRotateRevSurf,
     "Use Sq mark and Tr mark to define an axis of rotation\n(vector from square mark to "
     "triangle mark).",
     "See Transform menu", true},
};

class RefusalTest : public ScenarioTest, public ::testing::WithParamInterface<Refusal> {};

// Records the slot count, selection, display mode, LastAction and message count, then runs the
// command once. It expects exactly one MB_OK box with the listed text and caption, those values
// unchanged, the mouse not armed and no dialog opened.
TEST_P(RefusalTest, ShowsItsMessageAndChangesNothing) {
    const Refusal& r = GetParam();
    if (r.setup != Setup::NoModel) {
        Open(WriteFile("cube.dat", CubeText));
        ASSERT_TRUE(LastReadSucceeded());
    }
    if (r.setup == Setup::ModelWithSelection) {
        host->Key(VK_F8);   // Select all
        Run();
        // The accelerator path must have selected all eight cube vertices before the snapshot is
        // taken.
        ASSERT_EQ(PointList.selected, 8);
    }
    const std::int16_t slots = nVertexSlots;
    const std::int16_t selected = PointList.selected;
    const std::int16_t mode = displayState.DisplayMode;
    const std::int16_t action = displayState.LastAction;
    const std::size_t shown = host->messageBoxes.size();

    Command(r.command);

    ASSERT_EQ(host->messageBoxes.size(), shown + 1);
    const auto& box = host->messageBoxes.back();
    EXPECT_EQ(box.text, r.text);
    EXPECT_EQ(box.caption, r.caption);
    // MB_TYPEMASK keeps only the button bits, so any icon flag may be set as long as the box
    // offers OK alone.
    EXPECT_EQ(box.style & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(nVertexSlots, slots);
    EXPECT_EQ(PointList.selected, selected);
    EXPECT_EQ(displayState.DisplayMode, mode);
    EXPECT_EQ(mouseState.MouseMode, 0);
    EXPECT_EQ(displayState.LastAction, r.changesLastActionToModelChanged ? ActionModelChanged : action);
    EXPECT_TRUE(host->dialogs.empty());
}

// Each instance is named after Refusal::name, so a failure reads as, for example,
// CommandTable/RefusalTest.ShowsItsMessageAndChangesNothing/UnifyWithoutModel.
INSTANTIATE_TEST_SUITE_P(CommandTable, RefusalTest, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A display-mode command, with the mode it must set and the LastAction value recorded for it.
struct ModeCommand {
    int command;
    std::int16_t mode;
    std::int16_t action;
};

TEST_F(ScenarioTest, DisplayModeCommandsSwitchModeCheckMarkAndLastAction) {
    Open(WriteFile("cube.dat", CubeText));
    const ModeCommand modes[] = {
        {CmdHiddenLines, ModeHiddenLines, ActionDrawnHiddenLines},
        {CmdPainter, ModePainter, ActionDrawnPainter},
        {CmdHiddenFaces, ModeHiddenFaces, ActionDrawnHiddenFaces},
        {CmdWireFrame, ModeWireFrame, ActionDrawnWireFrame},
    };
    for (const ModeCommand& m : modes) {
        // Undo is enabled before each command, so the check below proves that switching the mode
        // grays it again every time.
        EnableUndo(true);
        Command(m.command);
        EXPECT_EQ(displayState.DisplayMode, m.mode) << m.command;
        EXPECT_EQ(displayState.LastAction, m.action) << m.command;
        // Only the chosen mode carries the check mark, so CheckedMode must return the command just
        // run.
        EXPECT_EQ(CheckedMode(), m.command);
        EXPECT_TRUE(Grayed(CmdUndo)) << m.command;
        EXPECT_FALSE(FatalErrorOccurred());
    }
}

// Zoom in arms the mouse in mode 1 with the cursor resource named IDCURSOR. Box select sets
// BoxSelect and switches to the stock cross cursor.
TEST_F(ScenarioTest, ZoomAndBoxSelectArmTheMouseWithTheirCursors) {
    Open(WriteFile("cube.dat", CubeText));
    Command(CmdZoomIn);
    EXPECT_EQ(mouseState.MouseMode, 1);
    EXPECT_FALSE(mouseState.BoxSelect);
    HCURSOR zoom = GetClassCursor(window);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(zoom->resource, nullptr);
    EXPECT_EQ(zoom->resource->name, "IDCURSOR");

    Command(CmdBoxSelect);
    EXPECT_TRUE(mouseState.BoxSelect);
    HCURSOR cross = GetClassCursor(window);
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(cross->isStock);
    EXPECT_EQ(cross->stock, StockCursor::Cross);

    // Zoom in is refused while a zoomed view is shown.
    viewState.NormalView = 0;
    // MouseMode is reset so that a 0 afterwards shows the refusal; NormalView is set back to 1 at
    // the end.
    mouseState.MouseMode = 0;
    Command(CmdZoomIn);
    EXPECT_EQ(mouseState.MouseMode, 0);
    viewState.NormalView = 1;
}

TEST_F(ScenarioTest, ExportDxfShowsItsNoticeBeforeTheFileDialog) {
    Open(WriteFile("cube.dat", CubeText));
    const std::size_t dialogs = host->fileDialogs.size();

    // The notice is answered with Cancel, so no file dialog may follow it. Its caption is empty,
    // and its style is an information icon with OK and Cancel.
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdExportDxf);
    ASSERT_FALSE(host->messageBoxes.empty());
    const auto& box = host->messageBoxes.back();
    EXPECT_EQ(box.text,
              "This command generates a 3D data file to be\nused for AutoCAD, not for DTP "
              "programs.\n");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.style, MB_ICONINFORMATION | MB_OKCANCEL);
    EXPECT_EQ(host->fileDialogs.size(), dialogs);

    // On the second run the notice is not cancelled, so the save dialog opens. It offers only the
    // DXF filter and proposes the model's name with the extension .dxf.
    host->CancelFileDialog();
    Command(CmdExportDxf);
    ASSERT_EQ(host->fileDialogs.size(), dialogs + 1);
    const FileDialogRequest& request = host->fileDialogs.back().request;
    EXPECT_TRUE(request.save);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].first, "(AutoCAD) (*.dxf)");
    EXPECT_EQ(request.filters[0].second, "*.dxf");
    EXPECT_EQ(request.proposedName, "cube.dxf");
}

// Exporting HPGL from the wire frame keeps that mode. The file is written during the redraw:
// HpglPending is back at 0, and the file holds at least one pen-down stroke.
TEST_F(ScenarioTest, ExportHpglFromWireFrameWritesTheFileAtTheNextRedraw) {
    Open(WriteFile("cube.dat", CubeText));
    const std::string plot = (dir / "cube.plt").string();
    host->AnswerFileDialog(plot);
    Command(CmdExportHpgl);
    const FileDialogRequest& request = host->fileDialogs.back().request;
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.filters.at(0).first, "HP-GL image (*.plt)");
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
    EXPECT_EQ(plotRequests.HpglPending, 0);
    const std::string bytes = ReadFile(plot);
    // rfind with a start position of 0 is a starts-with test.
    EXPECT_EQ(bytes.rfind("IN;SP1;", 0), 0u);
    EXPECT_NE(bytes.find("PD;PA"), std::string::npos);
}

TEST_F(ScenarioTest, ExportHpglFromTheGridBoxSwitchesToHiddenLines) {
    // Three vertices and an empty face list open in the grid box, so the export must change the
    // mode to hidden lines and move the check mark with it.
    Open(WriteFile("points.dat", "1 0 0 0\n2 4 0 0\n3 0 5 2\nFaces:\n"));
    ASSERT_EQ(displayState.DisplayMode, ModeGridBox);
    host->AnswerFileDialog((dir / "points.plt").string());
    Command(CmdExportHpgl);
    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EXPECT_EQ(CheckedMode(), CmdHiddenLines);
}

TEST_F(ScenarioTest, ExitCleansUpOnceAndEndsTheProgram) {
    Open(WriteFile("cube.dat", CubeText));
    // Exit posts a quit with code 0 and frees the model and the palette while the window still
    // exists.
    Command(CmdExit);
    EXPECT_TRUE(host->quitReceived);
    EXPECT_EQ(host->exitCode, 0);
    EXPECT_EQ(nVertexSlots, 0);
    EXPECT_EQ(drawingObjects.palette, nullptr);
    // The window is still there; destroying it sends WM_DESTROY, which must free nothing again.
    EndProgram();
    EXPECT_EQ(GetMainWindow(), nullptr);
}

TEST_F(ScenarioTest, GridBoxCommandStartsNewWithThePresentBox) {
    Open(WriteFile("cube.dat", CubeText));
    // A nonzero draw time is planted so the test can see that the grid-box command keeps it and
    // that New clears it.
    displayState.DrawTimes[TimeWireFrame] = 5;
    Command(CmdGridBox);
    // The grid-box dialog is not answered here (cancelled): the preset stays, times are kept.
    EXPECT_TRUE(gridBoxDialog.Preset);
    EXPECT_EQ(displayState.DrawTimes[TimeWireFrame], 5);
    EXPECT_TRUE(Grayed(CmdUndo));

    Command(CmdNew);
    EXPECT_FALSE(gridBoxDialog.Preset);
    EXPECT_EQ(displayState.DrawTimes[TimeWireFrame], 0);
}

}  // namespace

namespace {

// Printing from Painter's mode switches to hidden lines first. The printer, answered with a 2400
// by 3300 page, receives one job of one page named after the opened file, and PrintPending is back
// at 0.
TEST_F(ScenarioTest, PrintFromThePaintersModeSwitchesToHiddenLinesAndPrintsAPage) {
    Open(WriteFile("cube.dat", CubeText));
    Command(CmdPainter);
    host->AnswerPrinter(2400, 3300);
    Command(CmdPrint);
    EXPECT_EQ(displayState.DisplayMode, ModeHiddenLines);
    EXPECT_EQ(CheckedMode(), CmdHiddenLines);
    EXPECT_EQ(plotRequests.PrintPending, 0);
    ASSERT_EQ(host->printJobs.size(), 1u);
    EXPECT_EQ(host->printJobs[0]->pages.size(), 1u);
    EXPECT_EQ(host->printJobs[0]->docName, "cube.dat");
}

// Keeps the base fixture from starting the program, so the test can start it through TesmoMain
// with a file named on the command line.
class CommandLineStartTest : public ScenarioTest {
protected:
    void SetUp() override {
        startProgram = false;
        ScenarioTest::SetUp();
    }
};

TEST_F(CommandLineStartTest, AFileNamedAtStartIsOpenedAndShown) {
    const std::string path = WriteFile("cube.dat", CubeText);
    int inked = 0;
    std::int16_t slots = 0;
    bool startScreen = true;
    // Queued inputs run while the program waits for input. The first records the picture, slot
    // count and start-screen flag after the file is opened, then presses a key.
    host->QueueInput([&] {
        inked = InkedPixels();
        slots = nVertexSlots;
        startScreen = shellState.StartScreenShown;
        // The first key must not wipe the picture of the opened file.
        host->Key('A');
    });
    host->QueueInput([&] {
        // Taking the minimum means that a key which wiped the picture would leave inked at 0 and
        // fail the check below.
        inked = std::min(inked, InkedPixels());
        host->Command(CmdExit);
    });
    const int code = TesmoMain(nullptr, path, SW_SHOWNORMAL);
    EXPECT_EQ(code, 0);
    // Nine slots: the cube's eight vertices plus one, as after File | Open.
    EXPECT_EQ(slots, 9);
    EXPECT_FALSE(startScreen);
    EXPECT_GT(inked, 0);
    EXPECT_EQ(GetMainWindow(), nullptr);
}

}  // namespace
