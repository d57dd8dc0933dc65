// The one-level undo snapshot. Until the undo module is part of the program nothing is saved
// and Undo restores nothing.
#include <string>

#include "shell/command_handlers.h"

std::string MakeUndoFileName() { return {}; }
void SaveUndoSnapshot() {}
void RestoreUndoSnapshot() {}
void DeleteUndoFile() {}
