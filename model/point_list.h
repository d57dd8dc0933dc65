// The selection: an ordered list of vertex numbers (PointList, the one ListType). It keeps the
// order of selection, toggles a vertex off when it is added a second time and leaves free slots
// (-1) where entries were removed, closing them up only when they become too many.
//
// Iteration uses the list's shared cursor:
//   list.cursor = 0;
//   while (NextListEntry(list)) { int v = list.entries[list.cursor]; ...; ++list.cursor; }
// IsSelected uses the same cursor, so it must not be called inside such a loop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"

class ListType {
public:
    std::int16_t capacity = 0;  // entries allocated
    std::int16_t selected = 0;  // live entries
    std::int16_t used = 0;      // slots in use from the start: live entries and free slots
    std::int16_t cursor = 0;    // position of the shared iteration
    std::vector<std::int16_t> entries;  // capacity slots; a vertex number or -1 (free)
};

extern ListType PointList;

// Growth step of the list storage.
constexpr std::int16_t PointListStep = 2048;

// Adds v, or removes it when it is already in the list. A negative v appends -v without a
// search (for callers that know the list has no free slot and does not hold the vertex).
// Returns 1 when the vertex is now in the list, 0 when it was removed or could not be stored.
int AddToPointList(ListType& list, std::int16_t v);

// Removes and returns the first live entry; -1 when there is none.
std::int16_t PointNrFromList(ListType& list);

// Moves the cursor to the next live entry; false when there is none.
bool NextListEntry(ListType& list);

// Frees the storage and empties the list (markers on the screen are left alone).
void ClearPointList(ListType& list);

bool IsSelected(std::int16_t v);

// The refusal of every command that needs a selection: "No points selected" (caption "Error").
void ShowNoPointsSelected(HWND owner);

// Empties the selection and forgets both axis marks. With a window, the selection markers and
// the marks are first removed from it (through the hooks below).
void DeselectAll(HWND window);

// The pieces of the user interface that DeselectAll needs but that live in the modules above
// the model (the mouse marks and the title bar). Each may be left empty.
struct SelectionHooks {
    // Draws (reversibly) the selection marker of every selected vertex in `window`; drawing
    // twice removes them again.
    std::function<void(HWND window)> drawSelectionMarks;
    // Removes the square and triangle marks from `window`.
    std::function<void(HWND window)> eraseAxisMarks;
    std::function<void()> restoreTitle;
};

extern SelectionHooks selectionHooks;
