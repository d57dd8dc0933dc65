#include "files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "files/file_names.h"
#include "files/text_scanner.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"
#include "view/viewing.h"

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Appends " %f" of the value with the trailing zeros (and then a bare period) removed: 1.5 is
// " 1.5", 2.0 is " 2", 10.0 is " 10".
void AppendCoordinate(std::string& out, float value) {
    char text[64];
    text[0] = ' ';
    // Fixed notation with six decimals from the exact binary value gives the same digits as the
    // C library's "%f".
    const auto result = std::to_chars(text + 1, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    char* last = result.ptr;
    while (last - 1 > text && last[-1] == '0') --last;
    if (last[-1] == '.' && last[-2] >= '0' && last[-2] <= '9') --last;
    out.append(text, last);
}

void AppendInt(std::string& out, int value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void ShowError(const std::string& text) {
    MessageBox(GetMainWindow(), text, "Error", MB_OK | MB_ICONSTOP);
}

}  // namespace

std::string FormatDataFile() {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max<int>(nVertexSlots, 0)) * 40 +
                static_cast<std::size_t>(std::max<int>(nFaces, 0)) * 4 * 7);
    for (int i = 1; i < nVertexSlots; ++i) {
        if (vertexTable.info[i].group == VertexNotInUse) continue;
        AppendInt(out, i);
        AppendCoordinate(out, vertexTable.x[i]);
        AppendCoordinate(out, vertexTable.y[i]);
        AppendCoordinate(out, vertexTable.z[i]);
        out += "\r\n";
    }
    out += "Faces:\r\n";
    for (int f = 0; f < nFaces; ++f) {
        const std::int32_t s = faceTable[f];
        if (s < 0) continue;
        const int n = faceVertexList[s];
        for (int k = 1; k <= n; ++k) {
            out += ' ';
            AppendInt(out, faceVertexList[s + k]);
        }
        out += ".\r\n";
    }
    if (nGroups >= 1) {
        out += "Groups:\r\n";
        AppendInt(out, nGroups);
        out += "\r\n";
        // The members of every group in ascending vertex order, sorted by counting so that many
        // groups do not mean a pass over all vertices each.
        std::vector<std::int32_t> first(static_cast<std::size_t>(nGroups) + 2, 0);
        for (int i = 1; i < nVertexSlots; ++i) {
            const int g = vertexTable.info[i].group;
            if (g >= 1 && g <= nGroups) ++first[g + 1];
        }
        for (int g = 1; g <= nGroups; ++g) first[g + 1] += first[g];
        std::vector<std::int16_t> members(static_cast<std::size_t>(first[nGroups + 1]));
        std::vector<std::int32_t> next(first.begin(), first.end() - 1);
        for (int i = 1; i < nVertexSlots; ++i) {
            const int g = vertexTable.info[i].group;
            if (g >= 1 && g <= nGroups) members[next[g]++] = static_cast<std::int16_t>(i);
        }
        for (int g = 1; g <= nGroups; ++g) {
            int count = 0;
            for (std::int32_t k = first[g]; k < first[g + 1]; ++k) {
                out += ' ';
                AppendInt(out, members[k]);
                if (++count % 10 == 0) out += "\r\n";
            }
            out += "!\r\n";
        }
    }
    return out;
}

bool WriteDataFile(const std::string& requestedName) {
    const std::string name = AddDefaultExtension(requestedName, ".dat");
    if (!ConfirmOverwrite(name)) return false;

    // The new contents go to a fresh file beside the old one, which is replaced only when the
    // new one is complete: a full disk or an I/O error must not cost the user the saved model.
    std::filesystem::path target(name);
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) target = resolved;
    }
    // Only a regular file (or none) can be replaced this way; a device or a folder of that name
    // is not overwritten.
    const auto kind = std::filesystem::status(target, ec).type();
    if (kind != std::filesystem::file_type::regular &&
        kind != std::filesystem::file_type::not_found) {
        ShowError("Cannot open file " + name);
        return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temporary = (folder / ".tesmo-save-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        ShowError("Cannot open file " + name);
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const std::string contents = FormatDataFile();
    bool ok = WriteAll(fd, contents);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        ShowError("Cannot write file " + name);
    }
    SetCursor(previous);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

constexpr unsigned StopIcon = MB_OK | MB_ICONSTOP;

bool ReadWholeFile(const std::string& name, std::string& contents) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before fstat could refuse it.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // Only regular files: a device such as /dev/zero would never end.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

// One reading of a file into the model. The text is scanned twice: a counting pass that checks
// the file and fixes the sizes, and a storing pass that fills the tables. The storing pass reads
// the faces with exactly the tokenisation of the counting pass (numbers, then everything up to
// the end mark), so it can never store more faces or entries than were counted.
class Reader {
public:
    Reader(HWND window, std::string_view text, int mode, float& viewDistance)
        : window_(window), text_(text), import_(mode == LoadModeImport),
          viewDistance_(viewDistance) {}

    int Run();

private:
    int Fail(const std::string& message, const char* caption, unsigned style) {
        MessageBox(window_, message, caption, style);
        return 1;
    }
    // A failure of the counting pass: on Import the model is untouched but the selection, which
    // may already name vertices beyond the model, is emptied.
    int FailCounting(const std::string& message, const char* caption, unsigned style) {
        if (import_) ClearPointList(PointList);
        return Fail(message, caption, style);
    }

    HWND window_;
    std::string_view text_;
    bool import_;
    float& viewDistance_;
};

int Reader::Run() {
    // The offset is the highest vertex number the model has allotted. A model without tables
    // (nVertexSlots 0) has allotted none: the file's numbers are then taken as they are, never
    // lowered onto the unused number 0.
    const int offset = import_ ? std::max<int>(nVertexSlots - 1, 0) : 0;
    const int firstFace = import_ ? nFaces : 0;
    std::int32_t nextFree;
    int highest;
    if (import_) {
        nextFree = NextFreeListIndex();
        DeselectAll(window_);
        highest = offset;
    } else {
        ClearModel(0);
        nextFree = 0;
        highest = -1;
    }
    const int highestStart = highest;

    // ---- Counting pass ----
    TextScanner scan(text_);
    std::vector<bool> inList(import_ ? MaxVertexSlots : 0);
    for (;;) {
        std::int64_t number;
        if (!scan.ReadInt(number)) break;
        int items = 1;
        if (scan.SkipFloat()) {
            ++items;
            if (scan.SkipFloat()) {
                ++items;
                if (scan.SkipFloat()) ++items;
            }
        }
        if (items < 4 || number <= 0) return FailCounting("Incorrect input file", nullptr, StopIcon);
        if (number > MaxVertexNumber) {
            return FailCounting("Vertex number too large for type int", "Error", StopIcon);
        }
        int v = static_cast<int>(number);
        if (import_) {
            v += offset;
            if (v > MaxVertexNumber) {
                return FailCounting("Resulting vertex numbers too large", "Error", StopIcon);
            }
            // Selecting toggles: a number that occurs twice ends up unselected. A number not
            // yet in a list without free slots is appended directly, which saves the search.
            const bool append = !inList[v] && PointList.selected == PointList.used;
            inList[v] = AddToPointList(PointList, static_cast<std::int16_t>(append ? -v : v)) == 1;
        }
        if (v > highest) highest = v;
    }
    if (highest == highestStart) return FailCounting("Cannot read input file", "Error", StopIcon);

    for (;;) {
        const int c = scan.GetChar();
        if (c < 0) return FailCounting("No faces in input file", "Error", MB_OK);
        if (c == 'F' || c == 'f') break;
    }
    const int a = scan.GetChar();
    if (a != 'a' && a != 'A') return FailCounting("No faces in input file", "Error", MB_OK);
    scan.SkipLine();
    const std::size_t facesStart = scan.Position();

    std::int64_t facesCounted = 0;
    std::int64_t entriesCounted = 0;
    for (;;) {
        std::int64_t value;
        std::int64_t count = 0;
        while (scan.ReadInt(value)) ++count;
        if (count == 0) break;
        // A face's count is one 16-bit entry of the list.
        if (count > 32767) return FailCounting("Incorrect input file", nullptr, StopIcon);
        ++facesCounted;
        entriesCounted += count + 1;
        if (!scan.SkipPast('.', '#')) {
            return FailCounting("Period (\".\") required in face specification", "Error",
                                StopIcon);
        }
    }
    if (firstFace + facesCounted > MaxFaces) {
        return FailCounting("Too many faces", "Error", StopIcon);
    }
    const int lastFace = firstFace + static_cast<int>(facesCounted);  // one past
    const std::int64_t entriesNeeded = nextFree + entriesCounted;

    // ---- Vertex slots ----
    nVertexSlots = static_cast<std::int16_t>(highest + 1);
    EnsureVertexCapacity(window_, nVertexSlots);
    for (int v = import_ ? offset + 1 : 0; v <= highest; ++v) {
        vertexTable.info[v].group = VertexNotInUse;
    }

    // ---- Storing pass ----
    if (!import_) {
        gridBox.xmin = gridBox.ymin = gridBox.zmin = 1.0e15f;
        gridBox.xmax = gridBox.ymax = gridBox.zmax = -1.0e15f;
    }
    TextScanner store(text_);
    for (;;) {
        const std::size_t lineStart = store.Position();
        std::int64_t number;
        float x, y, z;
        if (!store.ReadInt(number) || !store.ReadFloat(x) || !store.ReadFloat(y) ||
            !store.ReadFloat(z)) {
            store.SetPosition(lineStart);
            break;
        }
        const int v = static_cast<int>(number) + offset;
        GridBox& b = gridBox;
        if (x < b.xmin) b.xmin = x;
        if (x > b.xmax) b.xmax = x;
        if (y < b.ymin) b.ymin = y;
        if (y > b.ymax) b.ymax = y;
        if (z < b.zmin) b.zmin = z;
        if (z > b.zmax) b.zmax = z;
        vertexTable.x[v] = x;
        vertexTable.y[v] = y;
        vertexTable.z[v] = z;
        vertexTable.info[v].group = 0;
    }
    viewDistance_ = DefaultViewDistance();
    store.SetPosition(facesStart);

    EnsureFaceCapacity(window_, lastFace);
    // Beyond 32 bits the list cannot grow: EnsureListCapacity reports it like exhausted memory.
    EnsureListCapacity(window_, static_cast<std::int32_t>(std::min<std::int64_t>(entriesNeeded,
                                                                                 INT32_MAX)));
    tablesAllocated = true;

    // nFaces counts only faces stored completely, so a failure leaves no half-read face behind.
    nFaces = static_cast<std::int16_t>(firstFace);
    for (int f = firstFace; f < lastFace; ++f) {
        std::int32_t count = 0;
        std::int64_t value;
        while (store.ReadInt(value)) {
            // The scanner saturates at the 64-bit limits, so the lowest value has no negation.
            if (value < -32767 || value > 32767) {
                return Fail("Too large face vertex number", "Error", StopIcon);
            }
            const int v = static_cast<int>(value < 0 ? -value : value) + offset;
            if (v >= nVertexSlots || vertexTable.info[v].group == VertexNotInUse) {
                return Fail("Undefined vertex nr. " + std::to_string(v), nullptr, StopIcon);
            }
            ++count;
            faceVertexList[nextFree + count] = static_cast<std::int16_t>(value < 0 ? -v : v);
        }
        faceTable[f] = nextFree;
        faceVertexList[nextFree] = static_cast<std::int16_t>(count);
        nextFree += count + 1;
        nFaces = static_cast<std::int16_t>(f + 1);
        store.SkipPast('.', '#');
    }
    if (lastFace > firstFace) store.SkipLine();

    // ---- Groups ----
    store.SkipSpace();
    const int g = store.GetChar();
    if (g == 'G' || g == 'g') {
        const int base = nGroups;
        store.SkipLine();
        std::int64_t groups = 0;
        if (!store.ReadInt(groups) || groups < 0) groups = 0;
        // Group numbers must stay below the not-in-use mark.
        if (groups > MaxVertexNumber - base) groups = MaxVertexNumber - base;
        for (int i = 1; i <= groups && !store.AtEnd(); ++i) {
            std::int64_t member;
            while (store.ReadInt(member)) {
                // Far beyond any vertex (up to the scanner's 64-bit saturation) names none; the
                // sum is taken only where it cannot overflow.
                const bool near = member >= -2 * MaxVertexNumber && member <= 2 * MaxVertexNumber;
                const std::int64_t v = near ? member + offset : 0;
                if (v >= 1 && v < nVertexSlots &&
                    vertexTable.info[v].group != VertexNotInUse) {
                    vertexTable.info[v].group = static_cast<std::int16_t>(base + i);
                }
            }
            store.SkipLine();
        }
        nGroups = static_cast<std::int16_t>(base + groups);
    }

    for (int f = firstFace; f < nFaces; ++f) {
        if (!CheckFacePlanar(window_, f)) {
            return Fail("Vertices of specified face not coplanar", "Error", StopIcon);
        }
    }

    if (import_) {
        ComputeBoundingBox(false);
        viewDistance_ = DefaultViewDistance();
    }
    return 0;
}

void StartReading(int mode) {
    if (mode != LoadModeOpen && mode != LoadModeImport) {
        throw FatalError("Program error 9 (please contact author)");
    }
}

}  // namespace

int LoadDataText(HWND window, std::string_view text, int mode, float& viewDistance) {
    StartReading(mode);
    return Reader(window, text, mode, viewDistance).Run();
}

int LoadDataFile(HWND window, const std::string& requestedName, int mode, float& viewDistance) {
    StartReading(mode);
    const std::string name = AddDefaultExtension(requestedName, ".dat");
    std::string contents;
    if (!ReadWholeFile(ExistingNameIgnoringCase(name), contents)) {
        MessageBox(window, "Cannot open file " + name, "Input error", StopIcon);
        return 1;
    }
    return Reader(window, contents, mode, viewDistance).Run();
}
