// Groups from the Edit menu: New group, Ungroup, Select group, Add group, Change group numbers.
#include "tests/support/scenario.h"

#include "model/axis_marks.h"
#include "model/groups.h"
#include "modelling/stock_objects.h"
#include "ui/window_chrome.h"

namespace {


// Builds the expected title for group `group` of `groups` with SelectedGroupTitle itself, so the
// checks follow the program's own title format.
std::string Title(int group, int groups) { return SelectedGroupTitle(group, groups); }

TEST_F(ScenarioTest, NewGroupOfTheSelectionEmptiesAnOldGroupAndIsNumberedLast) {
    Load(Points(6));
    SetGroups({1, 2, 2, 3, 0, 0}, 3);
    // Vertices 2 and 3 are all of group 2 and vertex 5 is ungrouped, so the new group takes every
    // member of group 2 and leaves that group empty.
    SelectOnly({2, 3, 5});
    Command(CmdNewGroup);
    // Old group 2 lost all its vertices: group 3 became 2 and the new group is 3.
    EXPECT_EQ(Groups(), (std::vector<int>{1, 3, 3, 2, 3, 0}));
    EXPECT_EQ(nGroups, 3);
    EXPECT_EQ(CurrentGroup, 3);
    EXPECT_EQ(host->Title(),
              "Selected: group 3 (of 3) (F6 = Next group, F9 = Deselect all)");
    EXPECT_FALSE(chromeState.TitleIsDefault);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ScenarioTest, NewGroupWithNothingSelectedIsRefusedAndKeepsTheNumbering) {
    Load(Points(3));
    SetGroups({1, 0, 2}, 2);
    // Starts away from the highest group so the check below shows that even a refused New group
    // moves CurrentGroup to nGroups.
    CurrentGroup = 1;
    Command(CmdNewGroup);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "No points selected");
    EXPECT_EQ(host->messageBoxes[0].caption, "Error");
    EXPECT_EQ(nGroups, 2);
    EXPECT_EQ(Groups(), (std::vector<int>{1, 0, 2}));
    // The title still names the (unchanged) highest group, as after a New group.
    EXPECT_EQ(CurrentGroup, 2);
    EXPECT_EQ(host->Title(), Title(2, 2));
}

TEST_F(ScenarioTest, CompactGroupNumbersClosesEveryGapAndLeavesFreeNumbersAlone) {
    Load(Points(6));
    SetGroups({5, 0, 2, 5, 7, 2}, 7);
    // With groups 5, 2 and 7 in use the numbers close up in ascending order: 2 becomes 1, 5
    // becomes 2 and 7 becomes 3, giving nGroups 3, while the slot marked VertexNotInUse keeps that
    // marker.
    vertexTable.info[2].group = VertexNotInUse;   // a free number must stay free
    CompactGroupNumbers();
    EXPECT_EQ(Groups(), (std::vector<int>{2, VertexNotInUse, 1, 2, 3, 1}));
    EXPECT_EQ(nGroups, 3);
    // With nGroups at zero there is nothing to renumber, and the count must stay zero.
    nGroups = 0;
    CompactGroupNumbers();
    EXPECT_EQ(nGroups, 0);
}

TEST_F(ScenarioTest, SelectGroupCyclesThroughTheGroupsAndReplacesTheSelection) {
    Load(Points(5));
    SetGroups({1, 2, 3, 2, 0}, 3);
    CurrentGroup = 2;
    // Vertex 5 is selected beforehand so the check after F6 shows that the old selection is
    // replaced, not added to.
    SelectOnly({5});
    axisMarks.SquareMark = 5;
    axisMarks.SquareMarkSet = true;
    // F6 goes through the message loop via Run() and acts as Select group: from group 2 of 3 it
    // moves on to 3.
    host->Key(VK_F6);
    Run();
    EXPECT_EQ(CurrentGroup, 3);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{3}));
    EXPECT_FALSE(axisMarks.SquareMarkSet) << "Select group empties the marks too";
    EXPECT_EQ(host->Title(), Title(3, 3));
    Command(CmdSelectGroup);   // 3 of 3 -> 1
    EXPECT_EQ(CurrentGroup, 1);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1}));
    Command(CmdSelectGroup);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{2, 4}));
    EXPECT_EQ(host->Title(), Title(2, 3));
    EXPECT_FALSE(chromeState.TitleIsDefault);
}

TEST_F(ScenarioTest, AddGroupTogglesTheNextGroupInTheSelection) {
    Load(Points(5));
    SetGroups({1, 2, 2, 1, 0}, 2);
    CurrentGroup = 1;
    // Current group 1, and vertices 2 and 3, all of group 2, are already selected; Ctrl+F6 moves
    // on to group 2 and, since all its vertices are selected, takes them out, leaving only 5.
    SelectOnly({5, 2, 3});
    host->Key(VK_F6, MK_CONTROL);
    Run();
    // All of group 2 was selected: adding it again takes it out.
    EXPECT_EQ(CurrentGroup, 2);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{5}));
    EXPECT_EQ(host->Title(), Title(2, 2));
    // From group 2 of 2 the next group wraps to 1, whose vertices 1 and 4 are appended after 5 in
    // selection order.
    Command(CmdAddGroup);
    EXPECT_EQ(Selection(), (std::vector<std::int16_t>{5, 1, 4}));
    EXPECT_EQ(host->Title(), Title(1, 2));
}

TEST_F(ScenarioTest, SelectGroupWithoutGroupsIsRefused) {
    Load(Points(2));
    SelectOnly({1});
    // Both commands must refuse while nGroups is 0 and leave the selection and CurrentGroup
    // untouched; the message list is cleared so each pass counts only its own box.
    for (int command : {CmdSelectGroup, CmdAddGroup}) {
        host->messageBoxes.clear();
        Command(command);
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, "There are no groups");
        EXPECT_EQ(host->messageBoxes[0].caption, "Error");
        EXPECT_EQ(Selection(), (std::vector<std::int16_t>{1}));
        EXPECT_EQ(CurrentGroup, 0);
    }
}

TEST_F(ScenarioTest, UngroupAsksAndRemovesEveryGroupOnlyOnOk) {
    Load(Points(3));
    SetGroups({1, 2, 0}, 2);
    // A non-default title is set first so the check below shows that Ungroup restores the default
    // title even when cancelled.
    SetStatusTitle("something");
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdUngroup);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "There will no longer be groups.");
    EXPECT_EQ(host->messageBoxes[0].caption, "");
    EXPECT_EQ(host->messageBoxes[0].style, static_cast<unsigned>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(Groups(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(host->Title(), DefaultTitle);

    host->AnswerMessageBoxes({IDOK});
    Command(CmdUngroup);
    EXPECT_EQ(Groups(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(nGroups, 0);
    // Without groups nothing is asked.
    Command(CmdUngroup);
    EXPECT_EQ(host->messageBoxes.size(), 2u);
}

// One Change group numbers run: from is the current group, to is the number typed in the dialog,
// groups is nGroups, and before and after hold the groups of vertices 1 to 6.
struct ChangeCase {
    int from, to, groups;
    std::string text;               // "" when nothing happens
    std::vector<int> before, after;
};

TEST_F(ScenarioTest, ChangeGroupNumbersExplainsAndRenumbers) {
    // Moving group 4 to 2 shifts the groups in between up by one, so 2 becomes 3 and 3 becomes 4;
    // adjacent numbers simply swap; moving 1 to 4 shifts 2 to 4 down by one. The last four cases
    // change nothing and show no message.
    const std::vector<ChangeCase> cases = {
        {4, 2, 5, "Group 4 will become group 2;\ngroup numbers 2, ..., 3 will increase by 1.",
         {1, 2, 3, 4, 5, 0}, {1, 3, 4, 2, 5, 0}},
        {2, 3, 5, "Group numbers 3 and 2 will swap.", {1, 2, 3, 4, 5, 0}, {1, 3, 2, 4, 5, 0}},
        {2, 1, 3, "Group numbers 1 and 2 will swap.", {1, 2, 3, 2, 0, 0}, {2, 1, 3, 1, 0, 0}},
        {1, 4, 5, "Group 1 will become group 4;\ngroup numbers 2, ..., 4 will decrease by 1.",
         {1, 2, 3, 4, 5, 1}, {4, 1, 2, 3, 5, 4}},
        {2, 2, 3, "", {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}},   // the same number
        {2, 4, 3, "", {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}},   // beyond the groups
        {1, 1, 1, "", {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}},   // one group only
        // No current group: renumbering "group 0" would drag the ungrouped vertices in.
        {0, 2, 3, "", {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}},
    };
    Load(Points(6));
    // Read by the dialog handler through its reference capture; each case sets it before running
    // the command.
    int entered = 0;
    host->OnDialog("NBOX", [&](HeadlessHost::DialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Change group numbers");
        EXPECT_EQ(d.Text(IdParameterEdit), "1");
        d.Type(IdParameterEdit, std::to_string(entered));
        d.Ok();
    });
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        int v = 1;
        // Vertex numbers start at 1, so the six before values fill vertices 1 to 6.
        for (int g : c.before) vertexTable.info[v++].group = static_cast<std::int16_t>(g);
        nGroups = static_cast<std::int16_t>(c.groups);
        CurrentGroup = static_cast<std::int16_t>(c.from);
        entered = c.to;
        host->messageBoxes.clear();
        // Restored on every pass so the unchanged cases can expect DefaultTitle.
        RestoreTitle();
        Command(CmdChangeGroupNumbers);
        EXPECT_EQ(Groups(), c.after);
        if (c.text.empty()) {
            EXPECT_TRUE(host->messageBoxes.empty());
            EXPECT_EQ(CurrentGroup, c.from);
            EXPECT_EQ(host->Title(), DefaultTitle);
            continue;
        }
        ASSERT_EQ(host->messageBoxes.size(), 1u);
        EXPECT_EQ(host->messageBoxes[0].text, c.text);
        EXPECT_EQ(host->messageBoxes[0].caption, "Group numbers will change as follows:");
        EXPECT_EQ(host->messageBoxes[0].style,
                  static_cast<unsigned>(MB_ICONINFORMATION | MB_OKCANCEL));
        EXPECT_EQ(CurrentGroup, c.to);
        char title[120];
        std::snprintf(title, sizeof title,
                      "Selected: group %d (of %d)  (F6 = Next group, F9 = Deselect all)", c.to,
                      c.groups);
        EXPECT_EQ(host->Title(), title);
    }
}

TEST_F(ScenarioTest, ChangeGroupNumbersCancelledChangesNothing) {
    Load(Points(3));
    SetGroups({1, 2, 3}, 3);
    CurrentGroup = 3;
    host->OnDialog("NBOX", [](HeadlessHost::DialogDriver& d) {
        d.Type(IdParameterEdit, "1");
        d.Ok();
    });
    // Cancel on the confirmation box must leave the groups and CurrentGroup as they were.
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdChangeGroupNumbers);
    EXPECT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(Groups(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CurrentGroup, 3);

    // Cancelling the number dialog itself ends the command before any confirmation, so the message
    // count stays at one.
    host->OnDialog("NBOX", [](HeadlessHost::DialogDriver& d) { d.Cancel(); });
    Command(CmdChangeGroupNumbers);
    EXPECT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(Groups(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
