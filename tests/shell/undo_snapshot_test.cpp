// The undo snapshot: its file, its layout, Undo after model changes, and damaged snapshots.
#include "tests/support/scenario.h"

#include <cstring>

#include <csignal>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>

#include "model/test_limits.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "shell/undo_snapshot.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"

namespace {

// The model as the tests compare it: vertices in use, live face records, selection, viewpoint.
struct ModelImage {
    std::int16_t slots = 0, faces = 0, groups = 0;
    std::vector<std::vector<float>> vertices;      // number, x, y, z, group
    std::vector<std::vector<std::int16_t>> records;  // per face slot: entries, or empty if deleted
    std::vector<std::int16_t> selection;
    float theta = 0, phi = 0;

    static ModelImage Take() {
        ModelImage m;
        m.slots = nVertexSlots;
        m.faces = nFaces;
        m.groups = nGroups;
        for (int v = 1; v < nVertexSlots; ++v)
            if (VertexInUse(v))
                m.vertices.push_back({float(v), vertexTable.x[v], vertexTable.y[v],
                                      vertexTable.z[v], float(vertexTable.info[v].group)});
        for (int f = 0; f < nFaces; ++f) {
            std::vector<std::int16_t> r;
            if (faceTable[f] >= 0) {
                const std::int32_t s = faceTable[f];
                r.assign(faceVertexList.begin() + s + 1,
                         faceVertexList.begin() + s + 1 + faceVertexList[s]);
            }
            m.records.push_back(r);
        }
        for (int i = 0; i < PointList.used; ++i)
            if (PointList.entries[i] > 0) m.selection.push_back(PointList.entries[i]);
        m.theta = viewpoint.theta;
        m.phi = viewpoint.phi;
        return m;
    }
    bool operator==(const ModelImage&) const = default;
};

// A little-endian reader of the snapshot, written from the layout alone.
struct Bytes {
    const std::vector<std::uint8_t>& b;
    std::size_t pos = 0;
    std::int64_t Int(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t(b.at(pos + i)) << (8 * i);
        pos += n;
        const int bits = 8 * n;
        return std::int64_t(v << (64 - bits)) >> (64 - bits);
    }
    float F32() {
        const auto v = static_cast<std::uint32_t>(Int(4));
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    double F64() {
        const auto v = static_cast<std::uint64_t>(Int(8));
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
};

class UndoTest : public ScenarioTest {
protected:
    std::vector<std::uint8_t> FileBytes() const {
        std::ifstream in(shellState.UndoFileName, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UndoTest, TheSnapshotFileIsPrivateAndGoneWhenTheProgramEnds) {
    const std::string name = shellState.UndoFileName;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::temp_directory_path());
    struct stat st {};
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    OpenText(CubeText);
    RightClickVertex(1);
    Command(CmdDelete);
    EXPECT_GT(std::filesystem::file_size(name), 0u);
    Command(CmdExit);
    EndProgram();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(UndoTest, TheSnapshotFileIsGoneAfterAFatalErrorToo) {
    const std::string name = shellState.UndoFileName;
    OpenText(CubeText);
    RightClickVertex(1);
    Command(CmdDelete);
    // The restore needs more table than there is: the program ends with "Cannot restore".
    testLimits.tableGrowth = 16;
    Command(CmdUndo);
    ASSERT_FALSE(host->messageBoxes.empty());
    EXPECT_EQ(host->messageBoxes.back().text, "Cannot restore");
    EXPECT_TRUE(FatalErrorOccurred());
    EXPECT_TRUE(host->quitReceived);
    testLimits.tableGrowth = 0;
    EndProgram();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(UndoTest, TheSnapshotFileIsGoneWhenTheProcessExitsOrIsTerminated) {
    const std::string name = shellState.UndoFileName;
    ASSERT_TRUE(std::filesystem::exists(name));
    // A copy of this process that ends without closing the window: by exit, then by SIGTERM.
    for (int way = 0; way < 2; ++way) {
        if (way > 0) std::ofstream(name, std::ios::binary) << "snapshot";
        ASSERT_TRUE(std::filesystem::exists(name));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (way == 0) std::exit(0);
            std::raise(SIGTERM);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (way == 1) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        }
        EXPECT_FALSE(std::filesystem::exists(name)) << way;
    }
}

TEST_F(UndoTest, ALinkPutInPlaceOfTheFileIsNeitherWrittenNorFollowed) {
    const std::string name = shellState.UndoFileName;
    const std::string victim = WriteFile("victim.txt", "keep me");
    std::filesystem::remove(name);
    std::filesystem::create_symlink(victim, name);
    OpenText(CubeText);
    RightClickVertex(1);
    Command(CmdInvisible);
    EXPECT_TRUE(Grayed(CmdUndo));
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
    std::filesystem::remove(name);
}

TEST_F(UndoTest, UndoAfterDeleteBringsBackModelSelectionAndViewpoint) {
    OpenText(CubeText);
    EXPECT_TRUE(Grayed(CmdUndo)) << "nothing to undo right after Open";
    RightClickVertex(3);
    RightClickVertex(6);
    viewpoint.theta = 35;
    viewpoint.phi = 60;
    InvalidateMainWindow();
    Run();
    const ModelImage before = ModelImage::Take();
    const auto picture = Pixels();

    Command(CmdDelete);
    EXPECT_FALSE(Grayed(CmdUndo));
    EXPECT_EQ(nVertexSlots, 7);
    viewpoint.theta = 80;
    viewpoint.phi = 10;

    Command(CmdUndo);
    EXPECT_EQ(ModelImage::Take(), before);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_TRUE(host->messageBoxes.empty());
    // The redraw after Undo shows the picture with its markers as before the deletion.
    EXPECT_EQ(Differences(picture), 0);
}

TEST_F(UndoTest, UndoTakesBackOnlyTheLastOfTwoChanges) {
    OpenText(CubeText);
    RightClickVertex(1);
    RightClickVertex(2);
    Command(CmdInvisible);
    const ModelImage afterFirst = ModelImage::Take();
    Command(CmdDelete);
    ASSERT_NE(ModelImage::Take(), afterFirst);
    Command(CmdUndo);
    EXPECT_EQ(ModelImage::Take(), afterFirst);
}

TEST_F(UndoTest, TheSnapshotHoldsTheModelInItsLayout) {
    // Vertex numbers 2 and 5 free, a group, a deleted face slot in the middle.
    OpenText("1 0 0 0\n3 1 0 0\n4 1 1 0\n6 0 1 0\n"
         "Faces:\n1 3 4 6.\n1 -3 6.\n3 4 6.\nGroups:\n1\n 3 4\n!\n");
    faceTable[1] = -1;
    RightClickVertex(6);
    RightClickVertex(1);
    const std::vector<std::uint8_t> before = EncodeUndoSnapshot();
    const std::int16_t lastAction = displayState.LastAction;
    Command(CmdInvisible);
    ASSERT_FALSE(Grayed(CmdUndo));
    // The file holds the model as it was before the command changed it.
    const std::vector<std::uint8_t> file = FileBytes();
    EXPECT_EQ(file, before);
    EXPECT_NE(file, EncodeUndoSnapshot());

    Bytes r{file};
    ASSERT_EQ(r.Int(2), 7);
    for (int v = 1; v <= 6; ++v) {
        const bool used = v != 2 && v != 5;
        ASSERT_EQ(r.Int(2), used ? 1 : 0) << v;
        if (!used) continue;
        EXPECT_EQ(r.Int(2), vertexTable.info[v].screenX);
        EXPECT_EQ(r.Int(2), vertexTable.info[v].screenY);
        EXPECT_EQ(r.Int(2), vertexTable.info[v].depth);
        EXPECT_EQ(r.Int(2), v == 3 || v == 4 ? 1 : 0);
        EXPECT_EQ(r.F32(), vertexTable.x[v]);
        EXPECT_EQ(r.F32(), vertexTable.y[v]);
        EXPECT_EQ(r.F32(), vertexTable.z[v]);
    }
    ASSERT_EQ(r.Int(2), 3);             // faces
    const std::int64_t length = r.Int(4);
    EXPECT_EQ(length, 4 + 1 + 3 + 1 + 3 + 1);
    std::vector<std::int16_t> list;
    for (int i = 0; i < length; ++i) list.push_back(static_cast<std::int16_t>(r.Int(2)));
    // Dead records are part of the list as they are.
    EXPECT_EQ(list, (std::vector<std::int16_t>{4, 1, 3, 4, 6, 3, 1, -3, 6, 3, 3, 4, 6}));
    EXPECT_EQ(r.Int(4), 0);
    EXPECT_EQ(r.Int(4), -1);
    EXPECT_EQ(r.Int(4), 9);
    EXPECT_EQ(r.Int(2), 1);                       // groups
    EXPECT_EQ(r.Int(2), lastAction);
    EXPECT_EQ(r.Int(2), ModeWireFrame);
    ASSERT_EQ(r.Int(2), 2);                       // selected
    EXPECT_EQ(r.Int(2), 6);
    EXPECT_EQ(r.Int(2), 1);
    EXPECT_EQ(r.F64(), double(viewpoint.rho));
    EXPECT_EQ(r.F64(), 20.0);
    EXPECT_EQ(r.F64(), 70.0);
    EXPECT_EQ(r.pos, file.size());
}

// Every shorter length of a good snapshot: cut in the vertices or faces, the model stays as it
// was; cut in the tail, the model is restored and the damage reported.
TEST_F(UndoTest, ATruncatedSnapshotLeavesAConsistentModelAndSaysIOProblem) {
    OpenText("1 0 0 0\n2 1 0 0\n3 1 1 0\n5 0 1 1\nFaces:\n1 2 3.\n2 3 5.\nGroups:\n1\n 1 5\n!\n");
    RightClickVertex(2);
    RightClickVertex(5);
    viewpoint.theta = 33;
    const std::vector<std::uint8_t> snapshot = EncodeUndoSnapshot();
    const ModelImage saved = ModelImage::Take();
    // The tail: groups, last action, display mode, k, two numbers, three doubles.
    const std::size_t tail = 2 + 2 + 2 + 2 + 2 * 2 + 3 * 8;

    // Another model to restore over, put back before every attempt.
    OpenText("1 5 5 5\n2 6 5 5\nFaces:\n1 2.\n");
    const ModelImage other = ModelImage::Take();
    const std::vector<std::uint8_t> otherSnapshot = EncodeUndoSnapshot();

    for (std::size_t cut = 0; cut <= snapshot.size(); ++cut) {
        ASSERT_TRUE(RestoreUndoSnapshotData(otherSnapshot.data(), otherSnapshot.size()));
        ASSERT_EQ(ModelImage::Take(), other);
        host->messageBoxes.clear();
        EnableUndo(true);
        const bool restored = RestoreUndoSnapshotData(snapshot.data(), cut);
        const ModelImage now = ModelImage::Take();
        if (cut == snapshot.size()) {
            EXPECT_TRUE(restored);
            EXPECT_EQ(now, saved);
            EXPECT_TRUE(host->messageBoxes.empty());
            continue;
        }
        ASSERT_EQ(host->messageBoxes.size(), 1u) << cut;
        EXPECT_EQ(host->messageBoxes[0].text, "I/O problem");
        EXPECT_EQ(host->messageBoxes[0].caption, "Error");
        EXPECT_EQ(host->messageBoxes[0].style, MB_OK | MB_ICONERROR);
        if (cut < snapshot.size() - tail) {
            EXPECT_FALSE(restored) << cut;
            EXPECT_EQ(now, other) << cut;
        } else {
            EXPECT_TRUE(restored) << cut;
            EXPECT_EQ(now.vertices, saved.vertices) << cut;
            EXPECT_EQ(now.records, saved.records) << cut;
            EXPECT_EQ(now.groups, 1) << cut;
            // A selection is either whole or reported; it never names a vertex not in use.
            for (std::int16_t v : now.selection) EXPECT_TRUE(VertexInUse(v)) << cut;
        }
        EXPECT_TRUE(Grayed(CmdUndo));
    }
}

TEST_F(UndoTest, ASnapshotThatIsNotAModelIsRefused) {
    OpenText(CubeText);
    const ModelImage cube = ModelImage::Take();
    RightClickVertex(1);
    Command(CmdInvisible);
    const std::vector<std::uint8_t> good = FileBytes();

    // Damage single fields of the model part: a vertex flag, a group word of 32767, a face
    // naming a vertex not in use, a face record outside the list.
    struct Damage {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const std::size_t vertexRecord = 2 + 8 + 12;
    const std::size_t facesAt = 2 + 8 * vertexRecord;
    const std::size_t listAt = facesAt + 2 + 4;
    const Damage damages[] = {
        {"flag 2", 2, {2, 0}},
        {"group not in use", 2 + 2 + 6, {0xFF, 0x7F}},
        {"vertex 0 in a face", listAt + 2, {0, 0}},
        {"vertex 9 in a face", listAt + 2, {9, 0}},
        {"count beyond the list", listAt, {0x40, 0}},
        {"negative list length", facesAt + 2, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"list longer than the file", facesAt + 2, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bad = good;
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + d.offset);
        OpenText(CubeText);
        host->messageBoxes.clear();
        EXPECT_FALSE(RestoreUndoSnapshotData(bad.data(), bad.size())) << d.what;
        EXPECT_EQ(ModelImage::Take(), cube) << d.what;
        ASSERT_EQ(host->messageBoxes.size(), 1u) << d.what;
        EXPECT_EQ(host->messageBoxes[0].text, "I/O problem");
    }

    // The same through the command, with the damaged file in place.
    std::vector<std::uint8_t> bad = good;
    bad.resize(facesAt);
    RightClickVertex(1);
    RightClickVertex(2);
    Command(CmdInvisible);
    const ModelImage changed = ModelImage::Take();
    std::ofstream(shellState.UndoFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    host->messageBoxes.clear();
    Command(CmdUndo);
    EXPECT_EQ(ModelImage::Take(), changed);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text, "I/O problem");
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_FALSE(FatalErrorOccurred());
}

TEST_F(UndoTest, UndoOfAnEmptyModelLeavesNoModel) {
    // Delete face takes its snapshot before it looks at the selection, also with no model.
    Command(CmdDeleteFace);
    ASSERT_FALSE(Grayed(CmdUndo));
    OpenText(CubeText);
    EnableUndo(true);
    Command(CmdUndo);
    EXPECT_EQ(nVertexSlots, 0);
    EXPECT_EQ(nFaces, 0);
    EXPECT_FALSE(tablesAllocated);
    EXPECT_FALSE(FatalErrorOccurred());
}

}  // namespace
