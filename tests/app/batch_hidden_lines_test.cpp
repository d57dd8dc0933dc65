// The hidden-line picture written by batch mode is the one the user gets from the menus.
#include "tests/support/scenario.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class BatchHiddenLinesTest : public ScenarioTest {};

TEST_F(BatchHiddenLinesTest, HpglOfTheHiddenLinePictureIsThatOfTheScriptedUser) {
    const std::string cube = WriteFile("cube.dat", std::string(CubeVertices) + CubeFaces);
    const std::string batchPlot = (dir / "batch.plt").string();
    const std::string command = Quote(TESMO_EXE) + " --batch " + Quote(cube) +
                                " --mode hidden-lines --hpgl " + Quote(batchPlot) +
                                " >/dev/null 2>" + Quote((dir / "err.txt").string()) +
                                " </dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << ReadFile((dir / "err.txt").string());

    // The same steps by hand: Open, Hidden lines, Export HPGL.
    const std::string userPlot = (dir / "user.plt").string();
    Open(cube);
    Command(CmdHiddenLines);
    host->AnswerFileDialog(userPlot);
    Command(CmdExportHpgl);
    const std::string expected = ReadFile(userPlot);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFile(batchPlot), expected);
    // Nine front edges, each drawn once as one stroke.
    EXPECT_EQ(Count(expected, "PD;"), 9);
    EXPECT_EQ(Count(expected, "PU;"), 9);
}

}  // namespace
