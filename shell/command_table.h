// The table of the main window's commands: one row per command id with what the command needs
// before it may run, what it does to Edit | Undo, and the function that does its work. The
// dispatcher (DispatchCommand) reads the row; to find a menu command's code, find its row.
#pragma once

#include "platform/types.h"

// What a command needs; when it is missing the command is refused with the requirement's
// message and does nothing else.
enum class Requirement {
    Nothing,
    Vertices,              // a vertex besides slot 0: "No points defined"
    Selection,             // a selected vertex: "No points selected"
    SelectionAndAxisMarks  // ... and both axis marks set: "Use Sq mark and Tr mark ..."
};

// What the command does to the undo snapshot before its work.
enum class UndoPolicy {
    Unchanged,  // the work itself decides (or leaves Undo as it is)
    Gray,       // Edit | Undo is grayed: what comes is not undone
    Snapshot    // the model is kept in the snapshot, so the command can be undone
};

struct CommandRow {
    int id;
    Requirement needs;
    UndoPolicy undo;
    // The modelling dialogs note a model change before they check their requirement: even a
    // refused Move makes the next picture take in the model anew.
    bool notesModelChange;
    void (*work)(int command, LPARAM lParam);
};

// The row of a command id; nullptr for an id no menu item or key sends.
const CommandRow* FindCommand(int id);

// Runs the command `id` (WM_COMMAND of the main window) by its row.
void DispatchCommand(int id, LPARAM lParam);
