/*
 * Answers the file, printer and help dialog calls by turning the caller's structures into requests
 * to the current host and writing its answers back. RunFileDialog builds a FileDialogRequest, asks
 * the host for a path, and appends the default extension to a name without a dot. It copies the
 * path into the caller's buffer only when it fits, then sets the name and extension offsets.
 * ParseFileFilter accepts both zero-separated and '|'-separated lists. Without a host, each dialog
 * call returns false.
 */
#include "platform/common_dialogs.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/host.h"
#include "platform/window_system.h"

using namespace platform_internal;

namespace {

constexpr std::size_t kMaxFilterPairs = 64;
// Each filter string is read at most this far, so a list lacking its terminator is cut rather than
// read on.
constexpr std::size_t kMaxFilterString = 1024;

// A zero-terminated string, read at most `limit` bytes far.
std::string ReadString(const char* p, std::size_t limit, std::size_t* length) {
    // The reported length excludes the terminator, so callers step over the string with length+1.
    // At the limit, the string is cut to `limit` bytes.
    std::size_t n = 0;
    while (n < limit && p[n] != '\0') ++n;
    *length = n;
    return std::string(p, n);
}

bool RunFileDialog(OPENFILENAME* ofn, bool save) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return false;
    FileDialogRequest request;
    request.save = save;
    // A dead owner handle is passed to the host as null.
    request.owner = IsLive(ofn->hwndOwner) ? ofn->hwndOwner : nullptr;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.filters = ParseFileFilter(ofn->lpstrFilter);
    // The 1-based index becomes 0-based; for example, 2 gives 1. Both 0 and an index beyond the
    // parsed filters fall back to the first filter.
    request.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
    if (request.filterIndex >= static_cast<int>(request.filters.size())) request.filterIndex = 0;
    std::size_t length = 0;
    // The proposed name is read only within nMaxFile bytes.
    request.proposedName = ReadString(ofn->lpstrFile, ofn->nMaxFile, &length);
    request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;

    Host* host = CurrentHost();
    if (!host) return false;
    std::optional<std::string> chosen = host->ChooseFile(request);
    // An empty answer counts as a cancel, and the caller's buffer is left untouched.
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;

    // The dot is searched only from the bare name on, so directory dots don't count. For example,
    // "/d.x/file" with extension "mdl" becomes "/d.x/file.mdl".
    std::size_t slash = path.find_last_of("/\\");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos && !request.defaultExtension.empty()) {
        path += "." + request.defaultExtension;
        dot = path.find('.', nameStart);
    }
    // The classic dialog fails rather than cut a name that does not fit the buffer.
    if (path.size() + 1 > ofn->nMaxFile || path.size() > 0xFFFF) return false;
    // The 0xFFFF limit checked above keeps both offsets within a WORD. The copy includes the
    // terminator.
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
        CopyToBuffer(std::string_view(path).substr(nameStart), ofn->lpstrFileTitle,
                     static_cast<int>(std::min<DWORD>(ofn->nMaxFileTitle, 0x7FFFFFFF)));
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    // The extension offset comes from the last dot, counted only inside the bare name.
    // "/d/a.tar.gz" points after the second dot, while "/d.x/file" gives 0.
    std::size_t lastDot = path.rfind('.');
    ofn->nFileExtension =
        lastDot != std::string::npos && lastDot >= nameStart ? static_cast<WORD>(lastDot + 1) : 0;
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!filter) return pairs;
    std::size_t length = 0;
    std::string first = ReadString(filter, kMaxFilterString, &length);
    // When the first string holds a '|', the whole list is taken from that one string.
    if (first.find('|') != std::string::npos) {
        // Still in the "Text|*.x||" form.
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            std::size_t bar = first.find('|', start);
            parts.push_back(first.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // Parts are taken in pairs, and the list stops at an empty description. For example,
        // "Text|*.x||" splits into "Text","*.x","","" and gives one pair.
        for (std::size_t i = 0; i + 1 < parts.size() && pairs.size() < kMaxFilterPairs; i += 2) {
            if (parts[i].empty()) break;
            pairs.emplace_back(parts[i], parts[i + 1]);
        }
        return pairs;
    }
    const char* p = filter;
    while (pairs.size() < kMaxFilterPairs) {
        std::string description = ReadString(p, kMaxFilterString, &length);
        if (description.empty()) break;
        p += length + 1;
        std::string pattern = ReadString(p, kMaxFilterString, &length);
        p += length + 1;
        pairs.emplace_back(description, pattern);
        // A pair with an empty pattern is kept but ends the list.
        if (pattern.empty()) break;
    }
    return pairs;
}

bool GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }
bool GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

bool PrintDlg(PRINTDLG* pd) {
    if (!pd) return false;
    // hDC is cleared first, so every failed call leaves it null.
    pd->hDC = nullptr;
    Host* host = CurrentHost();
    if (!host) return false;
    std::shared_ptr<PrinterJob> job = host->ChoosePrinter(IsLive(pd->hwndOwner) ? pd->hwndOwner : nullptr);
    if (!job) return false;
    // A DC is created only when asked for; if creating it fails, the whole call fails.
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = CreatePrinterDC(job);
        if (!pd->hDC) return false;
    }
    return true;
}

bool WinHelp(HWND window, const char* helpFile, UINT command, std::uintptr_t data) {
    Host* host = CurrentHost();
    if (!host) return false;
    // A null help file is passed to the host as an empty string. The call reports true whenever a
    // host is present.
    host->ShowHelp(IsLive(window) ? window : nullptr, helpFile ? helpFile : "", command, data);
    return true;
}
