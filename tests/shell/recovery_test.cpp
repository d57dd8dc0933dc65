// A FatalError writes the model to a recovery file before the program ends.
#include "tests/support/scenario.h"

#include <cstdlib>

#include <sys/stat.h>

#include "files/data_file.h"
#include "model/fatal_error.h"
#include "shell/recovery.h"
#include "shell/unsaved_changes.h"

namespace {

// In the fatal-error message this separates the error text from the recovery file's path.
const std::string SavedTo = "\n\nThe model was saved to ";

class RecoveryTest : public ScenarioTest {
protected:
    // XDG_DATA_HOME is pointed two levels below the test folder, where nothing exists yet, so the
    // tests show that the recovery folder is created. The old values are kept for TearDown.
    void SetUp() override {
        ScenarioTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old != nullptr) oldDataHome = old;
        hadDataHome = old != nullptr;
        ::setenv("XDG_DATA_HOME", (dir / "share" / "deep").c_str(), 1);
        if (const char* home = std::getenv("HOME")) oldHome = home;
    }
    void TearDown() override {
        // The hook is cleared first so later tests draw markers normally, then the environment is
        // put back before the base TearDown.
        selectionHooks = SelectionHooks{};
        if (hadDataHome)
            ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", oldHome.c_str(), 1);
        ScenarioTest::TearDown();
    }
    std::string oldHome;
    // A command that raises FatalError halfway: Select all, whose marker drawing fails.
    void ForceFatalError() {
        // Select all reaches the marker drawing partway through, and the hook throws there.
        selectionHooks.drawSelectionMarks = [](HWND) { throw FatalError("Forced failure"); };
        Command(CmdSelectAll);
    }
    bool hadDataHome = false;
    std::string oldDataHome;
};

TEST_F(RecoveryTest, AFatalErrorWritesARecoveryFileThatOpensToTheSameModel) {
    Open(WriteFile("cube.dat", CubeText));
    Open(WriteFile("more.dat", "1 5 5 5\n2 6 5 5\n3 5 6 5\nFaces:\n1 2 3.\n"), CmdImport);
    // Captured before the failure, so the recovery file can be compared byte for byte with what
    // saving writes.
    const std::string expected = FormatDataFile();
    const std::uint64_t fingerprint = ModelFingerprint();

    ForceFatalError();
    ASSERT_TRUE(FatalErrorOccurred());
    ASSERT_FALSE(host->messageBoxes.empty());
    const auto& box = host->messageBoxes.back();
    EXPECT_EQ(box.caption, "Error");
    ASSERT_EQ(box.text.rfind("Forced failure" + SavedTo, 0), 0u) << box.text;
    // Everything after the prefix is taken as the path.
    const std::string path = box.text.substr(("Forced failure" + SavedTo).size());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir / "share" / "deep" / "tesmo");

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "share" / "deep" / "tesmo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadFile(path), expected);

    // Opened again, the recovery file is the model the user had.
    float rho = 0;
    // 12 slots: the cube's 8 vertices, 3 imported, plus one.
    ClearModel(0);
    ASSERT_EQ(LoadDataText(nullptr, ReadFile(path), LoadModeOpen, rho), 0);
    EXPECT_EQ(ModelFingerprint(), fingerprint);
    EXPECT_EQ(nVertexSlots, 12);
    EXPECT_EQ(nGroups, 0);
}

TEST_F(RecoveryTest, EachRecoveryFileHasANameOfItsOwn) {
    Open(WriteFile("cube.dat", CubeText));
    std::string error;
    // Two calls in a row get distinct names but the same content; error holds the reason when the
    // returned path is empty.
    const std::string a = WriteRecoveryFile(error);
    const std::string b = WriteRecoveryFile(error);
    ASSERT_FALSE(a.empty()) << error;
    ASSERT_FALSE(b.empty()) << error;
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadFile(a), ReadFile(b));
}

TEST_F(RecoveryTest, AFailureToWriteItIsReported) {
    Open(WriteFile("cube.dat", CubeText));
    // The data folder is a file: nothing can be made below it.
    const std::string blocker = WriteFile("blocker", "x");
    ::setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    ForceFatalError();
    ASSERT_FALSE(host->messageBoxes.empty());
    const std::string& text = host->messageBoxes.back().text;
    EXPECT_EQ(text.rfind("Forced failure\n\nThe model could not be saved to a recovery file: ", 0),
              0u)
        << text;
    EXPECT_NE(text.find(blocker), std::string::npos) << text;
}

TEST_F(RecoveryTest, WithoutXdgDataHomeTheFolderIsUnderHome) {
    ::unsetenv("XDG_DATA_HOME");
    const std::string home = (dir / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(RecoveryFolder(), home + "/.local/share/tesmo");
    ::setenv("XDG_DATA_HOME", "relative/path", 1);   // not absolute: ignored
    EXPECT_EQ(RecoveryFolder(), home + "/.local/share/tesmo");
}

TEST_F(RecoveryTest, AnEmptyModelHasNothingToRecover) {
    // With no model, no message mentions recovery and dir/share is never created.
    ForceFatalError();
    for (const auto& box : host->messageBoxes)
        EXPECT_EQ(box.text.find("recovery"), std::string::npos) << box.text;
    EXPECT_FALSE(std::filesystem::exists(dir / "share"));
}

}  // namespace
