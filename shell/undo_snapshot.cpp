// The one-level undo snapshot (layout and damage handling: shell/undo_snapshot.h).
#include "shell/undo_snapshot.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "shell/display_mode.h"
#include "shell/shell_state.h"
#include "shell/undo_history.h"
#include "shell/unsaved_changes.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

namespace {

// ---- removing the file however the program ends ---------------------------------------------

// The name of the file this process made, for the exit and signal handlers (which may not
// allocate). Empty when there is none.
char registeredName[4096] = {};

// Runs through atexit and before a new name is made; clearing the first byte makes a second call
// do nothing.
void RemoveRegisteredFile() {
    if (registeredName[0] != '\0') ::unlink(registeredName);
    registeredName[0] = '\0';
}

// Uses only unlink, signal and raise, with no allocation, as a handler needs. It then restores the
// default action and raises the signal again, so the process ends the way it would have without
// this handler.
void RemoveOnSignal(int signal) {
    if (registeredName[0] != '\0') ::unlink(registeredName);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The static flag keeps repeated calls, one per MakeUndoFileName, from registering atexit and the
// handlers more than once.
void InstallExitCleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(RemoveRegisteredFile);
    // Only where nobody else handles the signal: a toolkit's or a test runner's handler stays.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // Passing a null new action reads the present handler without changing it.
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = RemoveOnSignal;
        // An empty mask and no flags: no other signal is blocked while the handler runs.
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// A regular file of this user that nobody else may read or write.
bool IsPrivateFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // Refuses anything that is not a regular file, a file owned by another user, and any file with
    // group or other permission bits (077) set.
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Opens the snapshot file for writing, emptied. A file that has gone is made again, exclusively;
// a name that now belongs to something else (a link, another user's file) is refused.
int OpenForWriting(const std::string& name) {
    // O_NOFOLLOW makes open fail on a symbolic link at the name. There is no O_TRUNC, so a file
    // that fails the checks below is never emptied.
    int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing file is made again; any other open error gives -1.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Truncation comes only after the file passed the ownership and mode check.
    if (!IsPrivateFile(fd) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Retries EINTR and continues after short writes; writing zero bytes counts as failure, so the
// loop cannot spin.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The whole file; false when it cannot be opened or read.
bool ReadAll(const std::string& name, std::vector<std::uint8_t>& bytes) {
    // An empty name means no snapshot file was made.
    if (name.empty()) return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // A file that fails the check leaves ok false, so the loop never runs and bytes stays as it
    // was.
    bool ok = IsPrivateFile(fd);
    std::uint8_t buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // n == 0 is end of file with ok still true; n < 0 has already set ok to false. Both stop
        // the loop.
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return ok;
}

// ---- encoding ----------------------------------------------------------------------------------

class Writer {
public:
    // Put stores the n low bytes lowest first: I16(0x1234) gives 0x34 then 0x12, whatever the
    // host's byte order.
    std::vector<std::uint8_t> bytes;

    // Negative values go through the unsigned cast, so -2 is written as 0xFE, 0xFF.
    void I16(std::int16_t v) { Put(static_cast<std::uint16_t>(v), 2); }
    void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); }
    // Floats and doubles are written by their bit patterns, so every value, non-finite ones
    // included, comes back exactly; the decoder rejects non-finite coordinates and viewpoints.
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put(bits, 4);
    }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Put(bits, 8);
    }

private:
    void Put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads the Writer's layout; each getter returns false, without moving, when too few bytes remain.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Remaining() const { return size_ - pos_; }
    bool I16(std::int16_t& v) {
        std::uint64_t bits;
        if (!Get(bits, 2)) return false;
        // Going through uint16 turns bytes 0xFE, 0xFF back into -2.
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint64_t bits;
        if (!Get(bits, 4)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        return true;
    }
    bool F32(float& v) {
        std::uint64_t bits;
        if (!Get(bits, 4)) return false;
        const auto b32 = static_cast<std::uint32_t>(bits);
        std::memcpy(&v, &b32, 4);
        return true;
    }
    bool F64(double& v) {
        std::uint64_t bits;
        if (!Get(bits, 8)) return false;
        std::memcpy(&v, &bits, 8);
        return true;
    }

private:
    // Checking Remaining before any byte is read makes a truncated snapshot fail instead of
    // reading past size.
    bool Get(std::uint64_t& v, int n) {
        if (Remaining() < static_cast<std::size_t>(n)) return false;
        v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Where the live face records end: NextFreeListIndex when the table keeps its invariants, and
// never beyond the list, so that even a damaged table cannot make the writer read past it.
std::int32_t ListLength() {
    std::int32_t end = 0;
    for (int f = 0; f < nFaces && f < faceCapacity; ++f) {
        const std::int32_t s = faceTable[f];
        // A negative start marks a dead face; a start outside the list is skipped, so
        // faceVertexList[s] is never read out of range.
        if (s < 0 || s >= listCapacity) continue;
        // A record is its count followed by that many vertex numbers: start 10 with count 4 ends
        // at 15.
        const std::int64_t e = static_cast<std::int64_t>(s) + faceVertexList[s] + 1;
        if (e > end) end = static_cast<std::int32_t>(e < listCapacity ? e : listCapacity);
    }
    return end;
}

// ---- decoding ----------------------------------------------------------------------------------

// The vertices and faces of a snapshot, checked before the model is touched.
struct SnapshotModel {
    std::int16_t slots = 0;
    std::vector<VertexInfo> info;
    std::vector<float> x, y, z;
    std::int16_t faces = 0;
    std::vector<std::int16_t> list;
    std::vector<std::int32_t> faceTable;
    // The largest group any in-use vertex names; ReadTail uses it as the lowest allowed nGroups.
    std::int16_t highestGroup = 0;
};

bool ReadModelPart(Reader& r, SnapshotModel& m) {
    // A negative slot count is refused before anything is allocated.
    if (!r.I16(m.slots) || m.slots < 0) return false;
    // At least one element, so index 0 exists; slot 0 is never read from the file and stays not in
    // use.
    const std::size_t n = static_cast<std::size_t>(m.slots > 0 ? m.slots : 1);
    m.info.assign(n, VertexInfo{0, 0, 0, VertexNotInUse});
    m.x.assign(n, 0.0f);
    m.y.assign(n, 0.0f);
    m.z.assign(n, 0.0f);
    for (int v = 1; v < m.slots; ++v) {
        std::int16_t flag;
        if (!r.I16(flag)) return false;
        // Flag 0 leaves the slot not in use; any flag other than 0 or 1 is damage.
        if (flag == 0) continue;
        if (flag != 1) return false;
        VertexInfo& info = m.info[v];
        if (!r.I16(info.screenX) || !r.I16(info.screenY) || !r.I16(info.depth) ||
            !r.I16(info.group))
            return false;
        // A vertex in use may not carry the not-in-use marker as its group.
        if (info.group < 0 || info.group == VertexNotInUse) return false;
        if (!r.F32(m.x[v]) || !r.F32(m.y[v]) || !r.F32(m.z[v])) return false;
        if (!std::isfinite(m.x[v]) || !std::isfinite(m.y[v]) || !std::isfinite(m.z[v]))
            return false;
        if (info.group > m.highestGroup) m.highestGroup = info.group;
    }

    std::int32_t length = 0;
    if (!r.I16(m.faces) || m.faces < 0 || !r.I32(length) || length < 0) return false;
    // A snapshot with no vertex slots may hold no faces and no list.
    if (m.slots == 0 && (m.faces != 0 || length != 0)) return false;
    // Checked against what the file holds before anything is allocated for it.
    if (static_cast<std::uint64_t>(length) * 2 + static_cast<std::uint64_t>(m.faces) * 4 >
        r.Remaining())
        return false;
    m.list.resize(static_cast<std::size_t>(length));
    // The size check above guarantees the bytes for the list and the face table, so these reads
    // succeed.
    for (auto& e : m.list) r.I16(e);
    m.faceTable.resize(static_cast<std::size_t>(m.faces));
    for (auto& s : m.faceTable) r.I32(s);

    // Vertex 0 and numbers at or beyond slots never count as in use.
    auto inUse = [&](int v) { return v >= 1 && v < m.slots && m.info[v].group != VertexNotInUse; };
    for (int f = 0; f < m.faces; ++f) {
        const std::int32_t s = m.faceTable[f];
        if (s < 0) continue;
        if (s >= length) return false;
        const int count = m.list[s];
        // The record's last number sits at s + count, which must lie inside the list: start 0 with
        // count 3 needs a length of at least 4.
        if (count < 1 || static_cast<std::int64_t>(s) + count >= length) return false;
        for (int k = 1; k <= count; ++k) {
            const int e = m.list[s + k];
            // A list entry may be negative; the vertex it names is its absolute value.
            if (!inUse(e < 0 ? -e : e)) return false;
        }
    }
    // The last face is live and its record ends the list (the model store's invariants).
    if (m.faces > 0) {
        const std::int32_t s = m.faceTable[m.faces - 1];
        // Example: a last face starting at 6 with count 3 needs a length of exactly 10.
        if (s < 0 || s + m.list[s] + 1 != length) return false;
    } else if (length != 0) {
        return false;
    }
    return true;
}

void ReportDamage() {
    MessageBox(shellState.MainWindow, "I/O problem", "Error", MB_OK | MB_ICONERROR);
}

void InstallModel(const SnapshotModel& m) {
    HWND owner = shellState.MainWindow;
    // Empties the present model first; a snapshot with no slots leaves it empty.
    ClearModel(0);
    if (m.slots == 0) return;
    EnsureVertexCapacity(owner, m.slots);
    tablesAllocated = true;
    // Slot 0 is never a vertex.
    vertexTable.info[0].group = VertexNotInUse;
    for (int v = 1; v < m.slots; ++v) {
        vertexTable.info[v] = m.info[v];
        vertexTable.x[v] = m.x[v];
        vertexTable.y[v] = m.y[v];
        vertexTable.z[v] = m.z[v];
    }
    nVertexSlots = m.slots;
    EnsureFaceCapacity(owner, m.faces);
    EnsureListCapacity(owner, static_cast<std::int32_t>(m.list.size()));
    // The list and face table are copied only after their capacities were raised to the snapshot's
    // sizes.
    std::copy(m.list.begin(), m.list.end(), faceVertexList.begin());
    std::copy(m.faceTable.begin(), m.faceTable.end(), faceTable.begin());
    nFaces = m.faces;
}

// Reads groups, modes, selection and viewpoint into the restored model. False when some part
// of them was damaged (what could be read is kept).
bool ReadTail(Reader& r, const SnapshotModel& m) {
    // Each part that fails keeps its present value and clears intact, but reading goes on to the
    // next part.
    bool intact = true;
    std::int16_t groups = 0, lastAction = 0, mode = 0, k = 0;
    // A group count below a group in use is raised to the highest one.
    if (!r.I16(groups) || groups < m.highestGroup) {
        intact = false;
        groups = m.highestGroup;
    }
    nGroups = groups;
    // LastAction is only read past; RestoreUndoSnapshotData sets it afterwards.
    if (!r.I16(lastAction)) intact = false;
    // Only modes from ModeWireFrame to ModeGridBox are taken, and SetDisplayMode runs only when
    // the mode differs.
    if (r.I16(mode) && mode >= ModeWireFrame && mode <= ModeGridBox) {
        if (mode != displayState.DisplayMode) SetDisplayMode(mode);
    } else {
        intact = false;
    }

    if (!r.I16(k) || k < 0) {
        intact = false;
        k = 0;
    }
    // seen catches a vertex listed twice; it has at least one element.
    std::vector<bool> seen(static_cast<std::size_t>(nVertexSlots > 0 ? nVertexSlots : 1), false);
    int read = 0;
    for (; read < k; ++read) {
        std::int16_t v;
        if (!r.I16(v)) break;
        // Unused or repeated vertex numbers are left out and mark the tail as damaged.
        if (!VertexInUse(v) || seen[v]) {
            intact = false;
            continue;
        }
        seen[v] = true;
        // The list was emptied with the model and holds no free slot: a plain append.
        AddToPointList(PointList, static_cast<std::int16_t>(-v));
    }
    // A snapshot that ended early, or a selection count different from k, is damage.
    if (read < k || PointList.selected != k) intact = false;

    double rho = 0, theta = 0, phi = 0;
    if (r.F64(rho) && r.F64(theta) && r.F64(phi)) {
        // A value that does not fit in float becomes infinite and is refused below; for example, a
        // rho of 1e300.
        const Viewpoint restored{static_cast<float>(rho), static_cast<float>(theta),
                                 static_cast<float>(phi)};
        if (std::isfinite(restored.rho) && std::isfinite(restored.theta) &&
            std::isfinite(restored.phi)) {
            viewpoint = restored;
        } else {
            intact = false;
        }
    } else {
        intact = false;
    }
    return intact;
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

std::vector<std::uint8_t> EncodeUndoSnapshot() {
    Writer w;
    // A slot count outside the table writes an empty vertex part, so the loop never reads past
    // vertexCapacity.
    const int slots = nVertexSlots > 0 && nVertexSlots <= vertexCapacity ? nVertexSlots : 0;
    w.I16(static_cast<std::int16_t>(slots));
    for (int v = 1; v < slots; ++v) {
        const VertexInfo& info = vertexTable.info[v];
        // An unused slot costs only its two-byte flag.
        if (info.group == VertexNotInUse) {
            w.I16(0);
            continue;
        }
        w.I16(1);
        w.I16(info.screenX);
        w.I16(info.screenY);
        w.I16(info.depth);
        w.I16(info.group);
        w.F32(vertexTable.x[v]);
        w.F32(vertexTable.y[v]);
        w.F32(vertexTable.z[v]);
    }
    // The face count is clamped the same way, so faceTable is never read past faceCapacity.
    const int faces = nFaces > 0 && nFaces <= faceCapacity ? nFaces : 0;
    const std::int32_t length = ListLength();
    w.I16(static_cast<std::int16_t>(faces));
    w.I32(length);
    for (std::int32_t i = 0; i < length; ++i) w.I16(faceVertexList[i]);
    for (int f = 0; f < faces; ++f) w.I32(faceTable[f]);
    w.I16(nGroups);
    w.I16(displayState.LastAction);
    w.I16(displayState.DisplayMode);

    std::vector<std::int16_t> selection;
    ListType& list = PointList;
    // The walk moves the point list's own cursor, which is set back to the start first.
    list.cursor = 0;
    while (NextListEntry(list)) {
        selection.push_back(list.entries[list.cursor]);
        ++list.cursor;
    }
    w.I16(static_cast<std::int16_t>(selection.size()));
    for (std::int16_t v : selection) w.I16(v);
    w.F64(viewpoint.rho);
    w.F64(viewpoint.theta);
    w.F64(viewpoint.phi);
    return std::move(w.bytes);
}

bool RestoreUndoSnapshotData(const std::uint8_t* data, std::size_t size) {
    // A null pointer is read as zero bytes, which ReadModelPart refuses.
    Reader r(data, data != nullptr ? size : 0);
    SnapshotModel m;
    // Only this check runs before the model changes; a refused snapshot leaves the model as it was
    // and turns Undo off.
    if (!ReadModelPart(r, m)) {
        ReportDamage();
        EnableUndo(false);
        return false;
    }
    InstallModel(m);
    // From here on the model has been replaced, so damage in the tail is reported but the restore
    // still succeeds.
    if (!ReadTail(r, m)) ReportDamage();
    displayState.LastAction = ActionModelChanged;
    InvalidateMainWindow();
    EnableUndo(false);
    // With fewer than 2 slots there is no vertex, since slot 0 is never one.
    if (nVertexSlots < 2) DisableModelCommands();
    return true;
}

std::string MakeUndoFileName() {
    // The cleanup is installed before the file exists, so the file is covered from its first
    // moment.
    InstallExitCleanup();
    // A name still registered belongs to an earlier main window of this process.
    RemoveRegisteredFile();
    std::error_code error;
    std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error || directory.empty()) directory = "/tmp";
    std::string pattern = (directory / "tesmo-undo-XXXXXX").string();
    // The name must fit registeredName together with its terminating nul; otherwise no file is
    // made and "" is returned.
    if (pattern.size() >= sizeof registeredName) return {};
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {};
    ::close(fd);
    // The copy includes the terminating nul (size + 1).
    std::memcpy(registeredName, pattern.c_str(), pattern.size() + 1);
    return pattern;
}

void SaveUndoSnapshot() {
    const std::string& name = shellState.UndoFileName;
    if (name.empty()) return;
    const int fd = OpenForWriting(name);
    // Without the file, the history and the Undo item stay as they were.
    if (fd < 0) return;
    HCURSOR previous = ShowHourglass();
    bool ok = false;
    std::vector<std::uint8_t> state;
    // bad_alloc while encoding or writing counts as failure.
    try {
        state = EncodeUndoSnapshot();
        ok = WriteAll(fd, state);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // An error reported by close counts as failure too.
    if (::close(fd) != 0) ok = false;
    // The history's newest step is what the file holds; a snapshot that failed leaves no step
    // behind that Undo could skip to.
    if (ok) {
        // Undo is enabled from the file even when this push fails and empties the history.
        PushUndoState(state, true);
    } else {
        ClearUndoHistory();
    }
    RefreshRedoItem();
    EnableUndo(ok);
    RestoreCursor(previous);
}

void RestoreUndoSnapshot() {
    std::vector<std::uint8_t> bytes;
    // When the file cannot be opened, bytes stays empty and RestoreUndoSnapshotData refuses it.
    ReadAll(shellState.UndoFileName, bytes);
    std::vector<std::uint8_t> replaced;
    try {
        // The present state is encoded before the restore overwrites it; without memory for it,
        // Undo still goes ahead, but no redo step is kept.
        replaced = EncodeUndoSnapshot();
    } catch (const std::bad_alloc&) {
        replaced.clear();
    }
    // A refused snapshot leaves the history untouched.
    if (!RestoreUndoSnapshotData(bytes.data(), bytes.size())) return;
    // The newest undo entry holds the state just restored from the file, so it leaves the history.
    DropUndoState();
    if (!replaced.empty()) PushRedoState(replaced);
    // The next older step goes into the file, where Undo reads it.
    std::vector<std::uint8_t> older;
    bool more = false;
    // If the older state cannot be written, the history is cleared and Undo turns off, so the file
    // never holds anything other than the newest step; with no older step, Undo turns off as well.
    if (PeekUndoState(older)) {
        const int fd = OpenForWriting(shellState.UndoFileName);
        more = fd >= 0 && WriteAll(fd, older);
        if (fd >= 0 && ::close(fd) != 0) more = false;
        if (!more) ClearUndoHistory();
    }
    EnableUndo(more);
    // NoteHistoryChanges compares later models with this fingerprint.
    undoHistory.modelAfterStep = ModelFingerprint();
    RefreshRedoItem();
}

void RedoUndoneStep() {
    std::vector<std::uint8_t> state;
    if (!PopRedoState(state)) {
        RefreshRedoItem();
        return;
    }
    std::vector<std::uint8_t> replaced = EncodeUndoSnapshot();
    // The popped state is gone, so the remaining redo steps go too.
    if (!RestoreUndoSnapshotData(state.data(), state.size())) {
        ClearRedoStates();
        RefreshRedoItem();
        return;
    }
    // What Redo replaced is the state Undo goes back to: the file and the newest step.
    bool ok = false;
    const int fd = OpenForWriting(shellState.UndoFileName);
    if (fd >= 0) {
        ok = WriteAll(fd, replaced);
        if (::close(fd) != 0) ok = false;
    }
    if (ok) {
        // forgetRedo is false, so older redo steps stay available.
        PushUndoState(replaced, false);
    } else {
        ClearUndoHistory();
    }
    EnableUndo(ok);
    undoHistory.modelAfterStep = ModelFingerprint();
    RefreshRedoItem();
}

void RefreshRedoItem() { EnableCommand(CmdRedo, CanRedo()); }

void NoteHistoryChanges() {
    // Nothing happens while there is nothing to redo, or while the model still matches what the
    // last Undo or Redo left.
    if (!CanRedo() || ModelFingerprint() == undoHistory.modelAfterStep) return;
    ClearRedoStates();
    RefreshRedoItem();
}

void ForgetUndoHistory() {
    ClearUndoHistory();
    RefreshRedoItem();
}

void DeleteUndoFile() {
    if (!shellState.UndoFileName.empty()) ::unlink(shellState.UndoFileName.c_str());
    // The name is unregistered as well, so the exit and signal handlers do not unlink it again.
    if (shellState.UndoFileName == registeredName) registeredName[0] = '\0';
    shellState.UndoFileName.clear();
}
