// Edit | Unify coinciding points.
#include "tests/support/scenario.h"

#include <algorithm>
#include <set>

#include "model/unify.h"

namespace {

// Adds checks on the state after a unification; both read the shared host's message boxes and the
// model.
class UnifyTest : public ScenarioTest {
protected:
    // Every face entry and every selected vertex names a vertex in use.
    void ExpectNothingNamesAFreeNumber() const {
        // Face entries may be negative, so their absolute value is tested.
        for (int f = 0; f < nFaces; ++f)
            for (int e : Record(f)) EXPECT_TRUE(VertexInUse(e < 0 ? -e : e)) << "face " << f;
        for (std::int16_t v : Selection()) EXPECT_TRUE(VertexInUse(v)) << "selected " << v;
    }
    // Unification reports use an empty caption and the information icon alone.
    void ExpectInformation(std::size_t i, const std::string& text) const {
        ASSERT_LT(i, host->messageBoxes.size());
        EXPECT_EQ(host->messageBoxes[i].text, text);
        EXPECT_EQ(host->messageBoxes[i].caption, "");
        EXPECT_EQ(host->messageBoxes[i].style, static_cast<unsigned>(MB_ICONINFORMATION));
    }
};

// Two unit cubes, the second standing on x = 1 against the first's right face.
const char* const TwoCubes =
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n"
    "9 1 0 0\n10 2 0 0\n11 2 1 0\n12 1 1 0\n13 1 0 1\n14 2 0 1\n15 2 1 1\n16 1 1 1\n"
    "Faces:\n1 4 3 2.\n5 6 7 8.\n1 2 6 5.\n2 3 7 6.\n3 4 8 7.\n4 1 5 8.\n"
    "9 12 11 10.\n13 14 15 16.\n9 10 14 13.\n10 11 15 14.\n11 12 16 15.\n-12 9 13 16.\n";

TEST_F(UnifyTest, TwoCubesFaceToFaceShareTheirFourCorners) {
    Load(TwoCubes);
    // Vertices 1 and 10 are selected so the test shows that the old selection is dropped.
    SelectOnly({1, 10});
    Command(CmdUnify);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    ExpectInformation(0, "Number of unifications: 4");
    // Twelve vertices remain plus slot 0; in face 6, old 12 became 3 and old 11 and 10 became 10
    // and 9.
    EXPECT_EQ(nVertexSlots, 13);
    // 9, 12, 13, 16 merged into 2, 3, 6, 7; 10, 11, 14, 15 moved down to 9..12.
    EXPECT_EQ(Record(6), (std::vector<std::int16_t>{2, 3, 10, 9}));
    EXPECT_EQ(Record(9), (std::vector<std::int16_t>{9, 10, 12, 11}));
    EXPECT_EQ(Record(11), (std::vector<std::int16_t>{-3, 2, 6, 7})) << "signs are kept";
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{1, 4, 3, 2}));
    EXPECT_FLOAT_EQ(vertexTable.x[9], 2.0f);
    // The old selection went; the survivors are the new one.
    std::vector<std::int16_t> selected = Selection();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::int16_t>{2, 3, 6, 7}));
    ExpectNothingNamesAFreeNumber();
}

TEST_F(UnifyTest, ThreeVerticesAtOnePointMergeIntoTheFirstAndToggleItTwice) {
    // Vertex 4 lies 0.00004 from vertex 1, within the tolerance, so 1, 3 and 4 merge into 1 and
    // vertex 2 keeps its number; faces 2 3 and -4 2 become 2 1 and -1 2.
    Load("1 0 0 0\n2 5 5 5\n3 0 0 0\n4 0.00004 0 0\n"
         "Faces:\n1 2.\n2 3.\n-4 2.\n");
    Command(CmdUnify);
    ExpectInformation(0, "Number of unifications: 2");
    EXPECT_EQ(nVertexSlots, 3);
    EXPECT_EQ(Record(1), (std::vector<std::int16_t>{2, 1}));
    EXPECT_EQ(Record(2), (std::vector<std::int16_t>{-1, 2}));
    EXPECT_TRUE(Selection().empty()) << "the survivor was toggled on and off again";
}

TEST_F(UnifyTest, CoincidingVerticesOfDifferentGroupsAreKeptAndReported) {
    Load("1 0 0 0\n2 0 0 0\n3 1 1 1\n4 1 1 1\nFaces:\n1 3.\n2 4.\n");
    // Vertices 1 and 2 coincide but are in groups 1 and 2, so they stay apart; 3 and 4 share group
    // 1 and merge, turning face 2 4 into 2 3.
    SetGroups({1, 2, 1, 1}, 2);
    Command(CmdUnify);
    ASSERT_EQ(host->messageBoxes.size(), 2u);
    ExpectInformation(0, "Number of unifications: 1");
    ExpectInformation(1,
                      "There would be more unifications if you removed group information "
                      "(using Edit | Ungroup)");
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(Record(1), (std::vector<std::int16_t>{2, 3}));

    // Without the groups the remaining pair merges.
    host->AnswerMessageBoxes({IDOK});
    Command(CmdUngroup);
    host->messageBoxes.clear();
    Command(CmdUnify);
    ExpectInformation(0, "Number of unifications: 1");
    EXPECT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(Record(1), (std::vector<std::int16_t>{1, 2}));
}

TEST_F(UnifyTest, TwoCoincidingVerticesOfDifferentGroupsAloneAreNotMerged) {
    // Two vertices give three slots; kept apart by their groups, the slot count and group numbers
    // stay as loaded.
    Load("1 2 3 4\n2 2 3 4\nFaces:\n");
    SetGroups({1, 2}, 2);
    Command(CmdUnify);
    ASSERT_EQ(host->messageBoxes.size(), 2u);
    ExpectInformation(0, "Number of unifications: 0");
    ExpectInformation(1,
                      "There would be more unifications if you removed group information "
                      "(using Edit | Ungroup)");
    EXPECT_EQ(nVertexSlots, 3);
    EXPECT_EQ(Groups(), (std::vector<int>{1, 2}));
}

TEST_F(UnifyTest, ToleranceIsPerCoordinateAndStrict) {
    struct Case {
        const char* second;
        int unifications;
    };
    // Each coordinate is tested on its own: 0.00009 on all three axes still merges although the
    // straight distance is larger, while 0.00011 on one axis does not, so the limit lies between
    // those two per axis.
    for (const Case c : {Case{"0.00005 0 0", 1}, Case{"0.0002 0 0", 0}, Case{"0 -0.00009 0", 1},
                         Case{"0 0 0.00011", 0}, Case{"0.00009 0.00009 0.00009", 1}}) {
        SCOPED_TRACE(c.second);
        Load(std::string("1 0 0 0\n2 ") + c.second + "\nFaces:\n");
        host->messageBoxes.clear();
        Command(CmdUnify);
        ExpectInformation(0, "Number of unifications: " + std::to_string(c.unifications));
        EXPECT_EQ(nVertexSlots, 3 - c.unifications);
    }
}

TEST_F(UnifyTest, FreeNumbersAloneAreReportedAsARangeReduction) {
    // Numbers 3 and 4 are free, so nVertexSlots is 6; with nothing to merge, vertex 5 still moves
    // to 3 and the gap is reported.
    Load("1 0 0 0\n2 1 0 0\n5 2 0 0\nFaces:\n1 5.\n");
    ASSERT_EQ(nVertexSlots, 6);
    Command(CmdUnify);
    ASSERT_EQ(host->messageBoxes.size(), 2u);
    ExpectInformation(0, "Number of unifications: 0");
    ExpectInformation(1, "Vertex range reduced");
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_EQ(Record(0), (std::vector<std::int16_t>{1, 3}));

    // Nothing to merge and no gap: the count only.
    host->messageBoxes.clear();
    Command(CmdUnify);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Number of unifications: 0"}));
}

TEST_F(UnifyTest, AChainLongerThanTheToleranceNeverLeavesAFreeNumberBehind) {
    // Along x, 0.00008 apart: neighbours coincide, the ends of the chain do not.
    std::string text;
    const int n = 7;
    // Vertex v sits at 0.00008 times (3v mod 7), spreading positions 0 to 6 steps over scrambled
    // numbers: each pair of neighbours coincides, but the ends of the chain are 0.00048 apart.
    // Vertex 9 is far away and number 8 is free.
    for (int v = 1; v <= n; ++v) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %.5f 0 0\n", v, 0.00008 * ((v * 3) % n));
        text += line;
    }
    text += "9 4 4 4\nFaces:\n";
    for (int v = 1; v <= n; ++v) text += std::to_string(v) + " 9.\n";
    text += "1 2 3 4 5 6 7 9.\n";
    Load(text);
    SelectOnly({3});
    // Called directly with false, so no report is shown.
    UnifyCoincidingPoints(nullptr, false);
    ExpectNothingNamesAFreeNumber();
    std::set<int> used;
    for (int f = 0; f < nFaces; ++f)
        for (int e : Record(f)) used.insert(e < 0 ? -e : e);
    // Every number below nVertexSlots must still be named by some face, so no free number is left
    // inside the range.
    for (int v = 1; v < nVertexSlots; ++v) EXPECT_TRUE(used.count(v)) << v;
    EXPECT_LT(nVertexSlots, n + 2) << "some of the chain merged";
    EXPECT_TRUE(host->messageBoxes.empty()) << "no report was asked for";
}

TEST_F(UnifyTest, SortingOrdersByPositionWithinTheTolerance) {
    Load("1 3 0 0\n2 1 2 0\n3 1 1 5\n4 1 1 0\n5 0.00001 9 9\n6 1 1 0.00002\n7 -1 0 0\n"
         "Faces:\n");
    std::vector<std::int16_t> order{1, 2, 3, 4, 5, 6, 7};
    // Ordered by x, then y, then z, with coordinates within the tolerance counted as equal: 7 at x
    // -1, 5 near 0, then the x = 1 vertices by y and z, and last 1 at x 3.
    SortByPosition(order.data(), static_cast<int>(order.size()));
    // 4 and 6 coincide and keep number order; 3 comes after them by z.
    EXPECT_EQ(order, (std::vector<std::int16_t>{7, 5, 4, 6, 3, 2, 1}));
    // Returns 2 when the vertex coincides with the given point, 1 when it sorts after it, as 3
    // with z 5 above 0, and -1 when it sorts before, as 7 with x -1.
    EXPECT_EQ(CoincidenceCompare(6, 4, vertexTable.x[4], vertexTable.y[4], vertexTable.z[4]), 2);
    EXPECT_EQ(CoincidenceCompare(3, 4, 1.0, 1.0, 0.0), 1);
    EXPECT_EQ(CoincidenceCompare(7, 4, 1.0, 1.0, 0.0), -1);
}

}  // namespace
