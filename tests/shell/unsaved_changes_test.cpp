// Exit, Open and New on a model with unsaved changes ask first, and obey the answer.
#include "tests/support/scenario.h"

#include "files/data_file.h"
#include "shell/unsaved_changes.h"

namespace {

const std::string TriangleText = "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n";

class UnsavedChangesTest : public ScenarioTest {
protected:
    // Opens the cube and changes it through a command (Import of a triangle).
    std::string OpenAndChange() {
        const std::string path = WriteFile("cube.dat", CubeText);
        Open(path);
        EXPECT_FALSE(ModelChanged());
        Open(WriteFile("tri.dat", TriangleText), CmdImport);
        EXPECT_TRUE(ModelChanged());
        boxesBefore = host->messageBoxes.size();
        return path;
    }
    int QuestionsSince() const {
        int n = 0;
        for (std::size_t i = boxesBefore; i < host->messageBoxes.size(); ++i)
            if (host->messageBoxes[i].text.rfind("Save changes to ", 0) == 0) ++n;
        return n;
    }
    std::size_t boxesBefore = 0;
};

TEST_F(UnsavedChangesTest, AnUnchangedModelExitsWithoutAsking) {
    Open(WriteFile("cube.dat", CubeText));
    Command(CmdDeselectAll);   // selection and views are not changes
    Command(CmdHiddenLines);
    Command(CmdExit);
    EXPECT_TRUE(host->quitReceived);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(UnsavedChangesTest, ExitAndWindowCloseObeyTheAnswer) {
    struct Case {
        const char* name;
        bool viaClose;   // the title bar's close button (and Alt+F4) instead of File | Exit
        int answer;
        bool quits;
        bool saved;
    };
    const Case cases[] = {
        {"exit-cancel", false, IDCANCEL, false, false},
        {"close-cancel", true, IDCANCEL, false, false},
        {"exit-no", false, IDNO, true, false},
        {"close-yes", true, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string path = OpenAndChange();
        const std::string before = ReadFile(path);
        // Yes saves over the opened file, which asks to overwrite: answered Yes too.
        host->AnswerMessageBoxes({c.answer, IDYES});
        if (c.viaClose) {
            host->Close();
            Run();
        } else {
            Command(CmdExit);
        }
        ASSERT_EQ(QuestionsSince(), 1);
        EXPECT_EQ(host->messageBoxes[boxesBefore].text, "Save changes to cube.dat?");
        EXPECT_EQ(host->messageBoxes[boxesBefore].style & 0xF, MB_YESNOCANCEL);
        EXPECT_EQ(host->quitReceived, c.quits);
        if (!c.quits) {
            EXPECT_TRUE(IsWindow(window));
            EXPECT_EQ(nVertexSlots, 12);   // the model is still there
        }
        if (c.saved) {
            EXPECT_NE(ReadFile(path), before);
            float rho = 0;
            ASSERT_EQ(LoadDataText(nullptr, ReadFile(path), LoadModeOpen, rho), 0);
            EXPECT_EQ(nVertexSlots, 12);
        } else {
            EXPECT_EQ(ReadFile(path), before);
        }
    }
}

TEST_F(UnsavedChangesTest, YesWhoseSaveIsRefusedKeepsTheProgramRunning) {
    const std::string path = OpenAndChange();
    const std::string before = ReadFile(path);
    host->AnswerMessageBoxes({IDYES, IDNO});   // save, but do not overwrite
    Command(CmdExit);
    EXPECT_FALSE(host->quitReceived);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(ModelChanged());
}

TEST_F(UnsavedChangesTest, OpenAsksAndCancelKeepsTheModel) {
    OpenAndChange();
    const std::string other = WriteFile("other.dat", TriangleText);
    const std::size_t dialogs = host->fileDialogs.size();

    host->AnswerMessageBoxes({IDCANCEL});
    Open(other);
    EXPECT_EQ(QuestionsSince(), 1);
    EXPECT_EQ(host->fileDialogs.size(), dialogs);   // abandoned before the file dialog
    EXPECT_EQ(nVertexSlots, 12);
    host->fileDialogAnswers.clear();

    host->AnswerMessageBoxes({IDNO});
    Open(other);
    EXPECT_EQ(QuestionsSince(), 2);
    EXPECT_EQ(nVertexSlots, 4);
    EXPECT_FALSE(ModelChanged());
}

TEST_F(UnsavedChangesTest, NewAsksAndCancelKeepsTheModel) {
    OpenAndChange();
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdNew);
    EXPECT_EQ(QuestionsSince(), 1);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_EQ(nVertexSlots, 12);

    host->OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
    host->AnswerMessageBoxes({IDNO});
    Command(CmdNew);
    EXPECT_EQ(QuestionsSince(), 2);
    EXPECT_LE(nVertexSlots, 1);
    EXPECT_FALSE(ModelChanged());
    Command(CmdExit);
    EXPECT_TRUE(host->quitReceived);
    EXPECT_EQ(QuestionsSince(), 2);
}

TEST_F(UnsavedChangesTest, SaveAsClearsTheChangeAndAnEditSetsItAgain) {
    OpenAndChange();
    host->AnswerFileDialog((dir / "copy.dat").string());
    Command(CmdSaveAs);
    EXPECT_FALSE(ModelChanged());

    Command(CmdCube);   // a stock object added through the menu
    EXPECT_TRUE(ModelChanged());
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdExit);
    EXPECT_EQ(QuestionsSince(), 1);
    EXPECT_EQ(host->messageBoxes.back().text, "Save changes to copy.dat?");
    EXPECT_FALSE(host->quitReceived);
}

TEST_F(UnsavedChangesTest, AChangeMadeOutsideACommandIsStillNoticed) {
    Open(WriteFile("cube.dat", CubeText));
    vertexTable.z[3] = 7.0f;
    host->AnswerMessageBoxes({IDCANCEL});
    Command(CmdExit);
    EXPECT_EQ(QuestionsSince(), 1);
    EXPECT_FALSE(host->quitReceived);
}

// Only a model that can be saved, and differs from what is on file, is offered for saving.
TEST_F(UnsavedChangesTest, AfterAFailedOpenNothingIsOfferedForSaving) {
    const std::string cube = WriteFile("cube.dat", CubeText);
    Open(cube);
    ASSERT_FALSE(Grayed(CmdSaveAs));
    // The reader empties the model before it finds that the file holds no vertex.
    Open(WriteFile("broken.dat", "no vertices here\nFaces:\n"));
    ASSERT_FALSE(LastReadSucceeded());
    ASSERT_EQ(nVertexSlots, 0);
    EXPECT_FALSE(ModelChanged());

    // Save and Save as say that there is nothing to save, and write nothing.
    for (int command : {CmdSave, CmdSaveAs}) {
        host->messageBoxes.clear();
        const std::size_t dialogs = host->fileDialogs.size();
        host->AnswerFileDialog((dir / "empty.dat").string());
        Command(command);
        host->fileDialogAnswers.clear();
        EXPECT_EQ(host->fileDialogs.size(), dialogs) << command;
        ASSERT_EQ(host->messageBoxes.size(), 1u) << command;
        EXPECT_EQ(host->messageBoxes[0].caption, "Nothing to save");
        EXPECT_EQ(host->messageBoxes[0].text,
                  "The model has no vertices, so there is nothing to save.\nCreate or open an "
                  "object first.");
        EXPECT_FALSE(std::filesystem::exists(dir / "empty.dat"));
        EXPECT_EQ(ReadFile(cube), CubeText) << "the file last opened is not emptied";
    }
    host->messageBoxes.clear();
    Command(CmdExit);
    EXPECT_TRUE(host->quitReceived);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(UnsavedChangesTest, AChangeTakenBackIsNoChange) {
    Open(WriteFile("cube.dat", CubeText));
    RightClickVertex(3);
    Command(CmdDelete);
    ASSERT_TRUE(ModelChanged());
    Command(CmdUndo);
    EXPECT_FALSE(ModelChanged());
    // Changed again, and back by hand: as on file again.
    const float x = vertexTable.x[2];
    vertexTable.x[2] = 7;
    EXPECT_TRUE(ModelChanged());
    vertexTable.x[2] = x;
    EXPECT_FALSE(ModelChanged());
    Command(CmdExit);
    EXPECT_TRUE(host->quitReceived);
    EXPECT_TRUE(host->messageBoxes.empty());
}

}  // namespace
