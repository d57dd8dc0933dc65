/*
 * Writes the model to a recovery file of its own when the program must end on an error, and shows
 * the fatal error. ReportFatalError marks the error and, on its first call outside batch mode,
 * gets its message from FatalErrorTextWithRecovery, which calls WriteRecoveryFile. That function
 * finds the folder with RecoveryFolder, makes it with MakeFolders, formats the model and writes it
 * with WriteAll into a file that mkstemps creates. A failed step returns its reason as a string
 * rather than throwing, so the message box still shows.
 */
#include "shell/recovery.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/data_file.h"
#include "model/model_store.h"
#include "platform/platform.h"
#include "shell/shell_state.h"
#include "shell/unsaved_changes.h"

namespace {

// mkdir -p with 0700 for the folders made here; existing folders are left as they are.
bool MakeFolders(const std::string& path, std::string& error) {
    // Each prefix that ends just before a '/' is made, then the whole path. Starting at 1 skips
    // the empty prefix before a leading '/': "/a/b" makes "/a", then "/a/b".
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        // EEXIST is also returned for a plain file of that name, so the whole path is checked to
        // be a folder afterwards.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

// write may write fewer bytes than asked, so it is called until all are done. A call cut short by
// a signal is retried; any other error returns false with errno left for the caller.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string RecoveryFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only an absolute value counts; an empty or relative XDG_DATA_HOME falls through to HOME.
    if (data != nullptr && data[0] == '/') return std::string(data) + "/tesmo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/tesmo";
    return {};
}

std::string WriteRecoveryFile(std::string& error) {
    const std::string folder = RecoveryFolder();
    if (folder.empty()) {
        error = "neither XDG_DATA_HOME nor HOME names a folder";
        return {};
    }
    if (!MakeFolders(folder, error)) return {};

    std::string text;
    // A formatting failure becomes the reason in `error`, so the fatal message is still shown.
    try {
        text = FormatDataFile();
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }

    // "model" stays as the stamp if the local time cannot be had. Otherwise the stamp is 15
    // characters: the year, month and day digits, a '-', then hour, minute and second.
    char stamp[32] = "model";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // mkstemps replaces the six X's and keeps the 4-character ".dat" suffix after them. From then
    // on `pattern` holds the real name.
    std::string pattern = folder + "/recovered-" + stamp + "-XXXXXX.dat";
    // mkstemps makes the file with mode 0600 and never opens an existing one.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        error = folder + ": " + std::strerror(errno);
        return {};
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close may overwrite errno, so the error of write or fsync is kept first. If only close
    // fails, close's own errno is reported.
    const int writeErrno = errno;
    // A file that failed is removed, so no partial recovery file is left behind.
    if (::close(fd) != 0 || !written) {
        error = pattern + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

std::string FatalErrorTextWithRecovery(const std::string& text) {
    // An empty model (tables not allocated, or no slot past 0, which is unused) has nothing to
    // save, so the text is returned unchanged.
    if (!tablesAllocated || nVertexSlots <= 1) return text;
    std::string error;
    const std::string path = WriteRecoveryFile(error);
    if (!path.empty()) return text + "\n\nThe model was saved to " + path;
    return text + "\n\nThe model could not be saved to a recovery file: " + error;
}

void ReportFatalError(const std::string& text) {
    // `first` is read before the flag is set. A second fatal error shows its bare text and does
    // not try another recovery file.
    const bool first = !shellState.fatalErrorOccurred;
    shellState.fatalErrorOccurred = true;
    // The program ends: the model goes to a recovery file first (batch mode reads its model
    // from files it leaves alone, so it has nothing to recover).
    const std::string shown = first && !BatchMode() ? FatalErrorTextWithRecovery(text) : text;
    MessageBox(shellState.MainWindow, shown, "Error", MB_OK | MB_ICONERROR);
    PostQuitMessage(1);
}

bool FatalErrorOccurred() { return shellState.fatalErrorOccurred; }
