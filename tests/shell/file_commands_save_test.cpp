// Save and Save as: which name is written, the dialog they show, and the overwrite question.
#include "tests/support/scenario.h"

#include "files/data_file.h"
#include "shell/shell_state.h"

namespace {


// Save as must show the save dialog with the data filter alone, propose the current title, and
// write exactly what FormatDataFile produces.
TEST_F(ScenarioTest, SaveAsWritesTheModelThroughTheOpenDialogsFilter) {
    Open(WriteFile("cube.dat", CubeText));
    const std::string copy = (dir / "copy.dat").string();
    host->AnswerFileDialog(copy);
    Command(CmdSaveAs);

    const FileDialogRequest& request = host->fileDialogs.back().request;
    EXPECT_TRUE(request.save);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].first, "3D data (*.dat)");
    EXPECT_EQ(request.filters[0].second, "*.dat");
    EXPECT_EQ(request.proposedName, "cube.dat");
    // The written file matches FormatDataFile's output for the model in memory.
    EXPECT_EQ(ReadFile(copy), FormatDataFile());
    // The title follows the file just saved.
    EXPECT_STREQ(shellState.FileTitle, "copy.dat");
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ScenarioTest, SaveAsAddsTheDefaultExtension) {
    Open(WriteFile("cube.dat", CubeText));
    host->AnswerFileDialog((dir / "plain").string());
    Command(CmdSaveAs);
    EXPECT_EQ(ReadFile((dir / "plain.dat").string()), FormatDataFile());
    // The default extension is added in lower case.
    EXPECT_FALSE(std::filesystem::exists(dir / "plain.DAT"));
}

TEST_F(ScenarioTest, SaveRewritesTheOpenedFileAfterAskingToOverwrite) {
    const std::string path = WriteFile("cube.dat", CubeText);
    Open(path);
    const std::size_t dialogs = host->fileDialogs.size();

    vertexTable.x[1] = 0.5f;
    Command(CmdSave);   // the question's default answer is Yes
    // Save with a known file shows no file dialog, only the overwrite question.
    EXPECT_EQ(host->fileDialogs.size(), dialogs);
    ASSERT_FALSE(host->messageBoxes.empty());
    EXPECT_EQ(host->messageBoxes.back().text, "Overwrite existing file " + path + " ?");
    EXPECT_EQ(ReadFile(path), FormatDataFile());
    const std::string saved = ReadFile(path);

    vertexTable.x[1] = 0.25f;
    // No leaves the file as it was, even though the model changed.
    host->AnswerMessageBoxes({IDNO});
    Command(CmdSave);
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(ScenarioTest, SaveAfterImportWritesTheOpenedFileNotTheImportedOne) {
    const std::string base = WriteFile("base.dat", CubeText);
    const std::string part = WriteFile("part.dat", CubeText);
    Open(base);
    Open(part, CmdImport);
    ASSERT_EQ(nVertexSlots, 17);
    Command(CmdSave);
    // Import leaves the save target on the opened file, and the imported file stays unchanged.
    EXPECT_EQ(ReadFile(base), FormatDataFile());
    EXPECT_EQ(ReadFile(part), CubeText);
}

TEST_F(ScenarioTest, SaveWithoutAFileAsksForAName) {
    Open(WriteFile("points.dat", "1 0 0 0\n2 4 0 0\nFaces:\n"));
    // New empties the file name: a model without a file.
    shellState.FileName[0] = '\0';
    shellState.FileTitle[0] = '\0';
    const std::size_t dialogs = host->fileDialogs.size();
    const std::string target = (dir / "named.dat").string();
    host->AnswerFileDialog(target);
    Command(CmdSave);
    // With the names emptied, Save must fall back to a save dialog.
    ASSERT_EQ(host->fileDialogs.size(), dialogs + 1);
    EXPECT_TRUE(host->fileDialogs.back().request.save);
    EXPECT_EQ(ReadFile(target), FormatDataFile());

    // From now on Save writes that file again without a dialog.
    Command(CmdSave);
    // The name chosen becomes the target, so this Save shows no further dialog.
    EXPECT_EQ(host->fileDialogs.size(), dialogs + 1);
}

TEST_F(ScenarioTest, CancelledSaveAsWritesNothing) {
    Open(WriteFile("cube.dat", CubeText));
    host->CancelFileDialog();
    Command(CmdSaveAs);
    EXPECT_FALSE(std::filesystem::exists(dir / "cube.dat.dat"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
    // The test folder holds only cube.dat, so the cancelled Save as created nothing.
    EXPECT_EQ(files, 1u);
}

}  // namespace
