// A user at the program on the headless host opening Transform | Move/Copy/Sweep,
// Stretch/Mirror and Rotate/RevSurf, typing, spinning, choosing and pressing OK or Cancel.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/axis_marks.h"
#include "modelling/move_copy_sweep.h"
#include "modelling/rotation.h"
#include "modelling/stretch_mirror.h"
#include "shell/recovery.h"
#include "tests/support/scenario.h"
#include "tests/support/transforms.h"
#include "ui/window_chrome.h"

namespace {

using Ints = std::vector<int>;
using Driver = HeadlessHost::DialogDriver;

// The tests build a model with the program's own calls, register a handler for a dialog by its
// resource name and then run a menu command; the handler acts on the dialog as a user would and
// ends it with Ok or Cancel, and the test then reads the model, the selection and the message
// boxes the host recorded.
class TransformDialogTest : public ScenarioTest {
protected:
    // The unit square 1..4 in z = 0 facing -z, selected.
    void SelectedSquare() {
        AddVertex(0, 0, 0, 0, 0, 0);
        AddVertex(0, 1, 0, 0, 0, 0);
        AddVertex(1, 1, 0, 0, 0, 0);
        AddVertex(1, 0, 0, 0, 0, 0);
        AppendFaceForTest({1, 2, 3, 4});
        // Selected in the order 1 to 4.
        for (int v = 1; v <= 4; ++v) AddToPointList(PointList, static_cast<std::int16_t>(v));
    }
    // Marks take vertex numbers; 0 leaves a mark unset.
    void Marks(int square, int triangle) {
        axisMarks.SquareMark = static_cast<std::int16_t>(square);
        axisMarks.TriangleMark = static_cast<std::int16_t>(triangle);
        axisMarks.SquareMarkSet = square != 0;
        axisMarks.TriangleMarkSet = triangle != 0;
    }
    void Handle(const char* name, HeadlessHost::DialogHandler handler) {
        host->OnDialog(name, std::move(handler));
    }
    // -99 when no dialog has run, so it cannot be mistaken for 0 after Cancel or 1 after Ok.
    int LastResult() const { return host->dialogs.empty() ? -99 : host->dialogs.back().result; }
};

TEST_F(TransformDialogTest, MoveDialogTypingAndSpinningThenCopy) {
    SelectedSquare();
    gridBox.dx = 0;
    gridBox.dy = 0.5f;
    gridBox.dz = 0;
    std::vector<std::string> texts;
    Handle("MoveBox", [&](Driver& d) {
        EXPECT_EQ(d.Caption(), "Move previously selected points");
        EXPECT_EQ(d.Text(IdMoveDx), "0");
        EXPECT_TRUE(d.IsChecked(IdMoveMode));
        d.Type(IdMoveDx, "1.5");
        // One line up adds the y step: 0 + 0.5 shows " 0.50"; a second one makes dy 1.0.
        d.Scroll(IdSpinY, SB_LINEUP);          // y steps by the grid step 0.5
        texts.push_back(d.Text(IdMoveDy));
        d.Scroll(IdSpinY, SB_LINEUP);
        // One line down subtracts the x step; with the grid step at 0 the step is 1, so 1.5 - 1 =
        // 0.5, and gridBox.dx reads 1 afterwards.
        d.Scroll(IdSpinX, SB_LINEDOWN);        // x steps by 1: the grid step was 0
        texts.push_back(d.Text(IdMoveDx));
        d.Type(IdMoveDz, "abc");               // does not parse: z stays 0
        d.Scroll(IdSpinZ, SB_THUMBTRACK, 7);   // other scroll codes only reformat
        texts.push_back(d.Text(IdMoveDz));
        // The three modes form one radio group: choosing Copy unchecks Move.
        d.Click(IdCopyMode);
        EXPECT_FALSE(d.IsChecked(IdMoveMode));
        d.Ok();
    });
    Command(CmdMoveCopySweep);
    // dy after one step, dx after 1.5 - 1, and dz reformatted from 0.
    EXPECT_EQ(texts, (std::vector<std::string>{" 0.50", " 0.50", " 0.00"}));
    EXPECT_EQ(LastResult(), 1);
    EXPECT_EQ(gridBox.dx, 1);
    EXPECT_EQ(gridBox.dy, 0.5f);
    // The copy adds vertices 5 to 8; the slot count is one above the highest vertex number, 5 for
    // the square alone.
    ASSERT_EQ(nVertexSlots, 9);
    ASSERT_EQ(nFaces, 2);
    EXPECT_EQ(Entries(1), (Ints{5, 6, 7, 8}));
    for (int v = 5; v <= 8; ++v) {
        // The offsets end as x 0.5 and y 1.0; z stays 0 because "abc" did not parse.
        EXPECT_EQ(vertexTable.x[v], vertexTable.x[v - 4] + 0.5f);
        EXPECT_EQ(vertexTable.y[v], vertexTable.y[v - 4] + 1.0f);
        EXPECT_EQ(vertexTable.z[v], 0);
    }
    EXPECT_EQ(vertexTable.x[1], 0);   // the original stays
    // After a copy the selection is the new vertices, in the order of the old ones.
    EXPECT_EQ(::Selection(), (Ints{5, 6, 7, 8}));
}

TEST_F(TransformDialogTest, MoveDialogCancelChangesNothing) {
    SelectedSquare();
    Handle("MoveBox", [](Driver& d) {
        d.Type(IdMoveDx, "3");
        // Typing and switching to Sweep before Cancel still leave the model untouched and the
        // dialog's result 0.
        d.Click(IdSweepMode);
        d.Cancel();
    });
    Command(CmdMoveCopySweep);
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(nVertexSlots, 5);
    EXPECT_EQ(nFaces, 1);
    EXPECT_EQ(vertexTable.x[3], 1);
}

TEST_F(TransformDialogTest, MoveDialogSweepsAPrismAndRefusesWithoutAFace) {
    SelectedSquare();
    Handle("MoveBox", [](Driver& d) {
        d.Type(IdMoveDz, "2");
        d.Click(IdSweepMode);
        d.Ok();
    });
    Command(CmdMoveCopySweep);
    // Sweeping the square by 2 in z keeps the square and adds the top and four walls: 1 + 1 + 4 =
    // 6 faces, closed and facing outward.
    EXPECT_EQ(nFaces, 6);
    EXPECT_TRUE(ClosedAndOutward());
    // The sweep leaves nothing selected.
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_GE(gridBox.zmax, 2);   // the box grew to the new vertices

    // Vertices 1 and 6 are not the vertices of one face, so the second sweep is refused with a
    // message and no face is added.
    AddToPointList(PointList, 1);
    AddToPointList(PointList, 6);
    Command(CmdMoveCopySweep);
    ASSERT_FALSE(host->messageBoxes.empty());
    EXPECT_EQ(host->messageBoxes.back().text, "Selected points do not identify a face");
    EXPECT_EQ(nFaces, 6);
}

TEST_F(TransformDialogTest, MoveDialogPaintsTheAxesDiagram) {
    SelectedSquare();
    int inkOnZAxis = 0, rows = 0;
    Handle("MoveBox", [&](Driver& d) {
        // Lets the dialog paint before its pixels are read.
        d.RunUntilIdle();
        const Framebuffer& fb = d.Pixels();
        // The z axis runs up from the origin at (width / 5, height / 3).
        const int x = fb.width / 5, y0 = fb.height / 3;
        // Rows from 30 to 4 pixels above the origin, 27 in all; each must have black in column x
        // or one column to either side.
        for (int y = y0 - 30; y < y0 - 3; ++y, ++rows) {
            bool ink = false;
            // Only the low 24 bits are compared, so the top byte does not matter; Contains keeps
            // reads inside the framebuffer.
            for (int dx = -1; dx <= 1; ++dx)
                ink = ink || (fb.Contains(x + dx, y) && (fb.At(x + dx, y) & 0xFFFFFF) == 0);
            inkOnZAxis += ink ? 1 : 0;
        }
        d.Cancel();
    });
    Command(CmdMoveCopySweep);
    EXPECT_EQ(rows, 27);
    // Every row has ink: the axis is drawn without a gap over that stretch.
    EXPECT_EQ(inkOnZAxis, rows);
}

TEST_F(TransformDialogTest, EmptySelectionOpensNoDialog) {
    // With nothing selected each command shows one message and opens no dialog.
    for (int command : {CmdMoveCopySweep, CmdStretchMirror, CmdRotateRevSurf}) {
        host->messageBoxes.clear();
        Command(command);
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, "No points selected");
    }
    EXPECT_TRUE(host->dialogs.empty());
}

TEST_F(TransformDialogTest, StretchDialogSpinsTypesAndMirrors) {
    SelectedSquare();
    AddVertex(2, 0, 0, 0, 0, 0);   // 5: the fixed point
    // Vertex 5 at x = 2 is the square mark, the point the stretch is made about.
    Marks(5, 0);
    std::vector<std::string> texts;
    Handle("StretchBox", [&](Driver& d) {
        EXPECT_EQ(d.Caption(), "STRETCH & MIRROR");
        texts.push_back(d.Text(IdStretchX));
        // -5 is stored as 0 while the field still shows -5.
        d.Type(IdStretchX, "-5");                // stored as 0, the text stays
        texts.push_back(d.Text(IdStretchX));
        // 0 - 1 would be negative and is set back to 0, shown as "  0.0%".
        d.Scroll(IdSpinX, SB_LINEDOWN);           // 0 - 1 is corrected to 0
        texts.push_back(d.Text(IdStretchX));
        d.Scroll(IdSpinX, SB_LINEUP);
        // Two steps up from 0 give 2, shown as "  2.0%".
        d.Scroll(IdSpinX, SB_LINEUP);
        texts.push_back(d.Text(IdStretchX));
        // "200%" is read as 200, which gives the doubling checked below.
        d.Type(IdStretchX, "200%");
        // One step down from 100 shows " 99.0%".
        d.Scroll(IdSpinY, SB_LINEDOWN);
        texts.push_back(d.Text(IdStretchY));
        d.Type(IdStretchY, "x");                  // keeps 99
        // Mirror X turns the x factor into -200%.
        d.Click(IdMirrorX);
        EXPECT_TRUE(d.IsChecked(IdMirrorX));
        d.Ok();
    });
    Command(CmdStretchMirror);
    EXPECT_EQ(texts, (std::vector<std::string>{"100.0%", "-5", "  0.0%", "  2.0%", " 99.0%"}));
    EXPECT_EQ(LastResult(), 1);
    // x mirrored and doubled about x = 2; y scaled by 0.99 about y = 0.
    EXPECT_EQ(vertexTable.x[1], 6);
    // Vertex 1 at x 0 goes to 2 - 2 * (0 - 2) = 6; vertex 3 at x 1 goes to 2 - 2 * (1 - 2) = 4.
    EXPECT_EQ(vertexTable.x[3], 4);
    // Vertex 2 has y 1, scaled by 0.99 about y 0.
    EXPECT_FLOAT_EQ(vertexTable.y[2], 0.99f);
    EXPECT_EQ(Entries(0), (Ints{3, 2, 1, 4}));   // one mirrored axis turns the face
}

TEST_F(TransformDialogTest, StretchDialogLeaveOriginalStretchesACopy) {
    SelectedSquare();
    Marks(1, 0);
    Handle("StretchBox", [](Driver& d) {
        // 200 without a percent sign is read the same as "200%".
        for (int id : {IdStretchX, IdStretchY, IdStretchZ}) d.Type(id, "200");
        // Leave Original stretches a copy and keeps the square.
        d.Click(IdLeaveOriginal);
        d.Ok();
    });
    Command(CmdStretchMirror);
    ASSERT_EQ(nVertexSlots, 9);
    EXPECT_EQ(vertexTable.x[3], 1);   // the original stays
    // Vertex 3 at (1, 1) is copied to 7 and doubled about vertex 1 at the origin, giving (2, 2).
    EXPECT_EQ(vertexTable.x[7], 2);
    EXPECT_EQ(vertexTable.y[7], 2);
    EXPECT_EQ(Entries(1), (Ints{5, 6, 7, 8}));
}

TEST_F(TransformDialogTest, StretchDialogWithoutFixedPointStillEndsWithOk) {
    SelectedSquare();
    // Without a square mark the dialog still ends with Ok; the stretch is refused only after it
    // closes.
    Handle("StretchBox", [](Driver& d) { d.Ok(); });
    Command(CmdStretchMirror);
    EXPECT_EQ(LastResult(), 1);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "No fixed point selected");
    EXPECT_EQ(host->messageBoxes[0].caption, "Use Transform | SqMark");
}

// Rotation needs both marks; with only the square mark it is refused before any dialog opens.
TEST_F(TransformDialogTest, RotateNeedsBothMarks) {
    SelectedSquare();
    Marks(1, 0);
    Command(CmdRotateRevSurf);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text,
              "Use Sq mark and Tr mark to define an axis of rotation\n(vector from square mark "
              "to triangle mark).");
    EXPECT_EQ(host->messageBoxes[0].caption, "See Transform menu");
    EXPECT_TRUE(host->dialogs.empty());
}

TEST_F(TransformDialogTest, RotateDialogBuildsTheHexagonFromOneVertex) {
    AddVertex(1, 0, 0, 0, 0, 0);
    AddVertex(0, 0, 0, 0, 0, 0);
    AddVertex(0, 0, 1, 0, 0, 0);
    AddToPointList(PointList, 1);
    // The axis runs from vertex 2 at the origin to vertex 3 at (0, 0, 1): the z axis.
    Marks(2, 3);
    Handle("RotateBox", [](Driver& d) {
        EXPECT_EQ(d.Caption(), "Rotate about axis");
        EXPECT_EQ(d.Text(IdRotateSteps), "1");
        EXPECT_EQ(d.Text(IdRotateAngle), "90");
        // Sweep is refused for a single selected point, so the radio stays on Move.
        d.Click(IdRotateSweep);              // refused for one point
        EXPECT_TRUE(d.IsChecked(IdRotateMove));
        EXPECT_FALSE(d.IsChecked(IdRotateSweep));
        d.Click(IdRotateCopy);
        EXPECT_TRUE(d.IsChecked(IdRotateCopy));
        EXPECT_FALSE(d.IsChecked(IdRotateMove));
        d.Type(IdRotateSteps, "6");
        // Six steps over 360 degrees: the second copy, vertex 5, lands at 120 degrees, two steps
        // of 60.
        d.Type(IdRotateAngle, "360");
        d.Type(IdRotateSteps, "six");        // keeps 6
        d.Ok();
    });
    Command(CmdRotateRevSurf);
    EXPECT_EQ(LastResult(), 1);
    // Three vertices and five copies: highest vertex 8, slots 9.
    EXPECT_EQ(nVertexSlots, 9);
    // The selection holds the original and its five copies in the order shown.
    EXPECT_EQ(::Selection(), (Ints{8, 1, 4, 5, 6, 7}));
    EXPECT_NEAR(vertexTable.x[5], -0.5, 1e-6);   // the second copy, at 120 degrees
    EXPECT_NEAR(vertexTable.y[5], 0.866025, 1e-6);
}

TEST_F(TransformDialogTest, RotateDialogRefusesBadAnglesAndTooFewSteps) {
    struct Case {
        int mode;
        const char* angle;
        const char* steps;
        const char* message;   // nullptr: accepted
    };
    // The first five cases are refused and the dialog ends with 0: angles 0, above 360 and -400,
    // -90 for a sweep, and a sweep of one step; -90 is accepted for copies.
    const Case cases[] = {
        {IdRotateMove, "0", "1", "Invalid rotation angle"},
        {IdRotateMove, "360.001", "1", "Invalid rotation angle"},
        {IdRotateCopy, "-400", "2", "Invalid rotation angle"},
        {IdRotateSweep, "-90", "2", "Invalid rotation angle"},
        {IdRotateSweep, "180", "1", "Too few steps"},
        {IdRotateSweep, "180", "2", nullptr},
        {IdRotateCopy, "-90", "2", nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty model, so the five vertices give 6 slots.
        ClearModel(0);
        host->messageBoxes.clear();
        AddVertex(1, 0, 0, 0, 0, 0);
        AddVertex(2, 0, 0, 0, 0, 0);
        AddVertex(2, 0, 1, 0, 0, 0);
        AddVertex(0, 0, 0, 0, 0, 0);
        AddVertex(0, 0, 1, 0, 0, 0);
        AppendFaceForTest({1, 2, 3});
        for (int v = 1; v <= 3; ++v) AddToPointList(PointList, static_cast<std::int16_t>(v));
        // The axis runs from vertex 4 at the origin to vertex 5 at (0, 0, 1): the z axis.
        Marks(4, 5);
        // c is captured by reference; the handler is used during this case's command only.
        Handle("RotateBox", [&c](Driver& d) {
            d.Click(c.mode);
            d.Type(IdRotateAngle, c.angle);
            d.Type(IdRotateSteps, c.steps);
            d.Ok();
        });
        Command(CmdRotateRevSurf);
        if (c.message != nullptr) {
            EXPECT_EQ(LastResult(), 0) << c.angle;
            ASSERT_EQ(host->messageBoxes.size(), 1u) << c.angle;
            EXPECT_EQ(host->messageBoxes[0].text, c.message);
            EXPECT_EQ(host->messageBoxes[0].caption, "Error");
            // A refusal adds no vertex.
            EXPECT_EQ(nVertexSlots, 6);
        } else {
            EXPECT_EQ(LastResult(), 1) << c.angle;
            EXPECT_TRUE(host->messageBoxes.empty()) << c.angle;
            // An accepted case adds copies or a swept surface.
            EXPECT_GT(nVertexSlots, 6);
        }
    }
}

TEST_F(TransformDialogTest, EachTransformCanBeUndone) {
    struct Case {
        int command;
        const char* dialog;
        std::function<void(Driver&)> fill;
    };
    // Each case changes the model: the sweep and the revolution add faces, and stretching x by 0
    // about vertex 5 at x 0 moves vertex 3 from x 1 to 0.
    const Case cases[] = {
        {CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDz, "1");
             d.Click(IdSweepMode);
         }},
        {CmdStretchMirror, "StretchBox", [](Driver& d) { d.Type(IdStretchX, "0"); }},
        {CmdRotateRevSurf, "RotateBox",
         [](Driver& d) {
             d.Click(IdRotateSweep);
             d.Type(IdRotateSteps, "4");
             d.Type(IdRotateAngle, "360");
         }},
    };
    for (const Case& c : cases) {
        ClearModel(0);
        SelectedSquare();
        AddVertex(0, 5, 0, 0, 0, 0);
        AddVertex(1, 5, 0, 0, 0, 0);
        Marks(5, 6);
        Handle(c.dialog, [&c](Driver& d) {
            c.fill(d);
            d.Ok();
        });
        Command(c.command);
        ASSERT_EQ(LastResult(), 1) << c.dialog;
        // A change is either a new face or vertex 3 moved off x 1.
        EXPECT_TRUE(nFaces != 1 || vertexTable.x[3] != 1) << c.dialog << " changed nothing";
        // Undo must bring back exactly the square: one face, and four vertices plus the two axis
        // vertices in 7 slots.
        Command(CmdUndo);
        EXPECT_EQ(nFaces, 1) << c.dialog;
        EXPECT_EQ(nVertexSlots, 7) << c.dialog;
        EXPECT_EQ(Entries(0), (Ints{1, 2, 3, 4})) << c.dialog;
        EXPECT_EQ(vertexTable.x[3], 1) << c.dialog;
    }
}

// Constructions that would pass the vertex or face limits are refused with a message before
// anything changes, and the program goes on with the model.
TEST_F(TransformDialogTest, ConstructionsBeyondTheLimitsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        int command;
        const char* dialog;
        std::function<void(Driver&)> answer;
        int filler;   // unselected vertices added, to bring the model near the limit
        const char* refusal;
    };
    // 9000 steps of the four selected vertices pass the vertex limit without filler; the other
    // cases reach it with 32757 unselected vertices, 32763 vertices in all before the four copies.
    const Case cases[] = {
        {"revolution surface", CmdRotateRevSurf, "RotateBox",
         [](Driver& d) {
             d.Click(IdRotateSweep);
             d.Type(IdRotateSteps, "9000");
             d.Type(IdRotateAngle, "360");
             d.Ok();
         },
         0, "Too many vertices"},
        {"rotated copies", CmdRotateRevSurf, "RotateBox",
         [](Driver& d) {
             d.Click(IdRotateCopy);
             d.Type(IdRotateSteps, "9000");
             d.Ok();
         },
         0, "Too many vertices"},
        {"moved copy", CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDx, "3");
             d.Click(IdCopyMode);
             d.Ok();
         },
         32757, "Too many vertices"},
        {"swept face", CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDz, "2");
             d.Click(IdSweepMode);
             d.Ok();
         },
         32757, "Too many vertices"},
        {"stretched copy", CmdStretchMirror, "StretchBox",
         [](Driver& d) {
             d.Type(IdStretchX, "200");
             d.Click(IdLeaveOriginal);
             d.Ok();
         },
         32757, "Too many vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearModel(0);
        DeselectAll(nullptr);
        SelectedSquare();
        AddVertex(0, 5, 0, 0, 0, 0);
        AddVertex(1, 5, 0, 0, 0, 0);
        // The filler vertices are unselected and lie on y 9, away from the square.
        for (int k = 0; k < c.filler; ++k) AddVertex(k, 9, 0, 0, 0, 0);
        Marks(5, 6);   // an axis along x, in the plane of the square
        const int vertices = nVertexSlots;
        // The x coordinates before the command, compared after it to show that nothing moved.
        const std::vector<float> x(vertexTable.x.begin(), vertexTable.x.begin() + vertices);
        host->messageBoxes.clear();
        Handle(c.dialog, c.answer);
        Command(c.command);
        // The refusal is an ordinary message, not a fatal error.
        EXPECT_FALSE(FatalErrorOccurred());
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, c.refusal);
        EXPECT_EQ(host->messageBoxes[0].caption, "Error");
        EXPECT_EQ(nVertexSlots, vertices);
        EXPECT_EQ(nFaces, 1);
        EXPECT_EQ(Entries(0), (Ints{1, 2, 3, 4}));
        EXPECT_EQ(std::vector<float>(vertexTable.x.begin(), vertexTable.x.begin() + vertices), x);
    }
}

// A construction that makes exactly as many faces as the face table has room for is carried
// out; one face more and it is refused before anything changes. Only the faces a construction
// really makes count: a copy takes room only for the faces whose vertices are all selected, and
// a swept face gets no wall along a hole's bridge.
TEST_F(TransformDialogTest, ConstructionsUpToTheFaceLimitAreCarriedOut) {
    struct Case {
        const char* name;
        int command;
        const char* dialog;
        std::function<void(Driver&)> answer;
        bool holedFace;   // the selection is a square with a square hole instead of a triangle
    };
    const Case cases[] = {
        {"copy of a triangle", CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDx, "3");
             d.Click(IdCopyMode);
             d.Ok();
         },
         false},
        {"swept triangle", CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDz, "1");
             d.Click(IdSweepMode);
             d.Ok();
         },
         false},
        {"swept face with a hole", CmdMoveCopySweep, "MoveBox",
         [](Driver& d) {
             d.Type(IdMoveDz, "1");
             d.Click(IdSweepMode);
             d.Ok();
         },
         true},
        {"rotated copies", CmdRotateRevSurf, "RotateBox",
         [](Driver& d) {
             d.Click(IdRotateCopy);
             d.Type(IdRotateSteps, "4");
             d.Ok();
         },
         false},
        {"revolution surface", CmdRotateRevSurf, "RotateBox",
         [](Driver& d) {
             d.Click(IdRotateSweep);
             d.Type(IdRotateSteps, "4");
             d.Type(IdRotateAngle, "360");
             d.Ok();
         },
         false},
    };
    // The selected face (face 0) and the axis 8 -> 9 in its plane; `fill` faces of the unselected
    // segment 8 - 9 bring the face table near its limit.
    const auto build = [this](bool holedFace, int fill) {
        ClearModel(0);
        DeselectAll(nullptr);
        if (holedFace) {
            for (const auto& [x, y] : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1},
                                       {3, 3}, {1, 3}})
                AddVertex(x, y, 0, 0, 0, 0);
            AppendFaceForTest({1, 2, 3, -7, 6, 5, 8, 7, -3, 4});
        } else {
            // Both shapes add eight vertices, so the axis vertices are 9 and 10 either way; in the
            // triangle case only 1 to 3 are selected.
            for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6},
                                       {6, 6}, {0, 0}})
                AddVertex(x, y, 0, 0, 0, 0);
            AppendFaceForTest({1, 2, 3});
        }
        AddVertex(0, 9, 0, 0, 0, 0);
        AddVertex(1, 9, 0, 0, 0, 0);
        // Each segment 9 - 10 is one face that no construction touches, used only to fill the
        // table.
        for (int k = 0; k < fill; ++k) AppendFaceForTest({9, 10});
        for (int v = 1; v <= (holedFace ? 8 : 3); ++v)
            AddToPointList(PointList, static_cast<std::int16_t>(v));
        Marks(9, 10);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // How many faces the construction makes, on a small model.
        build(c.holedFace, 0);
        Handle(c.dialog, c.answer);
        Command(c.command);
        ASSERT_EQ(LastResult(), 1);
        // build with fill 0 leaves one face, so every face past it was made by the construction.
        const int made = nFaces - 1;
        ASSERT_GT(made, 0);
        if (c.holedFace) {
            EXPECT_EQ(made, 9) << "the top and eight walls";
        }

        host->messageBoxes.clear();
        // Before: 1 + (32767 - 1 - made) faces; after adding made faces the table holds exactly
        // 32767, which is accepted. For a copied triangle (made 1): 32765 segments, 32766 faces,
        // 32767 after.
        build(c.holedFace, 32767 - 1 - made);
        Handle(c.dialog, c.answer);
        Command(c.command);
        EXPECT_FALSE(FatalErrorOccurred());
        EXPECT_TRUE(host->messageBoxes.empty());
        EXPECT_EQ(nFaces, 32767);

        // One more segment: the construction would need 32768 faces, so it is refused and both
        // counts stay.
        build(c.holedFace, 32767 - made);
        const int vertices = nVertexSlots, faces = nFaces;
        Handle(c.dialog, c.answer);
        Command(c.command);
        EXPECT_FALSE(FatalErrorOccurred());
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, "Too many faces");
        EXPECT_EQ(nFaces, faces);
        EXPECT_EQ(nVertexSlots, vertices);
        host->messageBoxes.clear();
    }
}

// A copy on a full face table copies vertices that make no face: nothing to refuse.
TEST_F(TransformDialogTest, CopyOfVerticesWithoutAFaceWorksOnAFullFaceTable) {
    SelectedSquare();
    AddVertex(0, 5, 0, 0, 0, 0);
    AddVertex(1, 5, 0, 0, 0, 0);
    // Face 0 and 32766 segments: the face table is full.
    for (int k = 0; k < 32766; ++k) AppendFaceForTest({5, 6});
    ASSERT_EQ(nFaces, 32767);
    DeselectAll(nullptr);
    // Only vertex 1 is selected, so no face has all its vertices selected and the copy makes no
    // face.
    AddToPointList(PointList, 1);
    Handle("MoveBox", [](Driver& d) {
        d.Type(IdMoveDx, "1");
        d.Click(IdCopyMode);
        d.Ok();
    });
    Command(CmdMoveCopySweep);
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_TRUE(host->messageBoxes.empty());
    // The copy of vertex 1 is vertex 7, after the six vertices.
    ASSERT_EQ(nVertexSlots, 8);
    EXPECT_EQ(vertexTable.x[7], 1.0f);   // the copy of vertex 1, moved by dx
    EXPECT_EQ(vertexTable.x[1], 0.0f);
    EXPECT_EQ(nFaces, 32767);
}

// Transforms that leave the coordinates as they are still count as a change: the snapshot is
// taken (Undo is offered), and Stretch takes the marks off. A move by -90 degrees is a rotation
// like any other.
TEST_F(TransformDialogTest, IdentityMovesAndStretchesAndANegativeRotation) {
    const auto square = [this] {
        ClearModel(0);
        DeselectAll(nullptr);
        SelectedSquare();
        AddVertex(0, 5, 0, 0, 0, 0);
        AddVertex(1, 5, 0, 0, 0, 0);
        Marks(5, 6);
        // Undo starts grayed, so a command that leaves it enabled took a snapshot.
        EnableUndo(false);
    };
    // The first seven slots: slot 0 and the six vertices.
    const auto xs = [] {
        return std::vector<float>(vertexTable.x.begin(), vertexTable.x.begin() + 7);
    };

    square();
    const std::vector<float> before = xs();
    Handle("MoveBox", [](Driver& d) {
        d.Click(IdMoveMode);
        d.Ok();   // the offsets start at 0, 0, 0
    });
    Command(CmdMoveCopySweep);
    EXPECT_EQ(LastResult(), 1);
    // Offsets of zero leave the coordinates unchanged, yet the move still counts as a change.
    EXPECT_EQ(xs(), before);
    EXPECT_FALSE(Grayed(CmdUndo)) << "the snapshot was taken";

    square();
    Handle("StretchBox", [](Driver& d) { d.Ok(); });   // 100 % on every axis, no mirror
    Command(CmdStretchMirror);
    EXPECT_EQ(LastResult(), 1);
    EXPECT_EQ(xs(), before);
    // The marks are taken off even by a stretch of 100 %.
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    EXPECT_FALSE(axisMarks.TriangleMarkSet);
    EXPECT_FALSE(Grayed(CmdUndo));

    square();
    Handle("RotateBox", [](Driver& d) {
        d.Click(IdRotateMove);
        d.Type(IdRotateAngle, "-90");
        d.Type(IdRotateSteps, "1");
        d.Ok();
    });
    Command(CmdRotateRevSurf);
    EXPECT_EQ(LastResult(), 1);
    EXPECT_TRUE(host->messageBoxes.empty());
    // Moving by rotation adds no vertex.
    EXPECT_EQ(nVertexSlots, 7);
    // About the x axis through (0, 5, 0) by -90 degrees: (0, 0, 0) goes to (0, 5, 5) or
    // (0, 5, -5), off the plane z = 0.
    EXPECT_NEAR(vertexTable.y[1], 5, 1e-4);
    EXPECT_NEAR(std::fabs(vertexTable.z[1]), 5, 1e-4);
}

}  // namespace
