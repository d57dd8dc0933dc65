// Whether the model holds work that is not in a file yet, and the question that protects it.
//
// The model counts as changed when it holds a vertex (an empty model has nothing to save: its
// file would not open) and its contents differ from what was last opened, created by New or
// saved; a model changed and changed back (Delete, then Undo) is unchanged again. The shell's
// dispatcher notes changes after every input message it handled, so no single command has to
// remember to say it changed the model (mouse edits, undo, imports and the modelling dialogs
// are all covered the same way).
#pragma once

#include <cstdint>
#include <string>

// A hash of everything a data file holds: vertices in use with their coordinates and groups,
// the live faces with their signed vertex numbers, and the group count.
std::uint64_t ModelFingerprint();

// Whether some vertex is in use: what a data file needs to be worth writing.
bool ModelHasVertices();

// The model as it is now is what the user has on file (Open, New, a successful Save).
void MarkModelSaved();
// Called by the dispatcher after a message: notes whether the model differs from the last
// saved state.
void NoteModelChanges();
// Whether the model holds vertices and differs from what was last opened, created or saved.
bool ModelChanged();

// Batch mode runs without a user: nothing is asked and drawing errors end the run.
void SetBatchMode(bool batch);
bool BatchMode();
