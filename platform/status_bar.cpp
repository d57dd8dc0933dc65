/*
 * Keeps the main window's status field texts in its statusTexts vector and tells the current host
 * only when a call actually changes them. Calls on a stale or non-main window change nothing, and
 * such a window reads back as zero fields or an empty text.
 */
#include "platform/status_bar.h"

#include "platform/host.h"
#include "platform/window.h"
#include "platform/window_system.h"

using namespace platform_internal;

namespace {
bool IsMain(HWND window) { return IsLive(window) && window->kind == WindowKind::Main; }
void Notify(HWND window) {
    if (Host* host = CurrentHost()) host->StatusChanged(window);
}
}  // namespace

bool SetStatusFields(HWND window, int count) {
    if (!IsMain(window) || count < 0) return false;
    // An unchanged count returns true without resizing or notifying, so repeated setup calls cause
    // no host update.
    if (static_cast<int>(window->statusTexts.size()) == count) return true;
    window->statusTexts.resize(static_cast<std::size_t>(count));
    Notify(window);
    return true;
}

int GetStatusFieldCount(HWND window) {
    return IsMain(window) ? static_cast<int>(window->statusTexts.size()) : 0;
}

bool SetStatusText(HWND window, int field, std::string_view text) {
    if (!IsMain(window) || field < 0 || field >= static_cast<int>(window->statusTexts.size()))
        return false;
    std::string& slot = window->statusTexts[static_cast<std::size_t>(field)];
    // Writing the same text again skips the copy and the host notification.
    if (slot == text) return true;
    slot = std::string(text);
    Notify(window);
    return true;
}

std::string GetStatusText(HWND window, int field) {
    if (!IsMain(window) || field < 0 || field >= static_cast<int>(window->statusTexts.size()))
        return {};
    return window->statusTexts[static_cast<std::size_t>(field)];
}
