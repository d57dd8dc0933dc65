// The tesmo command line, run as a user runs it: status codes, usage, messages on standard
// error, and the files batch mode writes.
#include "tests/support/scenario.h"

#include <sys/wait.h>

#include <cstdlib>

#include "files/data_file.h"
#include "hiddenline/line_picture.h"
#include "platform/gdi/gdi.h"
#include "view/draw_picture.h"

namespace {

// Holds the exit status (-1 when the command did not exit normally) and what the command wrote to
// each stream.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps the text in single quotes for the shell. A quote inside closes the quoting, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}


class BatchTest : public ScenarioTest {
protected:
    // Runs the built executable through the shell. Both output streams go to files in the test
    // directory, which each call overwrites, and standard input comes from /dev/null so no prompt
    // can wait for typed answers.
    Result Tesmo(const std::vector<std::string>& args) {
        std::string command = Quote(TESMO_EXE);
        for (const std::string& a : args) command += " " + Quote(a);
        const std::string out = (dir / "stdout.txt").string();
        const std::string err = (dir / "stderr.txt").string();
        command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    std::string Cube() { return WriteFile("cube.dat", CubeText); }
};

TEST_F(BatchTest, HelpAndVersionGoToStandardOutput) {
    const Result help = Tesmo({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tesmo"), std::string::npos);
    EXPECT_NE(help.out.find("--batch FILE.dat"), std::string::npos);
    // Help leaves standard error without the program's name, so no complaint was written.
    EXPECT_EQ(help.err.find("tesmo"), std::string::npos);

    const Result version = Tesmo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tesmo ", 0), 0u);
    // The version line starts with the program name and ends in a newline.
    EXPECT_EQ(version.out.back(), '\n');
}

struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* complaint;
};

TEST_F(BatchTest, BadCommandLinesEndWithStatus2AndTheUsage) {
    const std::string cube = Cube();
    // "8OOx600" spells the width with the letter O, and "0,20,70" has zero as its first number.
    const BadLine lines[] = {
        {"no file", {"--batch"}, "needs an input file"},
        {"two files", {"--batch", cube, cube}, "more than one input file"},
        {"unknown option", {"--batch", cube, "--colour", "red"}, "unknown option --colour"},
        {"missing value", {"--batch", cube, "--png"}, "--png needs a value"},
        {"unknown mode", {"--batch", cube, "--mode", "sketch"}, "unknown display mode sketch"},
        {"size without x", {"--batch", cube, "--size", "800"}, "bad size 800"},
        {"size too small", {"--batch", cube, "--size", "8x8"}, "bad size 8x8"},
        {"size not a number", {"--batch", cube, "--size", "8OOx600"}, "bad size"},
        {"view with two numbers", {"--batch", cube, "--view", "10,20"}, "bad viewpoint"},
        {"view with zero rho", {"--batch", cube, "--view", "0,20,70"}, "bad viewpoint"},
        {"view not numbers", {"--batch", cube, "--view", "a,b,c"}, "bad viewpoint"},
        {"option twice", {"--batch", cube, "--png", "a.png", "--png", "b.png"}, "given twice"},
        {"unknown desktop option", {"--fullscreen"}, "unknown option --fullscreen"},
        {"help with more", {"--help", "x"}, "takes no further arguments"},
    };
    // Each bad line is a separate run that ends with status 2; standard error holds both its own
    // complaint and the usage text.
    for (const BadLine& line : lines) {
        const Result r = Tesmo(line.args);
        EXPECT_EQ(r.status, 2) << line.name;
        EXPECT_NE(r.err.find(line.complaint), std::string::npos) << line.name << ": " << r.err;
        EXPECT_NE(r.err.find("Usage: tesmo"), std::string::npos) << line.name;
    }
}

TEST_F(BatchTest, AFileThatCannotBeOpenedEndsWithStatus1AndItsMessage) {
    const std::string missing = (dir / "missing.dat").string();
    const Result r = Tesmo({"--batch", missing, "--png", (dir / "x.png").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Input error: Cannot open file " + missing + "\n"), std::string::npos)
        << r.err;
    // The failed open writes no picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

    // A vertex line with no Faces section fails too, with its own message.
    const Result broken = Tesmo({"--batch", WriteFile("broken.dat", "1 0 0 0\n")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("Error: No faces in input file"), std::string::npos) << broken.err;
}

TEST_F(BatchTest, PngShowsTheWireFrameAtTheRequestedSize) {
    const std::string png = (dir / "cube.png").string();
    const Result r = Tesmo({"--batch", Cube(), "--size", "320x200", "--png", png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("tesmo:"), std::string::npos) << r.err;
    Framebuffer fb;
    ASSERT_TRUE(ReadPng(png, fb));
    EXPECT_EQ(fb.width, 320);
    EXPECT_EQ(fb.height, 200);
    int black = 0, white = 0;
    for (std::uint32_t p : fb.pixels) {
        if ((p & 0xFFFFFF) == 0) ++black;
        if ((p & 0xFFFFFF) == 0xFFFFFF) ++white;
    }
    EXPECT_GT(black, 100);
    // Black lines stand on a background that is white for more than half of the 320 × 200 pixels.
    EXPECT_GT(white, 320 * 200 / 2);
}

TEST_F(BatchTest, HpglBytesAreThoseOfTheScriptedUser) {
    const std::string cube = Cube();
    const std::string batchPlot = (dir / "batch.plt").string();
    const Result r = Tesmo({"--batch", cube, "--hpgl", batchPlot});
    ASSERT_EQ(r.status, 0) << r.err;

    // The same user steps in this process: Open, then Export HPGL, on a window of the same size.
    const std::string userPlot = (dir / "user.plt").string();
    Open(cube);
    host->AnswerFileDialog(userPlot);
    Command(CmdExportHpgl);
    const std::string expected = ReadFile(userPlot);
    ASSERT_FALSE(expected.empty());
    // Byte for byte, the batch run and the menu commands write the same file.
    EXPECT_EQ(ReadFile(batchPlot), expected);
}

TEST_F(BatchTest, ViewChangesThePicture) {
    const std::string cube = Cube();
    const std::string a = (dir / "a.plt").string();
    const std::string b = (dir / "b.plt").string();
    ASSERT_EQ(Tesmo({"--batch", cube, "--hpgl", a}).status, 0);
    ASSERT_EQ(Tesmo({"--batch", cube, "--view", "20,45,60", "--hpgl", b}).status, 0);
    // The viewpoint 20,45,60 must give different bytes from the default view.
    EXPECT_NE(ReadFile(a), ReadFile(b));
}

TEST_F(BatchTest, SaveWritesTheModelAndOverwritesWithoutAsking) {
    const std::string cube = Cube();
    const std::string out = (dir / "out.dat").string();
    // One cube saves as 9 vertex slots, as the second run shows. Importing the cube adds its 8
    // vertices for 17 slots, and its 6 faces for 12 faces.
    Result r = Tesmo({"--batch", cube, "--import", cube, "--save", out});
    ASSERT_EQ(r.status, 0) << r.err;
    float rho = 0;
    ASSERT_EQ(LoadDataText(nullptr, ReadFile(out), LoadModeOpen, rho), 0);
    EXPECT_EQ(nVertexSlots, 17);
    EXPECT_EQ(nFaces, 12);

    // Writing over an existing file: the question is shown and answered Yes.
    r = Tesmo({"--batch", cube, "--save", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Tesmo: Overwrite existing file " + out + " ?"), std::string::npos)
        << r.err;
    ASSERT_EQ(LoadDataText(nullptr, ReadFile(out), LoadModeOpen, rho), 0);
    EXPECT_EQ(nVertexSlots, 9);
}

TEST_F(BatchTest, AFatalErrorEndsWithStatus1) {
    // A viewpoint inside the object puts vertices behind the eye.
    const Result r = Tesmo({"--batch", Cube(), "--view", "0.1,20,70", "--png",
                            (dir / "x.png").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: Object point O and a vertex on different sides of viewpoint E."),
              std::string::npos)
        << r.err;
    // The fatal error leaves no picture behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST_F(BatchTest, AFileWithoutFacesIsShownInTheGridBox) {
    const std::string points = WriteFile("points.dat", "1 0 0 0\n2 4 0 0\n3 0 5 2\nFaces:\n");
    const std::string png = (dir / "points.png").string();
    // In grid-box mode, a file with three vertices and an empty Faces section still runs and must
    // ink more than 100 pixels.
    const Result r = Tesmo({"--batch", points, "--mode", "grid-box", "--png", png});
    ASSERT_EQ(r.status, 0) << r.err;
    Framebuffer fb;
    ASSERT_TRUE(ReadPng(png, fb));
    int inked = 0;
    for (std::uint32_t p : fb.pixels)
        if ((p & 0xFFFFFF) != 0xFFFFFF) ++inked;
    EXPECT_GT(inked, 100);
}

// Every display mode and the DXF output run in batch mode.
TEST_F(BatchTest, EveryModeAndTheDxfOutputRun) {
    const std::string cube = Cube();
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "hidden-lines"},
        {"--mode", "painter"},
        {"--mode", "hidden-faces"},
        {"--dxf", (dir / "cube.dxf").string()},
    };
    for (const std::vector<std::string>& extra : cases) {
        // Each case follows --batch and the cube, so the DXF case runs in the default mode.
        std::vector<std::string> args = {"--batch", cube};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = Tesmo(args);
        // Every case has exactly two words, so extra[1] exists for the failure message.
        EXPECT_EQ(r.status, 0) << extra[0] << " " << extra[1] << ": " << r.err;
        EXPECT_EQ(r.err.find("tesmo:"), std::string::npos) << r.err;
    }
    // The DXF file must exist as a regular file once its run is over.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "cube.dxf"));
}

#ifndef TESMO_HAVE_QT
// Given no arguments, the program asks for the desktop program; a build without it ends with
// status 1 and says so.
TEST_F(BatchTest, DesktopEntryWithoutTheDesktopHostSaysSo) {
    const Result r = Tesmo({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("built without the desktop program"), std::string::npos);
}
#endif

}  // namespace
