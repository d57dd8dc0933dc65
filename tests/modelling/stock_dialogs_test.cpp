// The create commands, File | New, View | Grid box and Create | Vertex as a user meets them:
// the dialogs opened, what is typed into them, OK and Cancel, and what the program shows after.
#include <algorithm>
#include <functional>

#include "modelling/grid_box_dialog.h"
#include "modelling/new_vertex.h"
#include "modelling/stock_objects.h"
#include "shell/modelling_commands.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "tests/support/scenario.h"
#include "tests/support/solids.h"
#include "ui/display_modes.h"
#include "view/face_picture.h"

namespace {

using Driver = HeadlessHost::DialogDriver;

// Fixture for driving the create commands through their dialogs. The dialog's remembered grid box,
// the typed vertex, the last parameter request and the painter warning are reset before the base
// SetUp, so values typed in one test do not carry into the next one's proposals or counts.
class StockDialogTest : public ScenarioTest {
protected:
    void SetUp() override {
        gridBoxDialog = GridBoxDialogValues{};
        NewVertex = NewVertexCoordinates{};
        ParameterRequest = 0;
        PainterWarned = 0;
        ScenarioTest::SetUp();
    }

    // Answers the next opening of `name` with `steps`.
    void OnDialog(const char* name, std::function<void(Driver&)> steps) {
        // The handler keeps its own copy of `steps`. Callers pass temporaries that capture their
        // locals by reference, so those locals must live until the Command that opens the dialog
        // has returned.
        host->OnDialog(name, [steps](Driver& d) { steps(d); });
    }

    // Types the values (id, text) into NEWBOX and presses OK; returns the texts proposed.
    std::map<int, std::string> GridBoxDialog(int command,
                                             std::vector<std::pair<int, std::string>> typed) {
        // The proposal is read before anything is typed, so the map holds what the program
        // offered. The loop takes every id from IdXMin to IdNZ in numeric order. If NEWBOX never
        // opens, the map stays empty and a later `at` throws.
        std::map<int, std::string> proposed;
        OnDialog("NEWBOX", [&](Driver& d) {
            for (int id = IdXMin; id <= IdNZ; ++id) proposed[id] = d.Text(id);
            for (const auto& [id, text] : typed) d.Type(id, text);
            d.Ok();
        });
        // The handler runs inside this call. `proposed` is therefore filled by the time the map is
        // returned.
        Command(command);
        return proposed;
    }
};

// ---- the parameter dialog ------------------------------------------------------------------

struct TypedParameter {
    // Becomes the instance's test name.
    const char* name;
    int command;
    const char* typed;  // nullptr: the proposal is kept
    int n;              // the n the object gets
    const char* shown;  // the edit's text when the dialog closes
};

// Rows whose text yields less than the kind's minimum, or no number at all, end at that minimum,
// and the edit then shows it. For example, "0", "2", "abc", "-4" and "" all give a prism of 3.
// "32768" does not fit a signed 16-bit number, and "65539" exceeds 16 bits; both also end at 3. "
// 7" keeps its leading space in the edit. A sphere asked for "1" gets 2.
const TypedParameter TypedParameters[] = {
    {"PrismDefault", CmdPrism, nullptr, 4, "4"},
    {"PrismFive", CmdPrism, "5", 5, "5"},
    {"PrismZero", CmdPrism, "0", 3, "3"},
    {"PrismTwo", CmdPrism, "2", 3, "3"},
    {"PrismNotANumber", CmdPrism, "abc", 3, "3"},
    {"PrismMinus", CmdPrism, "-4", 3, "3"},
    {"PrismEmpty", CmdPrism, "", 3, "3"},
    {"PrismNegativeAsSixteenBits", CmdPrism, "32768", 3, "3"},
    {"PrismBeyondSixteenBits", CmdPrism, "65539", 3, "3"},
    {"PyramidDefault", CmdPyramid, nullptr, 4, "4"},
    {"PyramidSeven", CmdPyramid, " 7", 7, " 7"},
    {"SphereDefault", CmdSphere, nullptr, 6, "6"},
    {"SphereOne", CmdSphere, "1", 2, "2"},
    {"SphereThree", CmdSphere, "3", 3, "3"},
};

class ParameterDialogTest : public StockDialogTest,
                            public ::testing::WithParamInterface<TypedParameter> {};

TEST_P(ParameterDialogTest, TypedNumberBecomesTheObjectsParameter) {
    const TypedParameter& t = GetParam();
    std::string caption, proposal, shown;
    // The caption and proposal are read first. The edit is read again after OK, so `shown` is the
    // text the dialog left there once it corrected the value.
    OnDialog("NBOX", [&](Driver& d) {
        caption = d.Caption();
        proposal = d.Text(IdParameterEdit);
        if (t.typed != nullptr) d.Type(IdParameterEdit, t.typed);
        d.Ok();
        shown = d.Text(IdParameterEdit);
    });
    Command(t.command);

    EXPECT_EQ(caption, "Parameter n for creating a stock object");
    // The defaults agree with ParameterDefault: 6 slices for a sphere, 4 for a prism or pyramid.
    EXPECT_EQ(proposal, t.command == CmdSphere ? "6" : "4");
    EXPECT_EQ(shown, t.shown);
    StockObjectSize size;
    // StockObjectSizeOf gives the expected counts for this kind and n. Vertices are numbered from
    // 1, so on the empty model the slot count is one more than the vertex count.
    ASSERT_TRUE(StockObjectSizeOf(t.command, t.n, size));
    EXPECT_EQ(nVertexSlots, size.vertices + 1);
    EXPECT_EQ(nFaces, size.faces);
    // Exactly one dialog was opened, and it ended with result 1 (OK).
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].result, 1);
    EXPECT_TRUE(host->messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Stock, ParameterDialogTest, ::testing::ValuesIn(TypedParameters),
                         [](const auto& info) { return std::string(info.param.name); });

// The ink of a dialog's own pixels: its bounding box and amount.
struct Ink {
    // Starts as an empty box, with left and top far right and below and with right and bottom at
    // -1. The first inked pixel therefore sets all four edges, and count 0 means no ink at all.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, count = 0;
};
// The background is taken from pixel (0, 0), and every pixel that differs counts as ink. The row
// index is widened to size_t before it is multiplied by the width.
Ink InkOf(const Framebuffer& fb) {
    Ink ink;
    const std::uint32_t background = fb.pixels[0];
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) {
            if (fb.pixels[static_cast<std::size_t>(y) * fb.width + x] == background) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

TEST_F(StockDialogTest, ParameterDialogDrawsThePromptOfItsKindCentredAboveTheEdit) {
    // The prompt is painted, not a control: it is the only ink in the dialog's own pixels.
    const DialogBaseUnits units = GetDialogBaseUnits();
    // Dialog units are converted to pixels: a horizontal unit is a quarter of the average
    // character width and a vertical unit an eighth of the character height. With a width of 8 and
    // a height of 16, the reference point is x = 200 and y = 50.
    const int centreX = 100 * units.averageCharWidth / 4, topY = 25 * units.charHeight / 8;
    std::map<int, Ink> inks;
    for (int command : {CmdPrism, CmdPyramid, CmdSphere}) {
        // `command` is captured by value because it changes with each loop pass. `inks` is
        // captured by reference so the results survive the handler.
        OnDialog("NBOX", [&, command](Driver& d) {
            const Framebuffer& fb = d.Pixels();
            const Ink ink = InkOf(fb);
            // Whole (not cut at the dialog's sides), top-aligned at the reference point,
            // centred on it, and above the edit.
            EXPECT_GT(ink.left, 0) << command;
            // Ink touching either outer column would mean the text is cut at the dialog's side.
            EXPECT_LT(ink.right, fb.width - 1) << command;
            EXPECT_GE(ink.top, topY) << command;
            // 40 vertical dialog units is taken as the top of the edit, and all ink must lie above
            // it.
            EXPECT_LT(ink.bottom, 40 * units.charHeight / 8) << command;
            // The ink box's horizontal centre lies within 4 pixels of the reference x.
            EXPECT_NEAR((ink.left + ink.right) / 2.0, centreX, 4) << command;
            inks[command] = ink;
            // Cancelling builds nothing, so each kind is measured on the same empty model.
            d.Cancel();
        });
        Command(command);
    }
    EXPECT_GT(inks[CmdPrism].count, 0);
    // Each kind has its own text.
    EXPECT_NE(inks[CmdPyramid].count, inks[CmdPrism].count);
    EXPECT_GT(inks[CmdSphere].count, 0);
}

// Cancel discards the typed 8. Fewer than 2 slots means no vertex exists. The grid box dialog is
// still flagged to take its proposal from the model.
TEST_F(StockDialogTest, CancelCreatesNothingButTheEmptyModelTakesItsBoxFromTheObject) {
    OnDialog("NBOX", [](Driver& d) {
        d.Type(IdParameterEdit, "8");
        d.Cancel();
    });
    Command(CmdPrism);
    EXPECT_LT(nVertexSlots, 2);
    EXPECT_EQ(nFaces, 0);
    EXPECT_TRUE(gridBoxDialog.FromModel);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].result, 0);
}

// The group number default and minimum are both 1, so the typed "0" is raised to 1. The accepted
// value is left in ParameterRequest, and the call returns the dialog result, 1 for OK.
TEST_F(StockDialogTest, GroupNumberRequestRelabelsTheDialog) {
    std::string caption, proposal;
    OnDialog("NBOX", [&](Driver& d) {
        caption = d.Caption();
        proposal = d.Text(IdParameterEdit);
        d.Type(IdParameterEdit, "0");
        d.Ok();
    });
    EXPECT_EQ(RunStockParameterDialog(ParameterGroupNumber), 1);
    EXPECT_EQ(caption, "Change group numbers");
    EXPECT_EQ(proposal, "1");
    EXPECT_EQ(ParameterRequest, 1);

    OnDialog("NBOX", [](Driver& d) {
        d.Type(IdParameterEdit, "12");
        d.Ok();
    });
    EXPECT_EQ(RunStockParameterDialog(ParameterGroupNumber), 1);
    EXPECT_EQ(ParameterRequest, 12);
}

// The cube needs no parameter, so no dialog opens. Its 8 vertices fill slots 1..8, and all of them
// are selected.
TEST_F(StockDialogTest, CubeOnAnEmptyModelShowsTheWireFrame) {
    Command(CmdCube);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(FaceEntries(0), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
    EXPECT_EQ(PointList.selected, 8);
    EXPECT_TRUE(gridBoxDialog.FromModel);
    EXPECT_GT(InkedPixels(), 0);
    EXPECT_FALSE(FatalErrorOccurred());
}

// 300 slices exceed the vertex numbers, as 129 already does in the object tests. The refusal
// leaves the cube's 9 slots and 8 selected vertices, and the program neither fails nor quits.
TEST_F(StockDialogTest, HugeSphereIsRefusedAndTheModelStays) {
    Command(CmdCube);
    OnDialog("NBOX", [](Driver& d) {
        d.Type(IdParameterEdit, "300");
        d.Ok();
    });
    Command(CmdSphere);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "Too many vertices");
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(PointList.selected, 8);
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_FALSE(host->quitReceived);
}

// Esc on NEWBOX ends it with 0, so the grid box mode is never entered. Enter accepts a pyramid of
// 5, which has 5 + 2 = 7 vertices and so 8 slots. The close box on CREATEVERTEX ends it with 0 and
// adds no vertex.
TEST_F(StockDialogTest, KeyboardAndTitleBarCloseTheDialogsAsButtonsDo) {
    // Enter presses the default button OK, Esc and the close box cancel.
    OnDialog("NEWBOX", [](Driver& d) {
        d.Type(IdXMin, "-2");
        d.Key(VK_ESCAPE);
    });
    Command(CmdNew);
    EXPECT_NE(displayState.DisplayMode, ModeGridBox);

    OnDialog("NBOX", [](Driver& d) {
        d.Type(IdParameterEdit, "5");
        d.Key(VK_RETURN);
    });
    Command(CmdPyramid);
    EXPECT_EQ(nVertexSlots, 8);

    OnDialog("CREATEVERTEX", [](Driver& d) { d.Close(); });
    Command(CmdVertex);
    EXPECT_EQ(nVertexSlots, 8);
    ASSERT_EQ(host->dialogs.size(), 3u);
    EXPECT_EQ(host->dialogs[0].result, 0);
    EXPECT_EQ(host->dialogs[1].result, 1);
    EXPECT_EQ(host->dialogs[2].result, 0);
}

// ---- File | New and View | Grid box --------------------------------------------------------

TEST_F(StockDialogTest, NewOnAFreshProgramProposesTenByTenAndGivesUnitSteps) {
    // The defaults span 0..10 on each axis with 10 divisions, giving a step of (10 - 0) / 10 = 1.
    const auto proposed = GridBoxDialog(CmdNew, {});
    EXPECT_EQ(host->dialogs.at(0).caption, "New grid box");
    for (int id : {IdXMin, IdYMin, IdZMin}) EXPECT_EQ(proposed.at(id), "0.0");
    for (int id : {IdXMax, IdYMax, IdZMax}) EXPECT_EQ(proposed.at(id), "10.0");
    for (int id : {IdNX, IdNY, IdNZ}) EXPECT_EQ(proposed.at(id), "10");
    EXPECT_EQ(host->dialogs.at(0).result, 1);
    EXPECT_FLOAT_EQ(gridBox.dx, 1.0f);
    EXPECT_FLOAT_EQ(gridBox.dy, 1.0f);
    EXPECT_FLOAT_EQ(gridBox.dz, 1.0f);
    EXPECT_FLOAT_EQ(gridBox.xmax, 10.0f);
    EXPECT_EQ(gridBox.nz, 10);
    // At most slot 0 exists, so the model is empty.
    EXPECT_LE(nVertexSlots, 1);
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_EQ(CheckedMode(), CmdGridBox);
    // Drawing the new box turns "new grid box" into "grid box drawn".
    EXPECT_EQ(displayState.LastAction, ActionDrawnGridBox);
    EXPECT_FLOAT_EQ(viewpoint.rho, DefaultViewDistance());
    EXPECT_FALSE(Grayed(CmdSelectAll));
    EXPECT_GT(InkedPixels(), 0);
}

// The expected x bounds and division count after OK. The other axes keep the defaults.
struct Correction {
    const char* name;
    std::vector<std::pair<int, std::string>> typed;
    float xmin, xmax;
    std::int16_t nx;
};

// Each bound is corrected so the box holds the origin. A minimum of 3 becomes 0. A maximum of -2
// becomes 0. Equal bounds of -4 and -4 give a maximum of 0, and 0 and 0 give 1. A count of 0 or -3
// becomes 1. Texts that do not parse, including "-inf" and "nan", keep the proposal. A number
// followed by text is read up to the text: "-2.5cm" gives -2.5, "4e1" gives 40 and "20 steps"
// gives 20. The "5" after the first literal lies beyond what is read, so the maximum is 7.
const Correction Corrections[] = {
    {"MinimumAboveZeroBecomesZero", {{IdXMin, "3"}}, 0, 10, 10},
    {"MaximumBelowZeroBecomesZero", {{IdXMin, "-5"}, {IdXMax, "-2"}}, -5, 0, 10},
    {"MaximumEqualToMinimumIsOneAbove", {{IdXMin, "-4"}, {IdXMax, "-4"}}, -4, 0, 10},
    {"MaximumEqualToZeroMinimum", {{IdXMin, "0"}, {IdXMax, "0"}}, 0, 1, 10},
    {"MaximumBelowMinimum", {{IdXMin, "-2.5"}, {IdXMax, "-7"}}, -2.5f, 0, 10},
    {"ZeroDivisionsBecomeOne", {{IdNX, "0"}}, 0, 10, 1},
    {"NegativeDivisionsBecomeOne", {{IdNX, "-3"}}, 0, 10, 1},
    {"TextsThatDoNotParseKeepTheValues", {{IdXMin, "abc"}, {IdXMax, ""}, {IdNX, "x"}}, 0, 10, 10},
    {"InfinityDoesNotParse", {{IdXMin, "-inf"}, {IdXMax, "nan"}}, 0, 10, 10},
    {"NumberFollowedByText",
     {{IdXMin, "-2.5cm"}, {IdXMax, "4e1"}, {IdNX, "20 steps"}},
     -2.5f,
     40,
     20},
    {"OnlyThirtyNineCharactersRead",
     {{IdXMax,
       "000000000000000000000000000000000000007"
       "5"}},
     0,
     7,
     10},
};

class CorrectionTest : public StockDialogTest, public ::testing::WithParamInterface<Correction> {};

// For example, "MaximumBelowZeroBecomesZero" gives xmin -5, xmax 0 and nx 10, so dx = 5 / 10 =
// 0.5.
TEST_P(CorrectionTest, OkLeavesABoxAroundTheOrigin) {
    const Correction& c = GetParam();
    GridBoxDialog(CmdNew, c.typed);
    ASSERT_EQ(host->dialogs.at(0).result, 1);
    EXPECT_FLOAT_EQ(gridBox.xmin, c.xmin);
    EXPECT_FLOAT_EQ(gridBox.xmax, c.xmax);
    EXPECT_EQ(gridBox.nx, c.nx);
    EXPECT_FLOAT_EQ(gridBox.dx, (c.xmax - c.xmin) / c.nx);
    // The other axes keep the proposal.
    EXPECT_FLOAT_EQ(gridBox.ymin, 0.0f);
    EXPECT_FLOAT_EQ(gridBox.zmax, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(GridBox, CorrectionTest, ::testing::ValuesIn(Corrections),
                         [](const auto& info) { return std::string(info.param.name); });

// The typed values stay in gridBoxDialog after OK, yet the next New proposes the defaults again.
TEST_F(StockDialogTest, TheDialogRemembersItsValuesButNewStartsFromTheDefaults) {
    GridBoxDialog(CmdNew, {{IdYMin, "-6"}, {IdNY, "4"}});
    EXPECT_EQ(gridBoxDialog.ymin, -6.0f);
    EXPECT_EQ(gridBoxDialog.ny, 4);
    const auto proposed = GridBoxDialog(CmdNew, {});
    EXPECT_EQ(proposed.at(IdYMin), "0.0");
    EXPECT_EQ(proposed.at(IdNY), "10");
}

// The model is loaded from a file, the viewpoint is turned and the painter warning is set, so New
// can be seen to reset each of them. The viewpoint returns to theta 20 and phi 70. File name and
// title are emptied, and every command that needs a model or file is greyed.
TEST_F(StockDialogTest, NewDropsTheModelAndItsFile) {
    const std::string path = WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces);
    Open(path);
    ASSERT_EQ(nVertexSlots, 9);
    viewpoint.theta = 55;
    viewpoint.phi = 10;
    PainterWarned = 1;
    ASSERT_FALSE(Grayed(CmdSave));

    GridBoxDialog(CmdNew, {});
    EXPECT_LE(nVertexSlots, 1);
    EXPECT_EQ(nFaces, 0);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_STREQ(shellState.FileName, "");
    EXPECT_STREQ(shellState.FileTitle, "");
    EXPECT_FLOAT_EQ(viewpoint.theta, 20.0f);
    EXPECT_FLOAT_EQ(viewpoint.phi, 70.0f);
    EXPECT_EQ(PainterWarned, 0);
    for (int id : {CmdSave, CmdSaveAs, CmdImport, CmdExportHpgl, CmdExportDxf, CmdPrint, CmdUndo})
        EXPECT_TRUE(Grayed(id)) << id;
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_FALSE(gridBoxDialog.Preset);
}

// Cancel keeps the loaded model, its file name, the wire frame mode and the old grid box, even
// though -20 was typed.
TEST_F(StockDialogTest, CancelOfNewChangesNothing) {
    Open(WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces));
    const GridBox box = gridBox;
    OnDialog("NEWBOX", [](Driver& d) {
        d.Type(IdXMin, "-20");
        d.Cancel();
    });
    Command(CmdNew);
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_FLOAT_EQ(gridBox.xmin, box.xmin);
    EXPECT_STRNE(shellState.FileName, "");
    EXPECT_EQ(host->dialogs.at(0).result, 0);
}

// The first proposal is the model's extent. The model is flat at z = 0, so zmax is raised to 1.
// Taking the proposal clears FromModel. The typed ny of 8 over 0..4 gives dy = 4 / 8 = 0.5. The
// model and its file stay.
TEST_F(StockDialogTest, GridBoxAfterOpenProposesTheModelsExtentAndKeepsTheModel) {
    // x from -3 to 2, y from 0 to 4, flat in z = 0.
    const std::string text = "1 -3 0 0\n2 2 0 0\n3 2 4 0\n4 -3 4 0\nFaces:\n1 2 3 4.\n";
    Open(WriteFile("flat.dat", text));
    ASSERT_TRUE(gridBoxDialog.FromModel);
    const auto proposed = GridBoxDialog(CmdGridBox, {{IdNY, "8"}});
    EXPECT_EQ(proposed.at(IdXMin), "-3.0");
    EXPECT_EQ(proposed.at(IdXMax), "2.0");
    EXPECT_EQ(proposed.at(IdYMax), "4.0");
    EXPECT_EQ(proposed.at(IdZMax), "1.0");  // the box reaches at least 1
    EXPECT_EQ(proposed.at(IdNX), "10");
    EXPECT_FALSE(gridBoxDialog.FromModel);
    EXPECT_FALSE(gridBoxDialog.Preset);

    EXPECT_EQ(nVertexSlots, 5);
    EXPECT_EQ(nFaces, 1);
    EXPECT_STRNE(shellState.FileName, "");
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_EQ(gridBox.ny, 8);
    EXPECT_FLOAT_EQ(gridBox.dy, 0.5f);
    EXPECT_EQ(displayState.LastAction, ActionDrawnGridBox);

    // The next time: the last dialog's box widened by the model, the counts of the box.
    Command(CmdWireFrame);
    // The second proposal keeps the previous box's bounds and counts, including the typed ny of 8.
    const auto again = GridBoxDialog(CmdGridBox, {});
    EXPECT_EQ(again.at(IdXMin), "-3.0");
    EXPECT_EQ(again.at(IdNY), "8");
    EXPECT_EQ(again.at(IdNX), "10");
}

// Each proposed bound is the wider of the last dialog's value and the model's extent. The cube
// proposes -1..1, and 5, -2 and nz 3 are typed. The vertex (3, -4, 0.5) is then added. The next
// proposal has xmax 5 from the dialog (above 3), ymin -4 from the model (below -2), and bounds of
// -1 and 1 where neither is wider.
TEST_F(StockDialogTest, GridBoxWidensTheLastBoxByTheModel) {
    GridBoxDialog(CmdNew, {});
    Command(CmdCube);
    // The cube went into an empty model: the next grid box is proposed around it.
    ASSERT_TRUE(gridBoxDialog.FromModel);
    const auto first = GridBoxDialog(CmdGridBox, {{IdXMax, "5"}, {IdYMin, "-2"}, {IdNZ, "3"}});
    EXPECT_EQ(first.at(IdXMin), "-1.0");
    EXPECT_EQ(first.at(IdXMax), "1.0");
    EXPECT_EQ(first.at(IdNZ), "10");
    ASSERT_FALSE(gridBoxDialog.FromModel);

    OnDialog("CREATEVERTEX", [](Driver& d) {
        d.Type(IdVertexX, "3");
        d.Type(IdVertexY, "-4");
        d.Type(IdVertexZ, "0.5");
        d.Ok();
    });
    Command(CmdVertex);
    ASSERT_EQ(nVertexSlots, 10);
    const auto second = GridBoxDialog(CmdGridBox, {});
    EXPECT_EQ(second.at(IdXMin), "-1.0");
    EXPECT_EQ(second.at(IdXMax), "5.0");   // the last dialog's
    EXPECT_EQ(second.at(IdYMin), "-4.0");  // the model's
    EXPECT_EQ(second.at(IdYMax), "1.0");
    EXPECT_EQ(second.at(IdZMin), "-1.0");
    EXPECT_EQ(second.at(IdNZ), "3");
    EXPECT_EQ(second.at(IdNX), "10");
    EXPECT_EQ(nVertexSlots, 10);
}

// With no vertices, the command behaves as New. It proposes the defaults and ignores both
// FromModel and the stored -9..9 values.
TEST_F(StockDialogTest, GridBoxOnAnEmptyModelIsNew) {
    gridBoxDialog.FromModel = true;
    gridBoxDialog = GridBoxDialogValues{-9, 9, -9, 9, -9, 9, 3, 3, 3};
    const auto proposed = GridBoxDialog(CmdGridBox, {});
    EXPECT_EQ(proposed.at(IdXMin), "0.0");
    EXPECT_EQ(proposed.at(IdXMax), "10.0");
    EXPECT_EQ(displayState.LastAction, ActionDrawnGridBox);
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
}

// The order of the bounds does not matter. A negative count is taken by its magnitude: span 5 over
// -5 gives 1, and -32768 gives 1/32768 without overflowing. A count of 0 gives 0.001.
TEST(GridStepTable, OrdersTheBoundsAndCountsDivisions) {
    EXPECT_FLOAT_EQ(GridStep(0, 10, 10), 1.0f);
    EXPECT_FLOAT_EQ(GridStep(10, 0, 10), 1.0f);
    EXPECT_FLOAT_EQ(GridStep(-3, 2, -5), 1.0f);
    EXPECT_FLOAT_EQ(GridStep(-3, 2, 0), 0.001f);
    EXPECT_FLOAT_EQ(GridStep(0, 1, -32768), 1.0f / 32768);
}

// ---- Create | Vertex -----------------------------------------------------------------------

TEST_F(StockDialogTest, TypedVerticesSwitchFromGridBoxToWireFrame) {
    // F7 opens the same dialog as Create | Vertex. The first vertex, (1.5, -2, 3) with "3e0" read
    // as 3, becomes vertex 1 and the whole selection, and the grid box mode stays. A second vertex
    // at the proposed origin switches the display to the wire frame.
    GridBoxDialog(CmdNew, {});
    std::map<int, std::string> proposed;
    OnDialog("CREATEVERTEX", [&](Driver& d) {
        for (int id : {IdVertexX, IdVertexY, IdVertexZ}) proposed[id] = d.Text(id);
        d.Type(IdVertexX, "1.5");
        d.Type(IdVertexY, "-2");
        d.Type(IdVertexZ, "3e0");
        d.Ok();
    });
    host->Key(VK_F7);
    Run();
    EXPECT_EQ(host->dialogs.back().caption, "Define a new point");
    for (int id : {IdVertexX, IdVertexY, IdVertexZ}) EXPECT_EQ(proposed[id], "0.0");
    ASSERT_EQ(nVertexSlots, 2);
    EXPECT_FLOAT_EQ(vertexTable.x[1], 1.5f);
    EXPECT_FLOAT_EQ(vertexTable.y[1], -2.0f);
    EXPECT_FLOAT_EQ(vertexTable.z[1], 3.0f);
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{1}));
    EXPECT_EQ(displayState.DisplayMode, ModeGridBox);
    EXPECT_EQ(CheckedMode(), CmdGridBox);

    OnDialog("CREATEVERTEX", [](Driver& d) { d.Ok(); });
    Command(CmdVertex);
    ASSERT_EQ(nVertexSlots, 3);
    EXPECT_FLOAT_EQ(vertexTable.x[2], 0.0f);
    EXPECT_EQ(SelectedVertices(), (std::vector<int>{2}));
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
    EXPECT_EQ(displayState.LastAction, ActionDrawnWireFrame);
    EXPECT_FALSE(FatalErrorOccurred());
}

// An unreadable z ends the dialog with 0 even though OK was pressed. The cube's 9 slots and its 8
// selected vertices stay. After the Cancel with a typed 4, NewVertex.x is still 0: neither the
// refused OKs nor the Cancel stored a coordinate.
TEST_F(StockDialogTest, UnreadableCoordinateOrCancelMakesNoVertex) {
    Command(CmdCube);
    for (const char* z : {"abc", "", "inf"}) {
        OnDialog("CREATEVERTEX", [z](Driver& d) {
            d.Type(IdVertexX, "1");
            d.Type(IdVertexY, "2");
            d.Type(IdVertexZ, z);
            d.Ok();
        });
        Command(CmdVertex);
        EXPECT_EQ(host->dialogs.back().result, 0) << z;
        EXPECT_EQ(nVertexSlots, 9) << z;
        EXPECT_EQ(PointList.selected, 8) << z;
    }
    OnDialog("CREATEVERTEX", [](Driver& d) {
        d.Type(IdVertexX, "4");
        d.Cancel();
    });
    Command(CmdVertex);
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_FLOAT_EQ(NewVertex.x, 0.0f);
}

// ---- extremes ------------------------------------------------------------------------------

TEST_F(StockDialogTest, ExtremeBoxAndVerticesLeaveTheProgramWorking) {
    // 40000 divisions are held to 32767. Bounds near the float limit and vertices at ±1e30 must
    // still allow a cube and a wire frame drawing without a fatal error.
    GridBoxDialog(CmdNew, {{IdXMin, "-3e38"}, {IdXMax, "3e38"}, {IdNX, "32767"}, {IdNY, "40000"}});
    EXPECT_EQ(gridBox.ny, 32767);
    for (const char* x : {"1e30", "-1e30"}) {
        OnDialog("CREATEVERTEX", [x](Driver& d) {
            d.Type(IdVertexX, x);
            d.Ok();
        });
        Command(CmdVertex);
    }
    EXPECT_EQ(nVertexSlots, 3);
    Command(CmdCube);
    Command(CmdWireFrame);
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_FALSE(host->quitReceived);
}

}  // namespace
