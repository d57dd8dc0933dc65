// The Undo and Redo history in a nameless private file (see shell/undo_history.h).
#include "shell/undo_history.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The one history every function below reads and changes; its fd stays -1 until Append first needs
// a file.
UndoHistory undoHistory;

namespace {

// A file of this user alone that has no name anywhere.
int MakeNamelessFile() {
    std::error_code error;
    // temp_directory_path can fail or give an empty path; falling back to /tmp keeps the history
    // usable.
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error || folder.empty()) folder = "/tmp";
    // O_EXCL: the file can never be given a name later (linkat).
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    // A negative fd (for example, a file system without O_TMPFILE) falls through to the named
    // route below.
    if (fd >= 0) return fd;
    // File systems without O_TMPFILE: a name in a folder nobody else may enter, removed at once.
    std::string own = (folder / "tesmo-undo-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700 and fills in the X's; when it fails there is no
    // file, and -1 is returned.
    if (::mkdtemp(own.data()) == nullptr) return -1;
    std::string name = own + "/history-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The name is removed as soon as the file exists, so only fd reaches it; when mkostemp failed
    // there is nothing to unlink and fd stays -1.
    if (fd >= 0) ::unlink(name.c_str());
    ::rmdir(own.c_str());
    return fd;
}

// pwrite may write fewer bytes than asked, so the loop moves data, size and offset on by what was
// written; EINTR retries, while a zero or failed write returns false.
bool WriteAt(int fd, const std::uint8_t* data, std::uint64_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::uint64_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// A zero return means the file ends before size bytes were read, which counts as failure rather
// than as a short state.
bool ReadAt(int fd, std::uint8_t* data, std::uint64_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::uint64_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// bad_alloc from the resize becomes false; with no file open, the read is never tried.
bool Read(const UndoHistory::Entry& e, std::vector<std::uint8_t>& state) {
    try {
        state.resize(e.size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return undoHistory.fd >= 0 && ReadAt(undoHistory.fd, state.data(), e.size, e.offset);
}

// A state leaves the history: its bytes are dead, and at the end of the file they are reused.
void Release(const UndoHistory::Entry& e) {
    UndoHistory& h = undoHistory;
    h.live -= e.size;
    // Only the state written last gives its bytes back. With states at 0..100 and 100..150,
    // releasing the second sets end to 100; releasing the first leaves end at 150 and its bytes
    // dead until compaction.
    if (e.offset + e.size == h.end) h.end = e.offset;
    // With both lists empty no byte is live, so the file is reused from offset 0.
    if (h.undo.empty() && h.redo.empty()) h.end = 0;
}

// Copies the live states into a fresh file once the dead space outweighs them. Nothing changes
// when the copy cannot be made.
void CompactWhenWasteful() {
    UndoHistory& h = undoHistory;
    // Example: with 1 MiB live, copying waits until end passes 6 MiB (twice the live bytes plus
    // the fixed 4 MiB), so small histories are never copied.
    if (h.end <= 2 * h.live + (4u << 20)) return;
    const int fresh = MakeNamelessFile();
    if (fresh < 0) return;
    std::uint64_t end = 0;
    std::vector<std::uint8_t> state;
    // The work is done on copies of both lists, so a failure midway leaves h untouched and only
    // the fresh file is closed.
    std::vector<UndoHistory::Entry> undo = h.undo, redo = h.redo;
    // Undo entries first, then redo, packed back to back from 0 in their present order, so the
    // newest of each still comes last.
    for (auto* entries : {&undo, &redo}) {
        for (UndoHistory::Entry& e : *entries) {
            if (!Read(e, state) || !WriteAt(fresh, state.data(), e.size, end)) {
                ::close(fresh);
                return;
            }
            e.offset = end;
            end += e.size;
        }
    }
    ::close(h.fd);
    h.fd = fresh;
    h.end = end;
    h.undo = std::move(undo);
    h.redo = std::move(redo);
}

bool Append(const std::vector<std::uint8_t>& state, UndoHistory::Entry& e) {
    UndoHistory& h = undoHistory;
    // If making the file failed once, a later call tries again.
    if (h.fd < 0) h.fd = MakeNamelessFile();
    if (h.fd < 0) return false;
    e = UndoHistory::Entry{h.end, state.size()};
    // On failure end and live stay as they were, so the next append overwrites whatever bytes did
    // land.
    if (!WriteAt(h.fd, state.data(), state.size(), h.end)) return false;
    h.end += state.size();
    h.live += state.size();
    return true;
}

void DropOldest() {
    UndoHistory& h = undoHistory;
    // Oldest states go first. The byte limit counts redo states too, yet it always spares the
    // newest state to undo, so a single state larger than MaxHistoryBytes is still kept.
    while (h.undo.size() > MaxUndoSteps || (h.undo.size() > 1 && h.live > MaxHistoryBytes)) {
        const UndoHistory::Entry oldest = h.undo.front();
        h.undo.erase(h.undo.begin());
        Release(oldest);
    }
}

}  // namespace

void ResetUndoHistory() {
    // Assigning a fresh UndoHistory sets fd back to -1, so the next Append makes a new file.
    if (undoHistory.fd >= 0) ::close(undoHistory.fd);
    undoHistory = UndoHistory{};
}

// Unlike ResetUndoHistory, this keeps the descriptor open. If truncation fails, the file is closed
// and forgotten instead.
void ClearUndoHistory() {
    UndoHistory& h = undoHistory;
    h.undo.clear();
    h.redo.clear();
    h.live = 0;
    h.end = 0;
    // The file shrinks to nothing, so an old model's states do not linger on disk.
    if (h.fd >= 0 && ::ftruncate(h.fd, 0) != 0) ResetUndoHistory();
}

bool CanUndo() { return !undoHistory.undo.empty(); }
bool CanRedo() { return !undoHistory.redo.empty(); }
std::size_t UndoSteps() { return undoHistory.undo.size(); }
std::size_t RedoSteps() { return undoHistory.redo.size(); }

bool PushUndoState(const std::vector<std::uint8_t>& state, bool forgetRedo) {
    // Redo states are released first, so bytes they held at the end of the file can take this
    // state.
    if (forgetRedo) ClearRedoStates();
    UndoHistory::Entry e;
    if (!Append(state, e)) {
        // An undo step missing in the middle would make Undo skip a change, so the whole history
        // goes.
        ClearUndoHistory();
        return false;
    }
    undoHistory.undo.push_back(e);
    // Trimming runs after the push, so the new state counts toward both limits; compaction then
    // sees live already reduced.
    DropOldest();
    CompactWhenWasteful();
    return true;
}

bool PeekUndoState(std::vector<std::uint8_t>& state) {
    // Reads without removing; DropUndoState takes the entry away once it has been used.
    return !undoHistory.undo.empty() && Read(undoHistory.undo.back(), state);
}

void DropUndoState() {
    UndoHistory& h = undoHistory;
    if (h.undo.empty()) return;
    const UndoHistory::Entry e = h.undo.back();
    h.undo.pop_back();
    Release(e);
}

bool PushRedoState(const std::vector<std::uint8_t>& state) {
    UndoHistory::Entry e;
    if (!Append(state, e)) {
        // Only the redo states go; the states to undo stay as they were.
        ClearRedoStates();
        return false;
    }
    undoHistory.redo.push_back(e);
    CompactWhenWasteful();
    return true;
}

bool PopRedoState(std::vector<std::uint8_t>& state) {
    UndoHistory& h = undoHistory;
    if (h.redo.empty()) return false;
    const UndoHistory::Entry e = h.redo.back();
    // The entry leaves the list only after a successful read; a failed read clears every redo
    // state, not just this one.
    if (!Read(e, state)) {
        ClearRedoStates();
        return false;
    }
    h.redo.pop_back();
    Release(e);
    return true;
}

void ClearRedoStates() {
    UndoHistory& h = undoHistory;
    // Newest first, so each state that sits at the end of the file pulls end back before the next
    // one is checked.
    while (!h.redo.empty()) {
        const UndoHistory::Entry e = h.redo.back();
        h.redo.pop_back();
        Release(e);
    }
}

bool UndoHistoryFileId(std::uint64_t& device, std::uint64_t& inode) {
    struct stat st {};
    // fstat on the descriptor, because the file has no name to look up.
    if (undoHistory.fd < 0 || ::fstat(undoHistory.fd, &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
