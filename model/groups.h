// Numbered groups of vertices. A vertex belongs to at most one group: the group word of its
// VertexInfo, 0 for none, 1..nGroups otherwise. Between commands every number 1..nGroups is
// used by at least one vertex in use.
//
// These are the model's side of the Edit menu's group commands; the shell adds the title bar,
// the undo item and the selection markers (shell/commands_groups.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The group last selected, created or renumbered (0 at program start). It keeps its value when
// groups are read, removed or compacted.
extern std::int16_t CurrentGroup;

// Closes gaps in the group numbering: a number no vertex in use carries is removed and every
// higher number moves down by one, so 1..nGroups are in use again.
void CompactGroupNumbers();

// Makes the selected vertices in use a new group (a vertex leaves its old group), then
// compacts the numbering and makes the new group current. With nothing selected it shows
// "No points selected" and the numbering ends as it was. Returns whether a group was made.
bool NewGroup(HWND owner);

// Removes every group after the user confirms ("There will no longer be groups.", OK and
// Cancel). Returns whether the groups were removed (false: there were none, or Cancel).
bool RemoveAllGroups(HWND owner);

// Steps CurrentGroup cyclically to the next group; with `addToSelection` false the selection
// and the marks are emptied first (nothing is drawn). Then every vertex of the group, ascending,
// is toggled in the point list. Returns false after "There are no groups" (nothing changed).
bool SelectNextGroup(HWND owner, bool addToSelection);

// The title that names the current group after New group and Select group.
std::string SelectedGroupTitle(int group, int groups);
// The title after Change group numbers (two blanks before the second parenthesis).
std::string RenumberedGroupTitle(int group, int groups);

// The explanation Change group numbers shows before giving the current group b the number a
// ("" when the change is not one the command makes: fewer than two groups, a outside
// 1..nGroups or a equal to b).
std::string GroupChangeText(int a, int b);
// Gives group b the number a and shifts the groups between them by one toward b's old place.
// Does nothing when GroupChangeText(a, b) is "".
void RenumberGroup(int a, int b);
// Change group numbers once the new number a is known: asks with the explanation (caption
// "Group numbers will change as follows:", OK and Cancel) and renumbers on OK, making a the
// current group. Returns whether the numbers changed.
bool ChangeCurrentGroupNumber(HWND owner, int a);
