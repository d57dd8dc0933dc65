// Undo and Redo through many steps: Ctrl+Z, Esc and Edit | Undo go back one step at a time,
// Ctrl+Y and Ctrl+Shift+Z forward again; the menu follows the history; a new model or a new
// change forgets what no longer follows; the history's file is private, has no name and goes
// with the program.
#include "shell/undo_history.h"

#include <dirent.h>
#include <sys/stat.h>

#include "files/data_file.h"
#include "model/test_limits.h"
#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "shell/undo_snapshot.h"
#include "tests/support/scenario.h"

namespace {

class UndoHistoryTest : public ScenarioTest {
protected:
    // One step of the kind the snapshot covers: the vertex `v` deleted.
    void DeleteVertex(int v) {
        SelectOnly({v});
        Command(CmdDelete);
    }
    // ... the lowest vertex in use (Delete renumbers the rest).
    void DeleteFirstVertex() {
        int v = 1;
        while (v < nVertexSlots && !VertexInUse(v)) ++v;
        DeleteVertex(v);
    }
    static int VerticesInUse() {
        int n = 0;
        for (int v = 1; v < nVertexSlots; ++v) n += VertexInUse(v);
        return n;
    }
    // The model as Save as writes it.
    std::string SavedAs(const std::string& name) {
        const std::string path = (dir / name).string();
        host->AnswerFileDialog(path);
        host->AnswerMessageBoxes({IDYES});
        Command(CmdSaveAs);
        host->messageBoxAnswers.clear();
        return ReadFile(path);
    }
    void Key(int key, unsigned modifiers) {
        host->Key(key, modifiers);
        Run();
    }
};

TEST_F(UndoHistoryTest, CtrlZThreeTimesThenCtrlYTwiceGivesTheMatchingStep) {
    OpenText(CubeText);
    std::vector<std::string> steps{SavedAs("step0.dat")};
    for (int v : {8, 3, 6, 1}) {
        DeleteVertex(v);
        steps.push_back(SavedAs("step" + std::to_string(steps.size()) + ".dat"));
    }
    ASSERT_NE(steps[4], steps[3]);
    for (int i = 0; i < 3; ++i) Key('Z', MK_CONTROL);
    EXPECT_EQ(SavedAs("after-undo.dat"), steps[1]);
    EXPECT_FALSE(Grayed(CmdUndo));
    EXPECT_FALSE(Grayed(CmdRedo));
    Key('Y', MK_CONTROL);
    Key('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(SavedAs("after-redo.dat"), steps[3]);
    EXPECT_FALSE(Grayed(CmdRedo));
    Key('Y', MK_CONTROL);
    EXPECT_EQ(SavedAs("all-again.dat"), steps[4]);
    EXPECT_TRUE(Grayed(CmdRedo)) << "nothing left to redo";
    EXPECT_FALSE(FatalErrorOccurred());
}

TEST_F(UndoHistoryTest, EscAndEditUndoGoBackOneStepEachThroughMoreThanAHundredSteps) {
    OpenText(Points(130));
    const std::string original = FormatDataFile();
    std::vector<std::string> after;
    for (int step = 1; step <= 120; ++step) {
        DeleteFirstVertex();
        after.push_back(FormatDataFile());
    }
    ASSERT_EQ(VerticesInUse(), 10);
    ASSERT_EQ(UndoSteps(), 120u);
    for (int i = 119; i >= 0; --i) {
        ASSERT_FALSE(Grayed(CmdUndo)) << i;
        if (i % 2 == 0) {
            Key(VK_ESCAPE, 0);
        } else {
            Command(CmdUndo);
        }
        ASSERT_EQ(FormatDataFile(), i > 0 ? after[i - 1] : original) << i;
    }
    EXPECT_TRUE(Grayed(CmdUndo)) << "the history is used up";
    Key(VK_ESCAPE, 0);
    EXPECT_EQ(FormatDataFile(), original);
    for (int i = 0; i < 120; ++i) Command(CmdRedo);
    EXPECT_EQ(FormatDataFile(), after.back());
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(UndoHistoryTest, TheHistoryKeepsItsNewestStepsOnly) {
    const int vertices = static_cast<int>(MaxUndoSteps) + 30;
    OpenText(Points(vertices));
    for (int step = 1; step <= static_cast<int>(MaxUndoSteps) + 20; ++step) DeleteFirstVertex();
    ASSERT_EQ(VerticesInUse(), 10);
    EXPECT_EQ(UndoSteps(), MaxUndoSteps);
    // The file holds no more than the states kept (plus what compaction has not yet reclaimed).
    struct stat st {};
    ASSERT_EQ(::fstat(undoHistory.fd, &st), 0);
    EXPECT_LE(static_cast<std::uint64_t>(st.st_size), 2 * undoHistory.live + (4u << 20));
    for (std::size_t i = 0; i < MaxUndoSteps; ++i) Command(CmdUndo);
    EXPECT_TRUE(Grayed(CmdUndo));
    // Back to the state before the oldest step kept: the first 20 deletions stay.
    EXPECT_EQ(VerticesInUse(), vertices - 20);
}

TEST_F(UndoHistoryTest, ANewChangeOrANewModelForgetsWhatNoLongerFollows) {
    OpenText(CubeText);
    DeleteVertex(1);
    DeleteVertex(2);
    Command(CmdUndo);
    ASSERT_FALSE(Grayed(CmdRedo));
    // A change the history does not record (a new vertex) makes the step to redo meaningless.
    host->OnDialog("CREATEVERTEX", [](HeadlessHost::DialogDriver& d) {
        d.Type(6009, "5");
        d.Ok();
    });
    Command(CmdVertex);
    EXPECT_TRUE(Grayed(CmdRedo));
    EXPECT_EQ(RedoSteps(), 0u);
    // A recorded change forgets the steps to redo as well.
    DeleteVertex(3);
    Command(CmdUndo);
    ASSERT_FALSE(Grayed(CmdRedo));
    DeleteVertex(4);
    EXPECT_TRUE(Grayed(CmdRedo));

    // Open starts a new model: nothing to undo or redo.
    ASSERT_GT(UndoSteps(), 0u);
    OpenText(CubeText, "other.dat");
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(Grayed(CmdUndo));
    EXPECT_TRUE(Grayed(CmdRedo));
    DeleteVertex(5);
    host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
    host->AnswerMessageBoxes({IDNO});
    Command(CmdNew);
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(Grayed(CmdUndo));
}

// Where the history's file is among the open files of this process: its /proc/self/fd entry.
std::string OpenFileWithId(std::uint64_t device, std::uint64_t inode) {
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) return {};
    std::string found;
    while (const dirent* e = ::readdir(fds)) {
        const std::string path = std::string("/proc/self/fd/") + e->d_name;
        struct stat st {};
        if (e->d_name[0] == '.' || ::stat(path.c_str(), &st) != 0) continue;
        if (st.st_dev == device && st.st_ino == inode) found = path;
    }
    ::closedir(fds);
    return found;
}

TEST_F(UndoHistoryTest, TheFileIsPrivateNamelessAndGoneWithTheProgram) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "exit" : "fatal error");
        if (way > 0) {
            TearDown();
            SetUp();
        }
        OpenText(CubeText);
        DeleteVertex(2);
        std::uint64_t device = 0, inode = 0;
        ASSERT_TRUE(UndoHistoryFileId(device, inode));
        const std::string open = OpenFileWithId(device, inode);
        ASSERT_FALSE(open.empty());
        struct stat st {};
        ASSERT_EQ(::stat(open.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_nlink, 0u) << "no name anywhere";
        EXPECT_EQ(st.st_uid, ::geteuid());
        if (way == 0) {
            Command(CmdExit);
        } else {
            // The restore needs more table than there is: the program ends with an error.
            testLimits.tableGrowth = 16;
            Command(CmdUndo);
            testLimits.tableGrowth = 0;
            ASSERT_TRUE(FatalErrorOccurred());
        }
        EXPECT_TRUE(host->quitReceived);
        EndProgram();
        EXPECT_EQ(OpenFileWithId(device, inode), "");
        EXPECT_FALSE(UndoHistoryFileId(device, inode));
    }
}

}  // namespace
