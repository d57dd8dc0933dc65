/*
 * Keeps each vertex's group number in the group word of its VertexInfo and carries out the group
 * commands. These make a group from the point list, remove all groups, step the selection through
 * groups and renumber the current group. Scans run over slots 1..nVertexSlots-1, skipping or
 * leaving untouched the free slots marked VertexNotInUse. NewGroup, SelectNextGroup and
 * ChangeCurrentGroupNumber also set CurrentGroup.
 */
#include "model/groups.h"

#include <cstdio>

#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"

std::int16_t CurrentGroup = 0;

namespace {

std::string Format(const char* format, int a, int b) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

bool GroupInUse(int g) {
    for (int v = 1; v < nVertexSlots; ++v)
        if (vertexTable.info[v].group == g) return true;
    return false;
}

}  // namespace

void CompactGroupNumbers() {
    if (nGroups <= 0) return;
    // i only moves past a number in use: after a removal the old i + 1 has become i and is tested
    // next. Example: nGroups 3 with 2 unused: 3 becomes 2, nGroups drops to 2, and the loop ends.
    int i = 1;
    while (i <= nGroups) {
        if (GroupInUse(i)) {
            ++i;
            continue;
        }
        // Only numbers in use move; VertexNotInUse is above every group number and stays.
        for (int v = 1; v < nVertexSlots; ++v) {
            std::int16_t& g = vertexTable.info[v].group;
            if (g != VertexNotInUse && g > i) --g;
        }
        --nGroups;
    }
}

bool NewGroup(HWND owner) {
    // The new number is taken before anything is known to join it; compacting gives it back
    // when nothing did.
    if (nGroups < MaxVertexNumber) ++nGroups;
    bool made = false;
    if (PointList.selected <= 0) {
        ShowNoPointsSelected(owner);
    } else {
        for (int i = 0; i < PointList.used; ++i) {
            const std::int16_t v = PointList.entries[i];
            if (!VertexInUse(v)) continue;
            // At the MaxVertexNumber cap nGroups did not grow, so the vertices join the highest
            // existing group.
            vertexTable.info[v].group = nGroups;
            made = true;
        }
    }
    // Compaction also drops an old group emptied because all its vertices moved. E.g. nGroups 2
    // with all of group 1 selected: group 3 is made, then 2 and 3 become 1 and 2.
    CompactGroupNumbers();
    CurrentGroup = nGroups;
    return made;
}

bool RemoveAllGroups(HWND owner) {
    if (nGroups <= 0) return false;
    if (MessageBox(owner, "There will no longer be groups.", "", MB_ICONWARNING | MB_OKCANCEL) !=
        IDOK)
        return false;
    nGroups = 0;
    for (int v = 1; v < nVertexSlots; ++v)
        if (VertexInUse(v)) vertexTable.info[v].group = 0;
    return true;
}

bool SelectNextGroup(HWND owner, bool addToSelection) {
    if (nGroups <= 0) {
        MessageBox(owner, "There are no groups", "Error", MB_OK);
        return false;
    }
    // Wraps from nGroups back to 1; a CurrentGroup of 0 or beyond nGroups also goes to 1.
    CurrentGroup = static_cast<std::int16_t>(CurrentGroup + 1 > nGroups ? 1 : CurrentGroup + 1);
    if (!addToSelection) DeselectAll(nullptr);
    for (int v = 1; v < nVertexSlots; ++v)
        if (VertexInUse(v) && vertexTable.info[v].group == CurrentGroup)
            AddToPointList(PointList, static_cast<std::int16_t>(v));
    return true;
}

std::string SelectedGroupTitle(int group, int groups) {
    return Format("Selected: group %d (of %d) (F6 = Next group, F9 = Deselect all)", group,
                  groups);
}

std::string RenumberedGroupTitle(int group, int groups) {
    return Format("Selected: group %d (of %d)  (F6 = Next group, F9 = Deselect all)", group,
                  groups);
}

std::string GroupChangeText(int a, int b) {
    // The current group must be a group as well: renumbering "group 0" would pull every
    // ungrouped vertex into a group and push group 1 out to no group.
    if (nGroups < 2 || a < 1 || a > nGroups || b < 1 || b > nGroups || a == b) return "";
    // Neighbouring numbers just swap, so the shorter text is used.
    if (a - b == 1 || b - a == 1) return Format("Group numbers %d and %d will swap.", a, b);
    char text[200];
    // Example a 2, b 5: group 5 becomes 2 and groups 2..4 become 3..5.
    if (a < b)
        std::snprintf(text, sizeof text,
                      "Group %d will become group %d;\ngroup numbers %d, ..., %d will increase by 1.",
                      b, a, a, b - 1);
    else
        std::snprintf(text, sizeof text,
                      "Group %d will become group %d;\ngroup numbers %d, ..., %d will decrease by 1.",
                      b, a, b + 1, a);
    return text;
}

void RenumberGroup(int a, int b) {
    // Same check as the explanation, so no renumbering happens in a case it does not describe.
    if (GroupChangeText(a, b).empty()) return;
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v)) continue;
        std::int16_t& g = vertexTable.info[v].group;
        // One pass covers both directions: for a 4, b 2, group 2 becomes 4 and groups 3 and 4
        // become 2 and 3, so 1..nGroups stay in use.
        if (g == b)
            g = static_cast<std::int16_t>(a);
        else if (a <= g && g < b)
            ++g;
        else if (b < g && g <= a)
            --g;
    }
}

bool ChangeCurrentGroupNumber(HWND owner, int a) {
    const int b = CurrentGroup;
    const std::string text = GroupChangeText(a, b);
    if (text.empty()) return false;
    if (MessageBox(owner, text, "Group numbers will change as follows:",
                   MB_ICONINFORMATION | MB_OKCANCEL) != IDOK)
        return false;
    RenumberGroup(a, b);
    CurrentGroup = static_cast<std::int16_t>(a);
    return true;
}
