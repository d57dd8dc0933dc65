// Face editing from the Edit menu: Insert face, Delete, Delete face, Invisible, Select face.
#include "tests/support/scenario.h"

#include "model/axis_marks.h"
#include "model/face_editing.h"
#include "modelling/orientation_dialog.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

#include <strings.h>

namespace {

// Helpers for the face-editing tests: choosing a selection in order, reading one face's entries,
// and fetching the single message box a refusal shows.
class FaceEditingTest : public ScenarioTest {
protected:
    // Deselects first, then right-clicks each vertex in the given order, which InsertFace keeps as
    // the order of the new face. The assertion catches a click that missed.
    void Select(std::initializer_list<int> vertices) {
        Command(CmdDeselectAll);
        for (int v : vertices) RightClickVertex(v);
        ASSERT_EQ(PointList.selected, static_cast<int>(vertices.size()));
    }
    // faceTable[f] indexes faceVertexList, where a count is followed by that many entries; a
    // negative index marks a deleted face and yields an empty record. For a four-vertex face
    // stored at 0, the entries are list[1] to list[4].
    std::vector<std::int16_t> Record(int f) const {
        if (faceTable[f] < 0) return {};
        const std::int32_t s = faceTable[f];
        return std::vector<std::int16_t>(faceVertexList.begin() + s + 1,
                                         faceVertexList.begin() + s + 1 + faceVertexList[s]);
    }
    // Expects exactly one box. When there is none, a static empty record is returned, so callers
    // can still read its fields without touching an empty vector.
    const HeadlessHost::MessageBoxRecord& OnlyMessage() const {
        EXPECT_EQ(host->messageBoxes.size(), 1u);
        static const HeadlessHost::MessageBoxRecord none{};
        return host->messageBoxes.empty() ? none : host->messageBoxes.back();
    }
};

TEST_F(FaceEditingTest, InsertFaceOfTwoVerticesAddsASegmentWithoutTheDialog) {
    OpenText(CubeText);
    Select({1, 7});
    const auto picture = Pixels();
    Command(CmdInsertFace);
    // The cube's six faces plus the new two-vertex segment, stored as face 6 and not shown in the
    // orientation dialog.
    ASSERT_EQ(nFaces, 7);
    EXPECT_EQ(Record(6), (std::vector<std::int16_t>{1, 7}));
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(Checked(CmdGridBox));
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(displayState.LastAction, ActionFaceInserted);
    EXPECT_FALSE(Grayed(CmdUndo));
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1, 7}));
    EXPECT_GT(Differences(picture), 0) << "the new face is outlined at once";

    // Three or more vertices in the order of selection; the face goes at the end of the list.
    OpenText("1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\nFaces:\n1 2 3.\n");
    Select({4, 1, 3});
    Command(CmdInsertFace);
    ASSERT_EQ(nFaces, 2);
    EXPECT_EQ(Record(1), (std::vector<std::int16_t>{4, 1, 3}));
    // The first face holds three vertices and so takes four list entries, 0 to 3, which puts the
    // new face at index 4.
    EXPECT_EQ(faceTable[1], 4);
    EXPECT_EQ(orientationDialog.face, 1);
    // A polygon (not a segment) is shown in the orientation dialog.
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_TRUE(strcasecmp(host->dialogs[0].templateName.c_str(), "ShowOrientation") == 0)
        << host->dialogs[0].templateName;
}

TEST_F(FaceEditingTest, InsertFaceRefusals) {
    OpenText(CubeText);
    Select({1});
    Command(CmdInsertFace);
    EXPECT_EQ(OnlyMessage().text, "At least two points must be selected");
    EXPECT_EQ(OnlyMessage().caption, "Error");
    EXPECT_EQ(OnlyMessage().style, MB_OK);
    EXPECT_EQ(nFaces, 6);
    EXPECT_TRUE(Grayed(CmdUndo));

    // Four vertices off one plane: no face, but the snapshot has been taken.
    host->messageBoxes.clear();
    Select({1, 2, 3, 5});
    Command(CmdInsertFace);
    EXPECT_EQ(OnlyMessage().text, "Four points not in the same plane: 1 2 3 5");
    EXPECT_EQ(OnlyMessage().caption, "Error");
    EXPECT_EQ(nFaces, 6);
    EXPECT_EQ(NextFreeListIndex(), 30);
    EXPECT_FALSE(Grayed(CmdUndo));

    // A full face table takes no more faces; the program goes on.
    std::string full = CubeText;
    // Six cube faces plus 32761 segments make 32767 faces. The refusal comes before any snapshot,
    // so Undo stays gray.
    for (int f = 6; f < 32767; ++f) full += "1 2.\n";
    OpenText(full);
    ASSERT_EQ(nFaces, 32767);
    host->messageBoxes.clear();
    Select({1, 7});
    Command(CmdInsertFace);
    EXPECT_EQ(OnlyMessage().text, "Too many faces");
    EXPECT_EQ(OnlyMessage().caption, "Error");
    EXPECT_FALSE(FatalErrorOccurred());
    EXPECT_EQ(nFaces, 32767);
    EXPECT_TRUE(Grayed(CmdUndo));
}

TEST_F(FaceEditingTest, DeleteRemovesTheFacesOfTheVertexAndRenumbers) {
    // Vertex 5 is in face 3 of 10 and in the last face; groups 1, 2 and 3 hold 1, 5 and 7.
    std::string text;
    // Vertex v lies at (v % 4, v / 4, v % 3), so after renumbering, the vertex now at 5 (formerly
    // 6) must have an x of 6 % 4.
    for (int v = 1; v <= 12; ++v)
        text += std::to_string(v) + " " + std::to_string(v % 4) + " " + std::to_string(v / 4) +
                " " + std::to_string(v % 3) + "\n";
    text += "Faces:\n1 2.\n2 3.\n5 6.\n6 7.\n7 8.\n8 9.\n9 10.\n10 11.\n11 12.\n4 5.\n";
    text += "Groups:\n3\n 1\n!\n 5\n!\n 7\n!\n";
    OpenText(text);
    ASSERT_EQ(nGroups, 3);
    Command(CmdSquareMark);
    RightClickVertex(9);
    Select({5});
    // The square mark was set on vertex 9; after the delete, both the mark and the selection are
    // cleared.
    Command(CmdDelete);

    // Face 2 (5 6) is marked deleted in place, while the last face (4 5) is removed, so ten faces
    // become nine. Vertex numbers above 5 each drop by one, so the old 6 7 reads 5 6.
    EXPECT_EQ(nFaces, 9);
    EXPECT_LT(faceTable[2], 0);
    const std::vector<std::vector<std::int16_t>> expected = {
        {1, 2}, {2, 3}, {}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}};
    for (int f = 0; f < 9; ++f) EXPECT_EQ(Record(f), expected[f]) << f;
    // Thirteen slots before, one vertex removed.
    EXPECT_EQ(nVertexSlots, 12);
    EXPECT_TRUE(VertexInUse(4)) << "a vertex left without faces stays";
    EXPECT_EQ(vertexTable.x[5], 6 % 4);
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
    // Group 2 emptied: group 3 becomes 2.
    EXPECT_EQ(nGroups, 2);
    EXPECT_EQ(vertexTable.info[1].group, 1);
    EXPECT_EQ(vertexTable.info[6].group, 2);
    EXPECT_FALSE(Grayed(CmdUndo));
    EXPECT_EQ(host->Title(), DefaultTitle);
}

// DeleteFace picks a face from the selection, deletes it without a message and keeps the
// selection. Deleting the highest-numbered face shortens the table. One refusal text covers both
// an empty selection and one that matches no face.
TEST_F(FaceEditingTest, DeleteFaceDeletesTheFaceTheSelectionStartsWith) {
    OpenText(CubeText);
    Select({2});
    Command(CmdDeleteFace);
    EXPECT_EQ(nFaces, 6);
    EXPECT_LT(faceTable[3], 0) << "the first face whose first entry is 2";
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{1, 4, 3, 2}));
    EXPECT_EQ(Selection(), std::vector<std::int16_t>{2});
    EXPECT_TRUE(host->messageBoxes.empty());

    // Deleting the last face trims the table.
    Select({4, 1, 5});
    Command(CmdDeleteFace);
    EXPECT_EQ(nFaces, 5);

    Command(CmdDeselectAll);
    EnableUndo(false);
    Command(CmdDeleteFace);
    EXPECT_EQ(OnlyMessage().text, "Selected points do not identify a face");
    EXPECT_EQ(OnlyMessage().caption, "Error");
    EXPECT_EQ(nFaces, 5);
    EXPECT_FALSE(Grayed(CmdUndo)) << "the snapshot comes first";

    host->messageBoxes.clear();
    Select({3, 7});
    Command(CmdDeleteFace);
    EXPECT_EQ(OnlyMessage().text, "Selected points do not identify a face");
    EXPECT_EQ(nFaces, 5);
}

// Each selected pair that forms an edge of a face has the sign flipped on the entry that ends that
// edge in the face's order. So 2 to 1 wraps round to the first entry of face 0, and 1 to 2 lands
// on the second entry of face 2. Face 5 holds 1 but not 2 and is left alone; a second run restores
// the signs.
TEST_F(FaceEditingTest, InvisibleFlipsTheEdgesBetweenSelectedVerticesAndBackAgain) {
    OpenText(CubeText);
    Select({1, 2});
    Command(CmdInvisible);
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{-1, 4, 3, 2}));
    EXPECT_EQ(Record(2), (std::vector<std::int16_t>{1, -2, 6, 5}));
    EXPECT_EQ(Record(5), (std::vector<std::int16_t>{4, 1, 5, 8}));
    EXPECT_FALSE(Grayed(CmdUndo));
    Command(CmdInvisible);
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{1, 4, 3, 2}));
    EXPECT_EQ(Record(2), (std::vector<std::int16_t>{1, 2, 6, 5}));

    // A whole face selected: every edge of it flips, and the shared edges in the neighbours.
    Select({1, 2, 3, 4});
    Command(CmdInvisible);
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{-1, -4, -3, -2}));
    // Face 5 shares only the edge 4 to 1 with face 0, so just its entry 1 turns negative.
    EXPECT_EQ(Record(5), (std::vector<std::int16_t>{4, -1, 5, 8}));
}

TEST_F(FaceEditingTest, SelectFaceNeedsExactlyOneFaceWithEverySelectedVertex) {
    OpenText(CubeText);
    Command(CmdSelectFace);
    EXPECT_EQ(OnlyMessage().text, "No points selected");
    EXPECT_EQ(OnlyMessage().caption, "Error");

    struct Case {
        std::initializer_list<int> selection;
        const char* text;
        const char* caption;
    };
    // {2, 4, 5} lies on no single face. {1, 2} is an edge of both faces 0 and 2, so the face is
    // not unique. Either way the selection is kept.
    const Case refusals[] = {
        {{2, 4, 5}, "No face has all selected points among its vertices",
         "Too many points selected"},
        {{1, 2}, "Face not uniquely determined", "Too few points selected"},
    };
    for (const Case& c : refusals) {
        Select(c.selection);
        host->messageBoxes.clear();
        Command(CmdSelectFace);
        EXPECT_EQ(OnlyMessage().text, c.text);
        EXPECT_EQ(OnlyMessage().caption, c.caption);
        EXPECT_EQ(OnlyMessage().style, MB_OK);
        EXPECT_EQ(PointList.selected, static_cast<int>(c.selection.size()));
    }

    // Only face 0 holds both 3 and 1, so the selection becomes its vertices in the face's order.
    // Selecting changes no model data, so Undo stays gray.
    Select({3, 1});
    EnableUndo(true);
    host->messageBoxes.clear();
    Command(CmdSelectFace);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1, 4, 3, 2}));
    EXPECT_TRUE(Grayed(CmdUndo));
    // The markers on the window are those of the new selection.
    const auto shown = Pixels();
    InvalidateMainWindow();
    Run();
    EXPECT_EQ(Differences(shown), 0);
}

TEST_F(FaceEditingTest, SelectFaceOnAFaceWithAHoleLeavesTheBridgeVerticesOff) {
    // 1 and 5 appear a second time, negated, where the outline crosses between the outer square
    // and the hole; neither is selected.
    OpenText("1 0 0 0\n2 4 0 0\n3 4 4 0\n4 0 4 0\n5 1 1 0\n6 1 3 0\n7 3 3 0\n8 3 1 0\n"
         "Faces:\n1 2 3 4 -1 5 6 7 8 -5.\n");
    Select({2, 3});
    Command(CmdSelectFace);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{2, 3, 4, 6, 7, 8}));
}

TEST_F(FaceEditingTest, FindSelectedFaceLooksAtTheFirstEntriesOnly) {
    OpenText(CubeText);
    struct Case {
        std::vector<std::int16_t> selection;
        int face;
    };
    // An empty selection gives 0, and a selection that matches no face gives 6, the cube's face
    // count.
    const Case cases[] = {
        {{2}, 3}, {{2, 3}, 3}, {{3, 2}, 3}, {{1}, 0}, {{4, 1}, 0}, {{4, 1, 5}, 5}, {{3, 7}, 6}, {{}, 0},
    };
    for (const Case& c : cases) {
        ClearPointList(PointList);
        for (std::int16_t v : c.selection) AddToPointList(PointList, v);
        EXPECT_EQ(FindSelectedFace(), c.face) << c.selection.size();
    }
    // FaceContainsVertex compares absolute values, so 1 matches -1. It looks only at the number of
    // entries passed, so with 3 the trailing 8 is out of reach.
    const std::int16_t entries[] = {4, -1, 5, 8};
    EXPECT_TRUE(FaceContainsVertex(1, entries, 4));
    EXPECT_TRUE(FaceContainsVertex(8, entries, 4));
    EXPECT_FALSE(FaceContainsVertex(8, entries, 3));
    EXPECT_FALSE(FaceContainsVertex(2, entries, 4));
}

}  // namespace
