// Edit | New group, Ungroup, Select group, Add group, Change group numbers and Unify coinciding
// points: the model does the work (model/groups.h, model/unify.h); here the title bar, the
// selection markers and the repaint.
#pragma once

// The selected vertices become a new group, shown in the title.
void NewGroupCommand();
// Every vertex leaves its group.
void Ungroup();
// Select group (F6) and Add group (`command` CmdSelectGroup or CmdAddGroup): the next group
// becomes the selection, or is added to it.
void SelectGroup(int command);
// Gives the current group the number typed into the parameter dialog.
void ChangeGroupNumbers();
// Merges vertices that coincide (within groups).
void UnifyPoints();
