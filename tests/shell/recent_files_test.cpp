// File | Recent files: the files opened and saved, most recent first, kept across a restart in
// the configuration folder, opened again from the menu; a file that is gone leaves the list.
// Files dropped on the window open as File | Open opens them.
#include "shell/recent_files.h"

#include <sys/stat.h>

#include "shell/shell_state.h"
#include "tests/support/scenario.h"
#include "ui/display_modes.h"

namespace {

// Each test points the recent-files list at config/tesmo/recent-files inside its own test folder
// through UseRecentFiles, so the menu starts with only the grayed "No recent files" item and the
// list file can be read and its permissions checked.
class RecentFilesTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        listPath = (dir / "config" / "tesmo" / "recent-files").string();
        UseRecentFiles(listPath);
    }
    // The labels of File | Recent files.
    std::vector<std::string> MenuLabels() const {
        // The File menu is taken as the menu bar's first submenu; items without a popup, or whose
        // label is not "Recent files", are skipped. A grayed item gets " (gray)" appended, so
        // graying is compared as text, and an empty vector means no such popup was found.
        HMENU file = GetSubMenu(GetMenu(window), 0);
        for (int i = 0; i < GetMenuItemCount(file); ++i) {
            HMENU popup = GetSubMenu(file, i);
            if (popup == nullptr || file->items[static_cast<std::size_t>(i)].label != "Recent files")
                continue;
            std::vector<std::string> labels;
            for (const MenuItem& item : popup->items)
                labels.push_back(item.label + (item.grayed ? " (gray)" : ""));
            return labels;
        }
        return {};
    }
    std::string listPath;
};

TEST(RecentFilesPath, TheConfigFolderOfTheEnvironment) {
    // The config folder argument is used only when it is absolute. A null or relative one falls
    // back to home/.config, and with neither usable the result is empty.
    EXPECT_EQ(RecentFilesPathFor("/x/config", "/home/u"), "/x/config/tesmo/recent-files");
    EXPECT_EQ(RecentFilesPathFor(nullptr, "/home/u"), "/home/u/.config/tesmo/recent-files");
    EXPECT_EQ(RecentFilesPathFor("relative", "/home/u"), "/home/u/.config/tesmo/recent-files");
    EXPECT_EQ(RecentFilesPathFor("", nullptr), "");
}

TEST_F(RecentFilesTest, OpenedAndSavedFilesComeFirstAndSurviveARestart) {
    EXPECT_EQ(MenuLabels(), (std::vector<std::string>{"No recent files (gray)"}));
    const std::string a = WriteFile("a.dat", CubeText);
    const std::string b = WriteFile("b.dat", Points(3));
    Open(a);
    Open(b);
    // The dialog is answered with "c" and no extension; c.dat below shows that Save As adds it.
    host->AnswerFileDialog((dir / "c").string());
    Command(CmdSaveAs);
    Open(a);
    const std::string c = (dir / "c.dat").string();
    // Opening a again moves it to the front instead of adding a second entry, giving a, c, b.
    EXPECT_EQ(recentFiles.files, (std::vector<std::string>{a, c, b}));
    EXPECT_EQ(MenuLabels(), (std::vector<std::string>{"1 a.dat", "2 c.dat", "3 b.dat"}));
    EXPECT_EQ(ReadFile(listPath), a + "\n" + c + "\n" + b + "\n");
    // Private to the user, and nothing else left in its folder.
    struct stat st {};
    ASSERT_EQ(::stat(listPath.c_str(), &st), 0);
    // No group or other permission bits on the list file, and exactly 0700 on its folder.
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_EQ(::stat((dir / "config" / "tesmo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "config" / "tesmo"))
        ++files;
    EXPECT_EQ(files, 1);

    // The program ends and starts again: the list is read back.
    Command(CmdExit);
    // A simulated restart with a fresh host and program state. UseRecentFiles is called again
    // before Run so the list is read back from the same file.
    EndProgram();
    ResetProgramState();
    host.reset();
    host = std::make_unique<HeadlessHost>();
    window = StartProgram(nullptr, SW_SHOWNORMAL);
    host->accelerators = ProgramAccelerators();
    UseRecentFiles(listPath);
    Run();
    EXPECT_EQ(MenuLabels(), (std::vector<std::string>{"1 a.dat", "2 c.dat", "3 b.dat"}));
    // Its second item opens c.dat, which then comes first.
    Command(CmdRecentFile1 + 1);
    EXPECT_TRUE(LastReadSucceeded());
    EXPECT_EQ(shellState.currentDataFile, c);
    EXPECT_EQ(recentFiles.files.front(), c);
}

TEST_F(RecentFilesTest, TheListKeepsEightFilesOnceEach) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) paths.push_back(WriteFile("f" + std::to_string(i) + ".dat", CubeText));
    // Ten opens leave f9 down to f2. Reopening f5 gives f5, f9, f8, f7, f6, f4, f3, f2, so index 5
    // is f4 and index 7 is f2.
    for (const std::string& p : paths) Open(p);
    Open(paths[5]);
    ASSERT_EQ(recentFiles.files.size(), static_cast<std::size_t>(RecentFileLimit));
    EXPECT_EQ(recentFiles.files[0], paths[5]);
    EXPECT_EQ(recentFiles.files[1], paths[9]);
    EXPECT_EQ(recentFiles.files[5], paths[4]);
    EXPECT_EQ(recentFiles.files[7], paths[2]);
    EXPECT_EQ(MenuLabels().size(), static_cast<std::size_t>(RecentFileLimit));
}

TEST_F(RecentFilesTest, AFileThatIsGoneIsSaidSoAndTakenOffTheList) {
    const std::string a = WriteFile("a.dat", CubeText);
    const std::string b = WriteFile("b.dat", CubeText);
    Open(a);
    Open(b);
    std::filesystem::remove(a);
    host->messageBoxes.clear();
    // Entry 2 is a, which was removed from disk above.
    Command(CmdRecentFile1 + 1);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    EXPECT_EQ(host->messageBoxes[0].text,
              "The file " + a + " is no longer there.\nIt is taken off the list of recent files.");
    EXPECT_EQ(host->messageBoxes[0].caption, "Recent files");
    EXPECT_EQ(recentFiles.files, std::vector<std::string>{b});
    EXPECT_EQ(ReadFile(listPath), b + "\n");
    EXPECT_EQ(MenuLabels(), std::vector<std::string>{"1 b.dat"});
    EXPECT_EQ(shellState.currentDataFile, b) << "the model stays";
}

TEST_F(RecentFilesTest, ARecentFileAsksAboutUnsavedChangesFirst) {
    const std::string a = WriteFile("a.dat", CubeText);
    Open(a);
    Open(WriteFile("b.dat", Points(2)));
    vertexTable.x[1] = 9;   // a change
    // Entry 2 is a. Cancel at the save question keeps the two-point model, which shows as 3 slots,
    // one more than its points.
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdRecentFile1 + 1);
    EXPECT_EQ(host->messageBoxes.back().text, "Save changes to b.dat?");
    EXPECT_EQ(nVertexSlots, 3) << "cancelled: the model stays";
    host->AnswerMessageBoxes({IDNO});
    Command(CmdRecentFile1 + 1);
    EXPECT_EQ(nVertexSlots, 9);
}

TEST_F(ScenarioTest, ADroppedFileOpensAsFileOpenDoes) {
    const std::string cube = WriteFile("cube.dat", CubeText);
    ASSERT_TRUE(host->DropFiles({cube}, 300, 200));
    Run();
    EXPECT_TRUE(LastReadSucceeded());
    EXPECT_EQ(nVertexSlots, 9);
    EXPECT_EQ(shellState.currentDataFile, cube);
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_GT(InkedPixels(), 0);

    // With unsaved changes the question comes first; Cancel keeps the model.
    vertexTable.x[1] = 0.5f;
    const std::string points = WriteFile("points.dat", Points(4));
    host->AnswerMessageBoxes({IDCANCEL});
    // Both files are dropped but only the first is opened: Points(4) gives 5 slots.
    ASSERT_TRUE(host->DropFiles({points, cube}));
    Run();
    EXPECT_EQ(host->messageBoxes.back().text, "Save changes to cube.dat?");
    EXPECT_EQ(nVertexSlots, 9);
    host->AnswerMessageBoxes({IDNO});
    ASSERT_TRUE(host->DropFiles({points, cube}));
    Run();
    EXPECT_EQ(nVertexSlots, 5) << "the first file dropped is opened";
    EXPECT_EQ(shellState.currentDataFile, points);
}

}  // namespace
