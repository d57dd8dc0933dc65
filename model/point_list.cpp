#include "model/point_list.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/platform.h"

ListType PointList;
SelectionHooks selectionHooks;

namespace {

// The capacity is a 16-bit count. The last step stops at 32767 entries instead of failing at
// 30720: a list of unique vertex numbers never needs more than 32766 slots, and Select all on a
// model near the vertex limit must not end the program.
constexpr std::int16_t MaxPointListCapacity = 32767;

bool GrowPointList(ListType& list) {
    const int grown = std::min<int>(list.capacity + PointListStep, MaxPointListCapacity);
    if (grown <= list.capacity) return false;
    try {
        if (testLimits.tableGrowth != 0 && static_cast<std::size_t>(grown) > testLimits.tableGrowth) {
            throw std::bad_alloc();
        }
        list.entries.resize(static_cast<std::size_t>(grown));
    } catch (const std::bad_alloc&) {
        return false;
    }
    list.capacity = static_cast<std::int16_t>(grown);
    return true;
}

}  // namespace

int AddToPointList(ListType& list, std::int16_t v) {
    if (v == INT16_MIN) return 0;  // -v does not exist in 16 bits; no vertex has this number
    if (v >= 0) {
        int freeSlots = 0;
        int firstFree = -1;
        for (int i = 0; i < list.used; ++i) {
            const std::int16_t e = list.entries[i];
            if (e == v) {
                if (i == list.used - 1) {
                    --list.used;
                } else {
                    list.entries[i] = -1;
                }
                --list.selected;
                return 0;
            }
            if (e < 0) {
                if (freeSlots == 0) firstFree = i;
                ++freeSlots;
            }
        }
        if (freeSlots > 0) {
            list.entries[firstFree] = v;
            ++list.selected;
            if (list.used / 3 >= freeSlots) return 1;
            int to = 0;
            for (int i = 0; i < list.used; ++i) {
                if (list.entries[i] >= 0) list.entries[to++] = list.entries[i];
            }
            list.used = static_cast<std::int16_t>(to);
            return 1;
        }
    } else {
        v = static_cast<std::int16_t>(-v);
    }
    if (list.selected != list.used) {
        MessageBox(GetMainWindow(), "Programming error in AddToPointList", "", MB_OK);
    }
    if (list.used >= list.capacity && !GrowPointList(list)) {
        MessageBox(GetMainWindow(), "Not enough memory", "Error", MB_OK | MB_ICONERROR);
        PostQuitMessage(0);
        return 0;
    }
    // The slot after the last one in use: with the counts in agreement this is slot `selected`,
    // and it never overwrites a live entry when they disagree.
    list.entries[list.used] = v;
    ++list.selected;
    ++list.used;
    return 1;
}

std::int16_t PointNrFromList(ListType& list) {
    if (list.selected <= 0) return -1;
    int b = 0;
    while (b < list.used && list.entries[b] < 0) ++b;
    if (b >= list.used) {
        MessageBox(GetMainWindow(), "Error in PointNrFromList", "", MB_OK);
        return -1;
    }
    const std::int16_t result = list.entries[b];
    if (b == list.used - 1) {
        --list.used;
    } else {
        list.entries[b] = -1;
    }
    --list.selected;
    return result;
}

bool NextListEntry(ListType& list) {
    while (list.cursor < list.used && list.entries[list.cursor] < 0) ++list.cursor;
    return list.cursor < list.used;
}

void ClearPointList(ListType& list) {
    if (list.capacity >= 1) {
        std::vector<std::int16_t>().swap(list.entries);
        list.capacity = 0;
        list.selected = 0;
        list.used = 0;
    }
}

bool IsSelected(std::int16_t v) {
    ListType& list = PointList;
    list.cursor = 0;
    while (NextListEntry(list)) {
        if (list.entries[list.cursor] == v) return true;
        ++list.cursor;
    }
    return false;
}

void ShowNoPointsSelected(HWND owner) { MessageBox(owner, "No points selected", "Error", MB_OK); }

void DeselectAll(HWND window) {
    if (window != nullptr && selectionHooks.drawSelectionMarks) {
        selectionHooks.drawSelectionMarks(window);
    }
    ClearPointList(PointList);
    if (window != nullptr && selectionHooks.eraseAxisMarks) selectionHooks.eraseAxisMarks(window);
    ClearAxisMarks();
    if (selectionHooks.restoreTitle) selectionHooks.restoreTitle();
}

