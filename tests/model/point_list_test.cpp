/*
 * Checks the selection list ListType: AddToPointList toggles a vertex in or out, marking freed
 * slots -1 and reusing them, and the list closes up, grows in steps of 2048 and reports counts
 * that disagree. PointNrFromList hands out live entries one at a time, while IsSelected,
 * ClearPointList and DeselectAll work on the global PointList. The fixture owns a fresh list and
 * resets the global model around each test, and its HeadlessHost records message boxes.
 */
#include "model/point_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/axis_marks.h"
#include "model/test_limits.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"

namespace {

class PointListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModelForTest(); }
    void TearDown() override { ResetModelForTest(); }

    // The first `used` slots.
    static std::vector<int> Slots(const ListType& list) {
        // Copies live and free slots alike, so removed entries show up as -1.
        return std::vector<int>(list.entries.begin(), list.entries.begin() + list.used);
    }
    // NextListEntry moves cursor to the next live entry and returns false at the end; the loop
    // starts from cursor 0 and must step past each entry itself.
    static std::vector<int> Iterated(ListType& list) {
        std::vector<int> seen;
        list.cursor = 0;
        while (NextListEntry(list)) {
            seen.push_back(list.entries[list.cursor]);
            ++list.cursor;
        }
        return seen;
    }

    HeadlessHost host;
    ListType list;
};

TEST_F(PointListTest, TogglingFillsFreeSlotsAndKeepsSelectionOrder) {
    // Returns 1 when a vertex is added and 0 when it is toggled out; the first add allocates 2048
    // slots.
    EXPECT_EQ(AddToPointList(list, 5), 1);
    EXPECT_EQ(AddToPointList(list, 7), 1);
    EXPECT_EQ(AddToPointList(list, 9), 1);
    EXPECT_EQ(list.capacity, 2048);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 7, 9}));

    // Removing from the middle leaves a free slot, which the next add, 4, fills.
    EXPECT_EQ(AddToPointList(list, 7), 0);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, -1, 9}));
    EXPECT_EQ(list.selected, 2);

    EXPECT_EQ(AddToPointList(list, 4), 1);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 4, 9}));
    EXPECT_EQ(list.selected, 3);

    // The last slot is given back without leaving a free slot.
    EXPECT_EQ(AddToPointList(list, 9), 0);
    EXPECT_EQ(Slots(list), (std::vector<int>{5, 4}));
    EXPECT_EQ(list.selected, 2);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(PointListTest, ClosesUpOnlyWhenFreeSlotsOutnumberAThird) {
    for (int v : {1, 2, 3, 4, 5, 6}) AddToPointList(list, static_cast<std::int16_t>(v));
    for (int v : {1, 3, 5}) AddToPointList(list, static_cast<std::int16_t>(v));
    ASSERT_EQ(Slots(list), (std::vector<int>{-1, 2, -1, 4, -1, 6}));
    // Three free slots out of six is more than 6 / 3 = 2, so the list closes up before 9 is
    // stored, ending as 9, 2, 4, 6.
    EXPECT_EQ(AddToPointList(list, 9), 1);  // 6/3 = 2 < 3 free slots
    EXPECT_EQ(Slots(list), (std::vector<int>{9, 2, 4, 6}));
    EXPECT_EQ(list.selected, 4);

    ClearPointList(list);
    for (int v : {1, 2, 3, 4, 5, 6}) AddToPointList(list, static_cast<std::int16_t>(v));
    AddToPointList(list, 2);
    // One free slot is not enough to close up, so 8 simply takes slot 1.
    AddToPointList(list, 8);
    EXPECT_EQ(Slots(list), (std::vector<int>{1, 8, 3, 4, 5, 6}));

    // Two free slots among six are not enough to close up (6/3 = 2 >= 2).
    ClearPointList(list);
    for (int v : {1, 2, 3, 4, 5, 6}) AddToPointList(list, static_cast<std::int16_t>(v));
    AddToPointList(list, 2);
    AddToPointList(list, 4);
    AddToPointList(list, 8);
    EXPECT_EQ(Slots(list), (std::vector<int>{1, 8, 3, -1, 5, 6}));
}

TEST_F(PointListTest, PointNrFromListTakesTheFirstLiveEntry) {
    EXPECT_EQ(PointNrFromList(list), -1);  // empty: no message
    EXPECT_TRUE(host.messageBoxes.empty());

    for (int v : {2, 3, 8}) AddToPointList(list, static_cast<std::int16_t>(v));
    AddToPointList(list, 2);
    ASSERT_EQ(Slots(list), (std::vector<int>{-1, 3, 8}));
    // Each call takes the first live entry and frees its slot; taking 8 from the last slot shrinks
    // used from 3 to 2.
    EXPECT_EQ(PointNrFromList(list), 3);
    EXPECT_EQ(Slots(list), (std::vector<int>{-1, -1, 8}));
    EXPECT_EQ(PointNrFromList(list), 8);
    EXPECT_EQ(list.used, 2);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(PointNrFromList(list), -1);
    EXPECT_TRUE(Iterated(list).empty());
}

TEST_F(PointListTest, CountsThatDisagreeAreReportedAndNothingIsOverwritten) {
    for (int v : {5, 7, 9}) AddToPointList(list, static_cast<std::int16_t>(v));
    AddToPointList(list, 7);
    // A forced append although a free slot exists: reported, and the live 9 survives.
    EXPECT_EQ(AddToPointList(list, -11), 1);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Programming error in AddToPointList");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    EXPECT_EQ(Iterated(list), (std::vector<int>{5, 9, 11}));

    // selected claims one live entry where none exists, so PointNrFromList returns -1 and reports
    // it.
    ListType broken;
    broken.entries = {-1, -1};
    broken.capacity = 2;
    broken.used = 2;
    broken.selected = 1;
    EXPECT_EQ(PointNrFromList(broken), -1);
    ASSERT_EQ(host.messageBoxes.size(), 2u);
    EXPECT_EQ(host.messageBoxes[1].text, "Error in PointNrFromList");
    EXPECT_EQ(host.messageBoxes[1].caption, "");
}

TEST_F(PointListTest, GrowsBy2048UpToTheVertexLimit) {
    // Negative numbers force appends; entry 2049 needs a second step of 2048 slots.
    for (int v = 1; v <= 2049; ++v) AddToPointList(list, static_cast<std::int16_t>(-v));
    EXPECT_EQ(list.capacity, 4096);
    EXPECT_EQ(list.entries[2048], 2049);
    EXPECT_EQ(list.entries[0], 1);
    // Every vertex number there can be fits: the last step stops at 32767 entries.
    for (int v = 2050; v <= 32766; ++v) AddToPointList(list, static_cast<std::int16_t>(-v));
    EXPECT_EQ(list.capacity, 32767);
    EXPECT_EQ(list.selected, 32766);
    EXPECT_EQ(list.entries[32765], 32766);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(PointListTest, GrowthFailureEndsTheProgramWithoutStoringTheEntry) {
    // Under this growth limit the first 2048 entries fit but the growth for the next one fails: 0
    // is returned, a quit message is posted and the list is unchanged.
    testLimits.tableGrowth = 3000;
    for (int v = 1; v <= 2048; ++v) AddToPointList(list, static_cast<std::int16_t>(-v));
    EXPECT_EQ(AddToPointList(list, 3000), 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // the program is to end
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(list.selected, 2048);
    EXPECT_EQ(list.capacity, 2048);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Not enough memory");
    EXPECT_EQ(host.messageBoxes[0].caption, "Error");
    EXPECT_EQ(host.messageBoxes[0].style & 0xF0, MB_ICONERROR);
}

TEST_F(PointListTest, IsSelectedAndClearPointList) {
    // Clearing a list that never held anything leaves capacity 0.
    ClearPointList(PointList);  // never held anything: nothing happens
    EXPECT_EQ(PointList.capacity, 0);
    for (int v : {4, 6}) AddToPointList(PointList, static_cast<std::int16_t>(v));
    AddToPointList(PointList, 4);
    EXPECT_FALSE(IsSelected(4));  // a removed entry is no longer selected
    EXPECT_TRUE(IsSelected(6));
    EXPECT_FALSE(IsSelected(5));
    ClearPointList(PointList);
    EXPECT_EQ(PointList.capacity, 0);
    EXPECT_EQ(PointList.used, 0);
    EXPECT_FALSE(IsSelected(6));
}

TEST_F(PointListTest, DeselectAllWithAWindowRemovesMarkersFirst) {
    std::vector<std::string> calls;
    selectionHooks.drawSelectionMarks = [&](HWND) {
        calls.push_back("markers " + std::to_string(PointList.selected));
    };
    selectionHooks.eraseAxisMarks = [&](HWND) { calls.push_back("erase marks"); };
    selectionHooks.restoreTitle = [&] { calls.push_back("title"); };
    AddVertices(3);
    AddToPointList(PointList, 2);
    AddToPointList(PointList, 3);
    axisMarks = AxisMarks{1, 2, true, false};
    // The hooks only pass the handle on, so any non-null pointer does.
    HWND window = reinterpret_cast<HWND>(&calls);  // any window handle: the hooks only pass it on
    // Selection markers are drawn while both entries are still listed, then the axis marks are
    // erased and the title restored; the list and the marks are emptied afterwards.
    DeselectAll(window);
    EXPECT_EQ(calls, (std::vector<std::string>{"markers 2", "erase marks", "title"}));
    EXPECT_EQ(PointList.selected, 0);
    EXPECT_FALSE(axisMarks.SquareMarkSet);
}

}  // namespace
