// The stock objects as Create builds them and File | Save as writes them, byte for byte: a change
// anywhere between the construction and the writer shows here. The files also serve as inputs
// for scripts/compare-outputs.
#include <string>

#include "modelling/stock_objects.h"
#include "tests/support/scenario.h"

namespace {

struct StockGolden {
    const char* name;   // file below tests/modelling/stock_golden/
    int command;
    const char* n;      // typed into the parameter dialog; nullptr: no dialog (the cube)
};

const StockGolden StockGoldens[] = {
    {"cube.dat", CmdCube, nullptr},
    {"prism5.dat", CmdPrism, "5"},
    {"pyramid7.dat", CmdPyramid, "7"},
    {"sphere12.dat", CmdSphere, "12"},
};

class StockGoldenTest : public ScenarioTest, public ::testing::WithParamInterface<StockGolden> {};

TEST_P(StockGoldenTest, SavedFileEqualsTheGolden) {
    const StockGolden& g = GetParam();
    if (g.n != nullptr) {
        const std::string n = g.n;
        host->OnDialog("NBOX", [n](HeadlessHost::DialogDriver& d) {
            d.Type(IdParameterEdit, n);
            d.Ok();
        });
    }
    Command(g.command);
    const std::string saved = (dir / g.name).string();
    host->AnswerFileDialog(saved);
    Command(CmdSaveAs);
    const std::string golden = std::string(TESMO_SOURCE_DIR) + "/tests/modelling/stock_golden/" + g.name;
    const std::string expected = ReadFile(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(ReadFile(saved), expected);
}

INSTANTIATE_TEST_SUITE_P(Stock, StockGoldenTest, ::testing::ValuesIn(StockGoldens),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             return s.substr(0, s.find('.'));
                         });

}  // namespace
