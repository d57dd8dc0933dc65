// File | Open and File | Import of the mesh formats of other programs, as a user meets them: the
// merged faces on the screen, the menu and title as after a data file, Save that never writes
// over the mesh file, and a file that fails leaving everything as it was.
#include "tests/support/scenario.h"

#include <algorithm>

#include "shell/file_commands.h"
#include "shell/shell_state.h"
#include "shell/unsaved_changes.h"
#include "tests/files/mesh_test_support.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

namespace {

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// The cube of CubeQuads as a data file: the same corners, the same square faces.
std::string CubeQuadsAsDataFile() {
    std::vector<Corner> corners;
    std::string faces = "Faces:\n";
    for (const CornerList& quad : CubeQuads()) {
        for (const Corner& c : quad) {
            const auto at = std::find(corners.begin(), corners.end(), c);
            if (at == corners.end()) corners.push_back(c);
            faces += " " + std::to_string(std::find(corners.begin(), corners.end(), c) -
                                          corners.begin() + 1);
        }
        faces += ".\n";
    }
    std::string text;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        text += std::to_string(i + 1);
        for (float v : corners[i]) text += " " + std::to_string(v);
        text += "\n";
    }
    return text + faces;
}

class MeshOpenTest : public ScenarioTest {
protected:
    // The strokes of the present line picture, from an HP-GL export of it.
    int PlottedStrokes() {
        const std::string plot = (dir / "picture.plt").string();
        std::filesystem::remove(plot);
        host->AnswerFileDialog(plot);
        Command(CmdExportHpgl);
        return Count(ReadFile(plot), "PD;");
    }
};

TEST_F(MeshOpenTest, OpenOfAnStlCubeShowsItsSixSquareFaces) {
    // Twelve triangles, the extension in capitals.
    const std::string path = WriteFile("CUBE.STL", BinaryStl(Fans(CubeQuads())));
    Open(path);

    ASSERT_TRUE(LastReadSucceeded());
    EXPECT_EQ(nFaces, 6);
    EXPECT_EQ(nVertexSlots, 9);
    for (int f = 0; f < nFaces; ++f) EXPECT_EQ(Record(f).size(), 4u) << f;
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
    EXPECT_EQ(CheckedMode(), CmdWireFrame);
    EXPECT_STREQ(shellState.FileTitle, "CUBE.STL");
    EXPECT_EQ(host->Title(), DefaultTitle);
    EXPECT_TRUE(host->messageBoxes.empty());
    for (int id : {CmdSave, CmdSaveAs, CmdImport, CmdExportSvg, CmdExportStl, CmdHiddenFaces})
        EXPECT_FALSE(Grayed(id)) << id;
    EXPECT_FALSE(ModelChanged());

    // The wire frame is the one of the same cube read from a data file: the squares' edges,
    // no diagonal of a triangle.
    const std::vector<std::uint32_t> fromStl = Pixels();
    EXPECT_EQ(PlottedStrokes(), 24);
    OpenText(CubeQuadsAsDataFile(), "cube.dat");
    EXPECT_EQ(Differences(fromStl), 0);
    EXPECT_EQ(PlottedStrokes(), 24);
}

TEST_F(MeshOpenTest, TheOpenDialogOffersTheDataFileFirstThenTheMeshFiles) {
    host->CancelFileDialog();
    Command(CmdOpen);
    ASSERT_EQ(host->fileDialogs.size(), 1u);
    const auto& filters = host->fileDialogs[0].request.filters;
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], std::make_pair(std::string("3D data (*.dat)"), std::string("*.dat")));
    EXPECT_EQ(filters[1], std::make_pair(std::string("Mesh files (*.stl *.obj *.off *.ply)"),
                                         std::string("*.stl;*.obj;*.off;*.ply")));
    EXPECT_EQ(filters[2], std::make_pair(std::string("All files (*)"), std::string("*")));
    EXPECT_EQ(host->fileDialogs[0].request.filterIndex, 0);
}

TEST_F(MeshOpenTest, SaveAfterOpeningAMeshAsksForADataFileAndLeavesTheMeshAlone) {
    const std::string stl = BinaryStl(Fans(CubeQuads()));
    const std::string path = WriteFile("cube.stl", stl);
    Open(path);
    ASSERT_TRUE(LastReadSucceeded());

    host->CancelFileDialog();
    Command(CmdSave);
    ASSERT_EQ(host->fileDialogs.size(), 2u);
    EXPECT_TRUE(host->fileDialogs[1].request.save);
    EXPECT_EQ(host->fileDialogs[1].request.proposedName, "cube.dat");
    EXPECT_EQ(ReadFile(path), stl);

    const std::string saved = (dir / "cube.dat").string();
    host->AnswerFileDialog(saved);
    Command(CmdSave);
    EXPECT_EQ(ReadFile(path), stl);
    EXPECT_NE(ReadFile(saved).find("Faces:"), std::string::npos);
    // Save now writes the data file it chose.
    EXPECT_EQ(shellState.currentDataFile, saved);
}

TEST_F(MeshOpenTest, ImportOfAMeshJoinsTheModelWithItsVerticesSelected) {
    OpenText(CubeText, "cube.dat");
    Open(TESMO_SOURCE_DIR "/tests/files/fixtures/house.obj", CmdImport);
    ASSERT_TRUE(LastReadSucceeded());
    EXPECT_EQ(nFaces, 6 + 7);
    EXPECT_EQ(nVertexSlots, 9 + 10);
    const std::vector<std::int16_t> selected = Selection();
    ASSERT_EQ(selected.size(), 10u);
    EXPECT_EQ(*std::min_element(selected.begin(), selected.end()), 9);
    // Import keeps the data file Save writes.
    EXPECT_EQ(shellState.currentDataFile, (dir / "cube.dat").string());
    EXPECT_EQ(displayState.DisplayMode, ModeWireFrame);
}

struct FailedRead {
    const char* name;
    std::string file;       // in the fixtures, or written by the test (name starting with '@')
    int command;
    const char* text;       // the start of the message
    const char* caption;
};

// A mesh that cannot be read or does not fit changes nothing: not the model, the selection, the
// view, the file Save writes, the title nor Undo; only its message is shown. (The name buffer
// keeps the dialog's proposal, as after any failed Open.)
TEST_F(MeshOpenTest, AFileThatFailsLeavesEverythingAsItWas) {
    const std::string fixtures = TESMO_SOURCE_DIR "/tests/files/fixtures/";
    // 183 x 183 points: more than 32766 vertices, no two triangles in one plane.
    const std::string tooLarge = WriteFile("large.stl", BinaryStl(BumpyGrid(183)));
    const FailedRead cases[] = {
        {"broken stl", fixtures + "broken.stl", CmdOpen, "Cannot read file ", "Input error"},
        {"broken obj", fixtures + "broken.obj", CmdOpen, "Cannot read file ", "Input error"},
        {"broken off", fixtures + "broken.off", CmdImport, "Cannot read file ", "Input error"},
        {"broken ply", fixtures + "broken.ply", CmdOpen, "Cannot read file ", "Input error"},
        {"missing", (dir / "none.off").string(), CmdOpen, "Cannot open file ", "Input error"},
        {"too large open", tooLarge, CmdOpen, "Too many vertices", "Error"},
        {"too large import", tooLarge, CmdImport, "Too many vertices", "Error"},
    };
    for (const FailedRead& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(CubeText, "cube.dat");
        SelectOnly({2, 5});
        viewpoint.theta = 33;
        viewpoint.phi = 44;
        EnableUndo(true);
        const std::vector<std::int16_t> selection = Selection();
        const std::string file = shellState.currentDataFile, title = shellState.FileTitle;
        const std::vector<std::uint32_t> before = Pixels();
        const std::size_t shown = host->messageBoxes.size();

        Open(c.file, c.command);

        EXPECT_FALSE(LastReadSucceeded());
        ASSERT_EQ(host->messageBoxes.size(), shown + 1);
        EXPECT_EQ(host->messageBoxes.back().text.rfind(c.text, 0), 0u)
            << host->messageBoxes.back().text;
        EXPECT_EQ(host->messageBoxes.back().caption, c.caption);
        if (std::string(c.caption) == "Input error") {
            EXPECT_NE(host->messageBoxes.back().text.find(c.file), std::string::npos);
        }
        EXPECT_EQ(nVertexSlots, 9);
        EXPECT_EQ(nFaces, 6);
        EXPECT_EQ(Selection(), selection);
        EXPECT_EQ(viewpoint.theta, 33);
        EXPECT_EQ(viewpoint.phi, 44);
        EXPECT_EQ(shellState.currentDataFile, file);
        EXPECT_EQ(shellState.FileTitle, title);
        EXPECT_FALSE(Grayed(CmdUndo));
        EXPECT_EQ(Differences(before), 0);
        EXPECT_FALSE(ModelChanged());
    }
}

}  // namespace
