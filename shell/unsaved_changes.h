// Whether the model holds work that is not in a file yet, and the question that protects it.
//
// The model counts as changed when its contents differ from what was last opened, created by
// New or saved. The shell's dispatcher notes changes after every input message it handled, so
// no single command has to remember to say it changed the model (mouse edits, undo, imports
// and the modelling dialogs are all covered the same way).
#pragma once

#include <cstdint>
#include <string>

// A hash of everything a data file holds: vertices in use with their coordinates and groups,
// the live faces with their signed vertex numbers, and the group count.
std::uint64_t ModelFingerprint();

// The model as it is now is what the user has on file (Open, New, a successful Save).
void MarkModelSaved();
// Called by the dispatcher after a message: sets ModelChanged when the model differs from the
// last saved state.
void NoteModelChanges();
// Whether the model was changed since it was last opened, created or saved.
bool ModelChanged();

// Batch mode runs without a user: nothing is asked and drawing errors end the run.
void SetBatchMode(bool batch);
bool BatchMode();
