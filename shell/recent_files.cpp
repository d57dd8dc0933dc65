/*
 * Keeps a most-recent-first list of absolute file paths, at most RecentFileLimit long, in a
 * per-user text file with one path per line, and mirrors it into the Recent files submenu of the
 * File menu. UseRecentFiles sets the list file, reads it and fills the menu. NoteRecentFile moves
 * a file to the front, rewrites the list file and refills the menu. RecentFileCommand opens the
 * chosen entry, or drops it from the list if the file is gone. The list file is replaced by
 * renaming a temporary file over it rather than by writing in place.
 */
#include "shell/recent_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "ui/command_ids.h"

RecentFiles recentFiles;

namespace {

constexpr const char* RecentFilesCaption = "Recent files";
// The disabled placeholder item takes the id just past the last recent-file command, so it can
// never match a place in the list.
constexpr int NoRecentFilesItem = CmdRecentFile8 + 1;

// "mkdir -p" for the folders made here, each private to the user.
bool MakeFolders(const std::filesystem::path& folder) {
    std::string path;
    for (const auto& part : folder) {
        path = (std::filesystem::path(path) / part).string();
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // An existing prefix (EEXIST) is passed over, so this final stat checks that the full path
    // really is a folder, since EEXIST also comes for a plain file.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        // EINTR retries, while an error or zero bytes gives false.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The whole list to a new file beside the old one, then renamed over it.
void WriteList() {
    if (recentFiles.path.empty()) return;
    const std::filesystem::path target(recentFiles.path);
    if (!MakeFolders(target.parent_path())) return;
    std::string text;
    for (const std::string& file : recentFiles.files) text += file + "\n";
    std::string temporary = recentFiles.path + ".XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file private to the user.
    // If it fails, the old list stays as it was.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // A failure in writing, fsync, close or rename removes the temporary file, leaving the
    // previous list untouched.
    if (::close(fd) != 0 || !written ||
        ::rename(temporary.c_str(), recentFiles.path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

void ReadList() {
    recentFiles.files.clear();
    if (recentFiles.path.empty()) return;
    std::ifstream in(recentFiles.path);
    std::string line;
    // Reading stops at RecentFileLimit entries; a missing or unreadable list file gives an empty
    // list.
    while (static_cast<int>(recentFiles.files.size()) < RecentFileLimit && std::getline(in, line)) {
        // Only absolute paths, each once: a damaged list gives what it still holds.
        if (line.empty() || line[0] != '/') continue;
        if (std::find(recentFiles.files.begin(), recentFiles.files.end(), line) !=
            recentFiles.files.end())
            continue;
        recentFiles.files.push_back(line);
    }
}

HMENU RecentFilesMenu() {
    HWND window = shellState.MainWindow;
    HMENU bar = window != nullptr ? GetMenu(window) : nullptr;
    HMENU file = bar != nullptr ? GetSubMenu(bar, 0) : nullptr;
    if (file == nullptr) return nullptr;
    // Looks through the File menu, the first entry of the menu bar, for the Recent files submenu.
    // It returns null when the window, menu bar or submenu is missing, and ShowRecentFiles then
    // does nothing.
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        HMENU popup = GetSubMenu(file, i);
        if (popup != nullptr && file->items[static_cast<std::size_t>(i)].label == "Recent files")
            return popup;
    }
    return nullptr;
}

// "&1 name.dat\t/the/folder": the place as mnemonic, the file's name, and where it lies.
std::string ItemText(int place, const std::string& file) {
    const std::filesystem::path path(file);
    std::string name = path.filename().string();
    // A '&' in a name is a letter, not a mnemonic mark.
    std::string shown;
    // For example, "a&b.dat" is shown as "a&&b.dat".
    for (char c : name) {
        if (c == '&') shown += '&';
        shown += c;
    }
    // For place 1 and "/data/a.dat", this gives "&1 a.dat", then the separator, then "/data".
    return "&" + std::to_string(place) + " " + shown + "\b" + path.parent_path().string();
}

}  // namespace

void ResetRecentFiles() { recentFiles = RecentFiles{}; }

// The path is never relative: an empty result turns storing off, since ReadList, WriteList and
// NoteRecentFile all return early on an empty path.
std::string RecentFilesPathFor(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/tesmo/recent-files";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/tesmo/recent-files";
    return {};
}

void UseRecentFiles(const std::string& path) {
    recentFiles.path = path;
    ReadList();
    ShowRecentFiles();
}

void NoteRecentFile(const std::string& file) {
    if (recentFiles.path.empty() || file.empty()) return;
    std::error_code error;
    // The path is made absolute and normalized so that one file reached by different relative
    // paths gives a single entry. If that fails, the name is kept as given.
    std::string absolute = std::filesystem::absolute(file, error).lexically_normal().string();
    if (error) absolute = file;
    auto& files = recentFiles.files;
    // Erasing before inserting keeps each path once; the list is then cut back to RecentFileLimit.
    files.erase(std::remove(files.begin(), files.end(), absolute), files.end());
    files.insert(files.begin(), absolute);
    if (static_cast<int>(files.size()) > RecentFileLimit) files.resize(RecentFileLimit);
    WriteList();
    ShowRecentFiles();
}

void ShowRecentFiles() {
    HMENU menu = RecentFilesMenu();
    if (menu == nullptr) return;
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    if (recentFiles.files.empty()) {
        AppendMenu(menu, MF_GRAYED | MF_DISABLED, NoRecentFilesItem, "No recent files");
        return;
    }
    // Item ids are CmdRecentFile1 plus the place, so RecentFileCommand gets the place back by
    // subtraction.
    for (std::size_t i = 0; i < recentFiles.files.size(); ++i)
        AppendMenu(menu, 0, CmdRecentFile1 + static_cast<int>(i),
                   ItemText(static_cast<int>(i) + 1, recentFiles.files[i]));
}

void RecentFileCommand(int command) {
    // A command below CmdRecentFile1 wraps to a huge size_t and fails the bound check, just like a
    // place past the end of the list.
    const std::size_t place = static_cast<std::size_t>(command - CmdRecentFile1);
    if (place >= recentFiles.files.size()) return;
    // The path is copied because ReadList below clears the vector it came from.
    const std::string file = recentFiles.files[place];
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        MessageBox(shellState.MainWindow,
                   "The file " + file + " is no longer there.\nIt is taken off the list of "
                   "recent files.",
                   RecentFilesCaption, MB_OK | MB_ICONINFORMATION);
        // The list as it is on disk now (another Tesmo may have changed it), less this file.
        ReadList();
        auto& files = recentFiles.files;
        files.erase(std::remove(files.begin(), files.end(), file), files.end());
        WriteList();
        ShowRecentFiles();
        return;
    }
    // The file opens only if ConfirmDiscardChanges agrees; a refusal keeps the current model.
    if (!ConfirmDiscardChanges()) return;
    OpenChosenFile(CmdOpen, file);
}
