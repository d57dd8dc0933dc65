// Face editing, groups and unification, as the Edit menu dispatches them. Each body is filled
// in by the module that does the work; until then the command does nothing.
#include "shell/command_handlers.h"

std::int16_t SelectFace() { return -1; }
void InsertFaceCommand() {}
void DeleteCommand() {}
void DeleteFaceCommand() {}
void InvisibleCommand() {}
void NewGroupCommand() {}
void Ungroup() {}
void SelectGroup(int) {}
void ChangeGroupNumbers() {}
void UnifyPoints() {}
