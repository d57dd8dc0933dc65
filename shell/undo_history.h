// The history behind Undo and Redo: the model states before each change the undo snapshot
// records (to undo, newest last) and the states that Undo replaced (to redo), each in the undo
// snapshot's layout (shell/undo_snapshot.h).
//
// The states live in one private temporary file that has no name: it is made with O_TMPFILE in
// the temporary folder (or, where the file system cannot, made with mkstemp in a folder of its
// own with mode 0700 and unlinked at once), mode 0600, so no other user can open it and the
// system frees it however the program ends: exit, a fatal error, a signal, even a crash. Memory
// holds only where each state lies in the file. The history keeps at most MaxUndoSteps states
// to undo and at most MaxHistoryBytes of live states; beyond either, the oldest go. Space that
// dropped states leave in the file is given back by copying the live ones into a fresh file
// once it outweighs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t MaxUndoSteps = 200;
inline constexpr std::uint64_t MaxHistoryBytes = 256ull << 20;

struct UndoHistory {
    struct Entry {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };
    int fd = -1;                 // the file; -1 until the first state is kept
    std::uint64_t end = 0;       // where the next state goes
    std::uint64_t live = 0;      // bytes of the states kept
    std::vector<Entry> undo;     // oldest first; the last is the state Undo goes back to
    std::vector<Entry> redo;     // oldest first; the last is the state Redo goes forward to
    // The model's fingerprint as the last Undo or Redo left it: a model that differs from it
    // was changed since, and the states to redo no longer follow from it.
    std::uint64_t modelAfterStep = 0;
};

extern UndoHistory undoHistory;

// Closes the file (the system frees it) and forgets every state: program end and reset.
void ResetUndoHistory();
// Forgets every state (a new model: Open, New), keeping the file for the next ones.
void ClearUndoHistory();

bool CanUndo();
bool CanRedo();
std::size_t UndoSteps();
std::size_t RedoSteps();

// Keeps `state` as the newest state to undo to. With `forgetRedo` the states to redo go (a new
// change makes them meaningless). False when the file cannot be made or written: the history is
// then empty, so that it never skips a step.
bool PushUndoState(const std::vector<std::uint8_t>& state, bool forgetRedo);
// The newest state to undo to, read from the file; false when there is none or it cannot be read.
bool PeekUndoState(std::vector<std::uint8_t>& state);
// Forgets the newest state to undo to.
void DropUndoState();

// Keeps `state` as the newest state to redo to. False (the redo states then empty) on failure.
bool PushRedoState(const std::vector<std::uint8_t>& state);
// Takes the newest state to redo to out of the history; false when there is none or it cannot
// be read (the redo states are then forgotten).
bool PopRedoState(std::vector<std::uint8_t>& state);
// Forgets every state to redo.
void ClearRedoStates();

// The file's (device, inode), for tests that look for it among the open files; false when
// there is no file.
bool UndoHistoryFileId(std::uint64_t& device, std::uint64_t& inode);
