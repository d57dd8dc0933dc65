// Files dropped on a window (dragged from a file manager), as the classic drag-and-drop of
// files.
//
// A window takes drops only after DragAcceptFiles(window, true). The host then posts
// WM_DROPFILES with an HDROP (PostDroppedFiles); the window procedure reads the paths and the
// drop point with DragQueryFile / DragQueryPoint and frees the handle with DragFinish. A handle
// that is never finished (the message was not dispatched: the window was disabled by a dialog,
// or the program ended) is freed by the layer, so nothing leaks.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct DropFiles {
    std::vector<std::string> paths;   // full paths, in the order they were dropped
    POINT point{};                    // where, in the window's client pixels
};
using HDROP = DropFiles*;

// The window takes dropped files (or stops taking them). False for a stale window.
bool DragAcceptFiles(HWND window, bool accept);
// For hosts: whether a drop on the window would reach it now (it takes files, it is alive and
// enabled: no modal dialog is open over it).
bool AcceptsDroppedFiles(HWND window);

// Host side: posts WM_DROPFILES to the window with the paths and the drop point. False (and
// nothing posted) when the window does not take drops now or no path is given.
bool PostDroppedFiles(HWND window, std::vector<std::string> paths, POINT point);

// With index 0xFFFFFFFF: the number of files. Otherwise copies path `index` into the buffer
// (at most size - 1 characters, terminated) and returns its full length; with a null buffer
// only the length. 0 for a stale handle or an index out of range.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// Path `index`; "" for a stale handle or an index out of range.
std::string DragQueryFile(HDROP drop, UINT index);
// The drop point in client pixels; false for a stale handle.
bool DragQueryPoint(HDROP drop, POINT* point);
// Frees the handle; a stale or null handle is ignored.
void DragFinish(HDROP drop);
