// File | Open and File | Import as a user meets them: titles, check marks, the grid-box switch,
// names kept or restored, and the picture repainted.
#include "tests/support/scenario.h"

#include "model/test_limits.h"
#include "modelling/grid_box_dialog.h"
#include "shell/file_commands.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/face_picture.h"
#include "view/viewing.h"

namespace {

// Group section appended after CubeText: the count line says two groups follow, and each lists
// four vertex numbers closed by "!", so the reader should find nGroups == 2.
const std::string GroupsText = "Groups:\n2\n 1 2 3 4!\n 5 6 7 8!\n";

TEST_F(ScenarioTest, OpenOfAFileWithFacesShowsTheWireFrame) {
    const std::string path = WriteFile("cube.dat", CubeText);
    Open(path);

    ASSERT_TRUE(LastReadSucceeded());
    // Slot 0 is not a vertex (the loops elsewhere start at 1), so 9 slots means the cube's eight
    // vertices plus the unused slot.
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
    EXPECT_EQ(displayState.LastAction, ActionDrawnWireFrame);
    EXPECT_STREQ(shellState.FileName, path.c_str());
    EXPECT_STREQ(shellState.FileTitle, "cube.dat");
    // The plain title confirms that a model without groups shows no group hint.
    EXPECT_EQ(host->Title(), DefaultTitle);
    EXPECT_TRUE(gridBoxDialog.FromModel);
    // A positive viewing distance shows that Open computed the view for the model's extent before
    // drawing.
    EXPECT_GT(viewpoint.rho, 0);
    EXPECT_GT(InkedPixels(), 0);
    // The first drawing enables the model commands; Undo stays gray.
    for (int id : {CmdSave, CmdSaveAs, CmdImport, CmdExportHpgl, CmdExportDxf, CmdPrint})
        EXPECT_FALSE(Grayed(id)) << id;
    EXPECT_TRUE(Grayed(CmdUndo));

    // The Open helper drives exactly one file dialog, so its request is the one to inspect.
    ASSERT_EQ(host->fileDialogs.size(), 1u);
    const FileDialogRequest& request = host->fileDialogs[0].request;
    EXPECT_FALSE(request.save);
    // The data file first; the mesh files and all files follow it.
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[0].first, "3D data (*.dat)");
    EXPECT_EQ(request.filters[0].second, "*.dat");
    EXPECT_EQ(request.filters[2].first, "All files (*)");
    EXPECT_EQ(request.filters[2].second, "*");
    // Index 0 preselects the data-file filter, the first of the three.
    EXPECT_EQ(request.filterIndex, 0);
    // With no file opened before, there is no name to propose and no folder to start in.
    EXPECT_EQ(request.proposedName, "");
    EXPECT_EQ(request.initialDir, "") << "no file yet";
}

// The file dialogs open where the present file is; Import offers all files too.
TEST_F(ScenarioTest, FileDialogsOpenInTheFolderOfTheCurrentFile) {
    // The folder name holds a dot, so the dialog must take the whole folder path and not cut it at
    // that dot.
    std::filesystem::create_directories(dir / "work" / "v1.2");
    const std::string path = WriteFile("work/v1.2/cube.dat", CubeText);
    Open(path);
    for (int command : {CmdOpen, CmdImport, CmdSaveAs, CmdExportHpgl}) {
        // A cancel is queued before each command, so every dialog returns without reading or
        // writing anything.
        host->CancelFileDialog();
        Command(command);
        const FileDialogRequest& request = host->fileDialogs.back().request;
        EXPECT_EQ(request.initialDir, (dir / "work" / "v1.2").string()) << command;
        // Open and Import offer the data, mesh and all-files filters; Save as and HPGL export
        // offer one filter.
        EXPECT_EQ(request.filters.size(), command == CmdOpen || command == CmdImport ? 3u : 1u)
            << command;
    }
}

// A name typed without its extension, or in other capitals, finds the file written earlier,
// and Save writes that file again (no second file beside it).
TEST_F(ScenarioTest, OpenFindsAFileWhoseNameDiffersOnlyInCapitals) {
    // The file is written in capitals and then opened as lower-case "box" without an extension.
    const std::string old = WriteFile("BOX.DAT", Points(3));
    Open((dir / "box").string());
    ASSERT_TRUE(LastReadSucceeded());
    // currentDataFile holds the path of the file actually found, not the name that was typed.
    EXPECT_EQ(shellState.currentDataFile, old);
    vertexTable.x[1] = 0.5f;
    // Yes answers the overwrite question that Save asks.
    host->AnswerMessageBoxes({IDYES});
    Command(CmdSave);
    EXPECT_NE(ReadFile(old), Points(3));
    // Neither spelling of a second file may appear beside BOX.DAT after the save.
    EXPECT_FALSE(std::filesystem::exists(dir / "box.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "BOX.dat"));

    // Saved as "mymodel": written as mymodel.dat, which Open then proposes and reads.
    host->AnswerFileDialog((dir / "mymodel").string());
    Command(CmdSaveAs);
    ASSERT_TRUE(std::filesystem::exists(dir / "mymodel.dat"));
    host->AnswerFileDialog((dir / "mymodel.dat").string());
    Command(CmdOpen);
    // Open proposes the title of the file just saved.
    EXPECT_EQ(host->fileDialogs.back().request.proposedName, "mymodel.dat");
    EXPECT_TRUE(LastReadSucceeded()) << ::testing::PrintToString(MessageTexts());
    // rfind with position 0 tests for the prefix, so any message except "Cannot open..." passes.
    EXPECT_TRUE(host->messageBoxes.empty() ||
                host->messageBoxes.back().text.rfind("Cannot open", 0) != 0);
}

TEST_F(ScenarioTest, CancelledOpenKeepsOnlyTheProposedName) {
    const std::string path = WriteFile("cube.dat", CubeText);
    Open(path);
    // presentCount is recorded so the test can check that a cancelled dialog causes no repaint.
    const int drawn = host->presentCount;

    host->CancelFileDialog();
    Command(CmdOpen);
    ASSERT_EQ(host->fileDialogs.size(), 2u);
    EXPECT_EQ(host->fileDialogs[1].request.proposedName, "cube.dat");
    // After a cancel, FileName keeps only the proposed title "cube.dat", not the full path it held
    // before.
    EXPECT_STREQ(shellState.FileName, "cube.dat");
    EXPECT_STREQ(shellState.FileTitle, "cube.dat");
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(displayState.LastAction, ActionDrawnWireFrame);
    EXPECT_EQ(host->presentCount, drawn);
}

TEST_F(ScenarioTest, OpenOfBareVerticesSwitchesToTheGridBox) {
    // Three vertices with an empty Faces section give a model with no faces.
    Open(WriteFile("points.dat", "1 0 0 0\n2 4 0 0\n3 0 5 2\nFaces:\n"));
    ASSERT_TRUE(LastReadSucceeded());
    EXPECT_EQ(nFaces, 0);
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_EQ(CheckedMode(), CmdGridBox);
    // The box must reach at least the largest coordinates read: x 4, y 5, z 2.
    EXPECT_GE(gridBox.xmax, 4.0f);
    EXPECT_GE(gridBox.ymax, 5.0f);
    EXPECT_GE(gridBox.zmax, 2.0f);
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_GT(InkedPixels(), 0);

    // A file with faces afterwards goes back to the wire frame.
    Open(WriteFile("cube.dat", CubeText));
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
}

TEST_F(ScenarioTest, OpenOfAFileWithGroupsHintsAtF6AndImportDoesNot) {
    const std::string path = WriteFile("groups.dat", CubeText + GroupsText);
    Open(path);
    ASSERT_TRUE(LastReadSucceeded());
    EXPECT_EQ(nGroups, 2);
    EXPECT_TRUE(TitleShown("Use F6 to select a group"));

    // Cleared so that only the title changes made by the import are checked.
    host->titleChanges.clear();
    Open(path, CmdImport);
    ASSERT_TRUE(LastReadSucceeded());
    // The import appends the file's eight vertices after the eight already read: 9 + 8 = 17 slots.
    EXPECT_EQ(nVertexSlots, 17);
    EXPECT_FALSE(TitleShown("Use F6 to select a group"));
    EXPECT_EQ(host->Title(), DefaultTitle);
}

TEST_F(ScenarioTest, FailedOpenRestoresTheNamesAndStillRepaints) {
    Open(WriteFile("cube.dat", CubeText));
    // The last action and the present count are recorded so the failed open can be compared
    // against them.
    const std::int16_t action = displayState.LastAction;
    const int drawn = host->presentCount;

    const std::string missing = (dir / "missing.dat").string();
    Open(missing);
    EXPECT_FALSE(LastReadSucceeded());
    ASSERT_FALSE(host->messageBoxes.empty());
    EXPECT_EQ(host->messageBoxes.back().text, "Cannot open file " + missing);
    EXPECT_EQ(host->messageBoxes.back().caption, "Input error");
    // The proposal made before the dialog and the title before it come back.
    EXPECT_STREQ(shellState.FileName, "cube.dat");
    EXPECT_STREQ(shellState.FileTitle, "cube.dat");
    EXPECT_EQ(displayState.LastAction, action);
    EXPECT_EQ(nVertexSlots, 9);
    // A failed Open still repaints, and the old model remains drawn.
    EXPECT_GT(host->presentCount, drawn);
    EXPECT_GT(InkedPixels(), 0);
    EXPECT_FALSE(host->quitReceived);
}

// Open and Import start the view from the default angles whether the file can be read or not,
// and a new object earns the painter's warning again.
TEST_F(ScenarioTest, OpenAndImportStartTheViewAfreshWhateverTheFile) {
    const std::string cube = WriteFile("cube.dat", CubeText);
    const std::string missing = (dir / "missing.dat").string();
    // Each case pairs a command with a file that can or cannot be read, and gives the read result
    // expected.
    struct Case {
        int command;
        const std::string* path;
        bool read;
    };
    for (const Case& c : {Case{CmdOpen, &cube, true}, Case{CmdOpen, &missing, false},
                          Case{CmdImport, &cube, true}, Case{CmdImport, &missing, false}}) {
        // Angles and the warning flag are set away from their defaults, so a reset is visible in
        // every case.
        viewpoint.theta = 5;
        viewpoint.phi = 6;
        PainterWarned = 1;
        Open(*c.path, c.command);
        EXPECT_EQ(LastReadSucceeded(), c.read) << c.command << " " << *c.path;
        // The defaults are theta 20 and phi 70.
        EXPECT_EQ(viewpoint.theta, 20.0f) << c.command << " " << *c.path;
        EXPECT_EQ(viewpoint.phi, 70.0f) << c.command << " " << *c.path;
        EXPECT_EQ(PainterWarned, 0) << c.command << " " << *c.path;
    }
}

TEST_F(ScenarioTest, FailedOpenIntoAnEmptyModelKeepsTheProgramRunning) {
    // "Faces:" alone cannot be read; the model is empty afterwards and has no view to draw.
    Open(WriteFile("empty.dat", "Faces:\n"));
    EXPECT_FALSE(LastReadSucceeded());
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Cannot read input file");
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_FALSE(host->quitReceived);
    // The mode stays wire frame; the grid box is not chosen for a model that failed to read.
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);

    // A good file read afterwards draws normally.
    Open(WriteFile("cube.dat", CubeText));
    EXPECT_TRUE(LastReadSucceeded());
    EXPECT_GT(InkedPixels(), 0);
}

TEST_F(ScenarioTest, OpenResetsTheShownDrawingTimes) {
    // Each clock call advances 7 ticks, so any drawing that is timed gets a positive time.
    DWORD now = 1000;
    host->clock = [&now] { return now += 7; };
    displayState.DrawTimes[TimeHiddenLines] = 11;
    displayState.DrawTimes[TimeHiddenFaces] = 12;
    displayState.DrawTimes[TimePainter] = 13;
    displayState.DrawTimes[TimeGridBox] = 14;
    Open(WriteFile("cube.dat", CubeText));
    EXPECT_GT(displayState.DrawTimes[TimeWireFrame], 0);
    EXPECT_EQ(displayState.DrawTimes[TimeHiddenLines], 0);
    EXPECT_EQ(displayState.DrawTimes[TimeHiddenFaces], 0);
    EXPECT_EQ(displayState.DrawTimes[TimePainter], 0);
    // Open clears the hidden-line, hidden-face and painter times but leaves the grid-box time
    // alone.
    EXPECT_EQ(displayState.DrawTimes[TimeGridBox], 14);
}

TEST_F(ScenarioTest, RedrawAfterAModelChangeRecomputesTheExtentAndDistance) {
    Open(WriteFile("cube.dat", CubeText));
    const float before = viewpoint.rho;
    // Every vertex is scaled by 10; a cube extent of x up to 1 becomes 10.
    for (int v = 1; v < nVertexSlots; ++v) {
        vertexTable.x[v] *= 10;
        vertexTable.y[v] *= 10;
        vertexTable.z[v] *= 10;
    }
    // Stale screen coordinates and the model-changed action make the next paint recompute the
    // extent and the distance.
    viewState.ScreenCoordsStale = 1;
    displayState.LastAction = ActionModelChanged;
    InvalidateMainWindow();
    Run();
    EXPECT_EQ(displayState.LastAction, ActionDrawnWireFrame);
    EXPECT_FLOAT_EQ(gridBox.xmax, 10.0f);
    // The distance becomes the default for the new, larger extent.
    EXPECT_FLOAT_EQ(viewpoint.rho, DefaultViewDistance());
    EXPECT_GT(viewpoint.rho, before);
}

TEST_F(ScenarioTest, AFatalErrorShowsItsTextAndEndsTheProgram) {
    // Limiting table growth to 4 makes reading the cube fail with the fatal out-of-memory error
    // checked below.
    testLimits.tableGrowth = 4;
    Open(WriteFile("cube.dat", CubeText));
    ASSERT_FALSE(host->messageBoxes.empty());
    const auto& box = host->messageBoxes.back();
    EXPECT_EQ(box.text, "Out of memory");
    EXPECT_EQ(box.caption, "Error");
    // Only the icon bits of the style are compared.
    EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(FatalErrorOccurred());
    EXPECT_TRUE(host->quitReceived);
    // A fatal error quits with a nonzero exit code.
    EXPECT_NE(host->exitCode, 0);
}

}  // namespace
