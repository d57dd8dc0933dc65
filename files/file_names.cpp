/*
 * Splits a name into folder part, file name and extension, always taking the extension from the
 * last period after the last slash, and builds new names from that split. ExistingNameIgnoringCase
 * scans the folder for a case-insensitive match only when the exact name is absent, and
 * ConfirmOverwrite asks through the platform message box.
 */
#include "files/file_names.h"

#include <cctype>
#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/platform.h"

namespace {

// Where the file's own name starts (after the last '/').
std::size_t FileNameStart(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The last period of the file's own name; npos when it has none.
std::size_t ExtensionPeriod(const std::string& name) {
    const auto period = name.rfind('.');
    // A period before the last slash belongs to a folder, so in "~/v1.2/box" the name has no
    // extension.
    if (period == std::string::npos || period < FileNameStart(name)) return std::string::npos;
    return period;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string AddDefaultExtension(std::string_view source, std::string_view extension) {
    std::string target(source);
    const auto period = ExtensionPeriod(target);
    if (period == std::string::npos) {
        // Only a name with a file part gets the extension: "" and "dir/" stay as they are.
        if (FileNameStart(target) < target.size()) target += extension;
    } else if (period + 1 == target.size()) {
        target.pop_back();
    }
    return target;
}

std::string ReplaceExtension(std::string_view source, std::string_view extension) {
    std::string target(source);
    const auto period = ExtensionPeriod(target);
    if (period != std::string::npos) target.resize(period);
    // A name that is only an extension, such as ".dat", is cut to nothing and stays empty.
    if (!target.empty()) target += extension;
    return target;
}

std::string ExistingNameIgnoringCase(const std::string& name) {
    struct stat st {};
    // lstat tests the entry itself, so a link whose target is missing still counts as existing.
    if (name.empty() || ::lstat(name.c_str(), &st) == 0) return name;
    const std::size_t start = FileNameStart(name);
    const std::string folder = start == 0 ? std::string(".") : name.substr(0, start);
    const std::string_view wanted = std::string_view(name).substr(start);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return name;
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (!EqualIgnoringCase(candidate, wanted)) continue;
        // Keeping the smallest match makes the choice independent of the order readdir returns
        // entries in.
        if (found.empty() || candidate < found) found = candidate;
    }
    ::closedir(dir);
    return found.empty() ? name : name.substr(0, start) + found;
}

bool ConfirmOverwrite(const std::string& name) {
    // A file that exists but cannot be opened for reading counts as absent, so no question is
    // asked.
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) return true;
    std::fclose(file);
    const std::string question = "Overwrite existing file " + name + " ?";
    return MessageBox(GetMainWindow(), question, ProgramTitle, MB_YESNO) == IDYES;
}
