/*
 * Keeps each set of dropped files in State().drops as an owned DropFiles and gives the window
 * procedure its raw address as the HDROP inside WM_DROPFILES. PostDroppedFiles stores the drop and
 * posts the message. DragQueryFile and DragQueryPoint read a drop only after finding its address
 * in that list. DragFinish removes it from the list, which frees it, so a handle works from
 * posting until DragFinish.
 */
#include "platform/drop_files.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/window_system.h"

using namespace platform_internal;

namespace {

// Compares addresses only and never dereferences, so a finished or never-issued handle is rejected
// before any read.
bool IsLiveDrop(HDROP drop) {
    if (!drop) return false;
    const auto& drops = State().drops;
    return std::any_of(drops.begin(), drops.end(),
                       [drop](const std::unique_ptr<DropFiles>& d) { return d.get() == drop; });
}

}  // namespace

bool DragAcceptFiles(HWND window, bool accept) {
    if (!IsLive(window) || window->kind == WindowKind::Control) return false;
    window->acceptsFiles = accept;
    return true;
}

bool AcceptsDroppedFiles(HWND window) {
    return IsLive(window) && window->kind != WindowKind::Control && window->acceptsFiles &&
           window->enabled;
}

bool PostDroppedFiles(HWND window, std::vector<std::string> paths, POINT point) {
    if (!AcceptsDroppedFiles(window) || paths.empty()) return false;
    auto drop = std::make_unique<DropFiles>();
    drop->paths = std::move(paths);
    drop->point = point;
    HDROP handle = drop.get();
    State().drops.push_back(std::move(drop));
    return PostInputMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0,
                            State().currentModifiers);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!IsLiveDrop(drop)) return 0;
    // The all-ones index asks for the count instead of a path.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size()) return 0;
    const std::string& path = drop->paths[index];
    // The size is capped at the largest int so the narrowing cast cannot go negative. The full
    // length is returned either way, so a result of size or more shows the copy was cut.
    if (buffer && size > 0) CopyToBuffer(path, buffer, static_cast<int>(std::min<UINT>(size, 0x7FFFFFFF)));
    return static_cast<UINT>(path.size());
}

std::string DragQueryFile(HDROP drop, UINT index) {
    if (!IsLiveDrop(drop) || index >= drop->paths.size()) return {};
    return drop->paths[index];
}

bool DragQueryPoint(HDROP drop, POINT* point) {
    if (!IsLiveDrop(drop) || !point) return false;
    *point = drop->point;
    return true;
}

// A pointer that is not in the list matches nothing, so stale and null handles change nothing.
void DragFinish(HDROP drop) {
    std::erase_if(State().drops,
                  [drop](const std::unique_ptr<DropFiles>& d) { return d.get() == drop; });
}
